/*
 * Runs the orvane command line. runCli hands `settings` and `history` to their own handlers before
 * any parsing; every other command goes through parseOptions into an Options, is checked against
 * kCommands, and then gets private settings, hidden host windows whose progress texts go to
 * standard output (standard error under --json), and the loaded module. caps, parse-file, backups,
 * diff and restore work from their operands as given; all other commands first expand their
 * operands and --tag into addresses, then branch to discovery, watching, the configuration window,
 * file transfers, templates or plain queries. isCliCommand and needsDisplay let the caller decide,
 * before runCli, between the window and the command line. Exit status 2 means a usage error, and 0
 * or 1 come from the command that ran.
 */
#include "host/cli.h"

#include <arpa/inet.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <deque>
#include <memory>

#include "device/addresses.h"
#include "host/address_operands.h"
#include "host/config_check.h"
#include "host/cli_commands.h"
#include "host/host_window.h"
#include "host/module_api.h"
#include "host/page_transfer.h"
#include "host/private_settings.h"
#include "host/snmp_params.h"

namespace kav::host {
namespace {

// Printed alone for --help and after every usage message; its option and command lists need to
// stay in step with parseOptions and kCommands.
const char* const kUsage =
    "Usage: orvane [options] COMMAND [ADDRESS...]\n"
    "\n"
    "Talks to KAV-7420 access points through the KAV-7420 module.\n"
    "ADDRESS is one address (127.0.1.1), a range (127.0.1.1-127.0.1.50 or\n"
    "127.0.1.1-50), a comma list of those, or a file with one of those per line;\n"
    "an address given twice counts once, and one run takes at most 65536.\n"
    "\n"
    "Commands:\n"
    "  caps                     the module's model, description and capabilities\n"
    "  system-info ADDRESS...   each device's subnet mask\n"
    "  basic-config ADDRESS...  digest of each device's basic wireless configuration\n"
    "  traffic ADDRESS...       each device's traffic digest\n"
    "  clients ADDRESS...       the wireless clients associated with each device\n"
    "  neighbours ADDRESS...    the access points each device detects\n"
    "  fw-version ADDRESS...    each device's firmware version\n"
    "  restart ADDRESS...       restart devices\n"
    "  factory-reset ADDRESS... bring devices back to their factory settings\n"
    "  save-activate ADDRESS... save and activate devices' configuration\n"
    "  configure ADDRESS        open the module's configuration window for one device and\n"
    "                           wait until it is closed (--close-after MS closes it itself)\n"
    "  backup ADDRESS... [--to FOLDER]\n"
    "                           devices store their configuration files: each as a new version\n"
    "                           DEVICE/YYYYMMDD-HHMMSS.dcf in the fleet store's backups folder (a\n"
    "                           version equal to the one before is recorded as unchanged), or\n"
    "                           with --to as FOLDER/ADDRESS.dcf (a file counts once it arrived\n"
    "                           complete and unpacks)\n"
    "  backups ADDRESS          the versions kept of a device's configuration\n"
    "  diff ADDRESS [VERSION_A] [VERSION_B] [--reveal]\n"
    "                           the settings that differ between two versions (the last two\n"
    "                           unless given), secrets hidden unless --reveal\n"
    "  restore ADDRESS VERSION  send a version back to the device, wait for it to restart and\n"
    "                           back it up again to check it holds the version's settings\n"
    "  upgrade ADDRESS... --image FILE\n"
    "                           devices fetch the firmware image, write it and restart\n"
    "  batch-upgrade ADDRESS... --image FILE [--send-timeout MS] [--write-timeout MS]\n"
    "                [--extra-time MS] [--reset-timeout MS]\n"
    "                           the module's batch upgrade of the devices that answer, as rows\n"
    "                           of the device list: image fetch (60000), check and write\n"
    "                           (240000), margin of the watches (10000), each at most 600000;\n"
    "                           restart (6000, at most 60000): each device is waited for until\n"
    "                           it answers with its new firmware, at most ten times as long\n"
    "  apply-template ADDRESS... --template FILE [--parallel N] [--dry-run [--keep DIR]]\n"
    "                [--verify] [--rollback]\n"
    "                           apply a configuration template (as parse-file writes it) to\n"
    "                           the devices: --dry-run only shows what would change,\n"
    "                           --verify reads each device back afterwards, --rollback\n"
    "                           puts a failed device's own settings back\n"
    "  settings [options]       show or change the FTP settings (orvane settings --help)\n"
    "  parse-file CONFIG.dcf TEMPLATE\n"
    "                           make a configuration template from a device configuration file\n"
    "  history [ADDRESS...] [--since TIME] [--operation NAME]\n"
    "                           the operations run on the devices, as the fleet store keeps them\n"
    "                           (orvane history --help)\n"
    "  watch ADDRESS... [--interval S] [--clients N]\n"
    "                           poll the devices every S seconds (60) and print one line per\n"
    "                           change: silent, answering again, restarted (from the up time),\n"
    "                           another firmware or name, clients crossing N; until interrupted\n"
    "  discover RANGE... [--community TEXT] [--port N] [--parallel N]\n"
    "                           the devices of this model among the addresses, with their\n"
    "                           name, MAC address and firmware (other devices are counted):\n"
    "                           each address is asked for its system description and object\n"
    "                           identifier, N at once (256, at most 1000), so a sweep takes\n"
    "                           at most about ADDRESSES / N x (retries + 1) x timeout\n"
    "  gui                      the host's window (the default when a display exists)\n"
    "\n"
    "\n"
    "Options of every command: --port N (161), --timeout MS (2000: one try of a request),\n"
    "--retries N (2: tries after the first before a device counts as silent, 0..10),\n"
    "--read-community TEXT, --write-community TEXT, --json (standard output is then one JSON\n"
    "document; progress goes to standard error), --module PATH, --tag T (the devices of the\n"
    "fleet store with this tag, besides any ADDRESS; may be given more than once).\n"
    "\n"
    "Exit status: 0 when every device answered, 1 when some did not, 2 for a usage error\n"
    "(an unknown command among them); discover: 0 once the sweep ran, silent addresses or not.\n";

// A parsed command missing from this list is refused with status 2 before the module is loaded.
const QStringList kCommands = {"caps",          "system-info",   "basic-config", "traffic", "clients",
                               "neighbours",    "fw-version",    "restart",      "factory-reset",
                               "save-activate", "backup",        "upgrade",      "settings",
                               "parse-file",    "configure",     "batch-upgrade", "apply-template",
                               "backups",       "diff",          "restore",        "watch",
                               "discover"};

// A field keeps its default here when its option is absent; the retries default is taken from
// SnmpParams so both agree.
struct Options {
  QString module;
  QString readCommunity = "public";
  QString writeCommunity = "private";
  int port = 161;
  int timeout = 2000;
  int retries = SnmpParams().retries;
  bool json = false;
  int closeAfterMs = 0;  // configure: 0 waits for the user
  QString command;
  QStringList operands;
  QStringList tags;  // --tag
  bool reveal = false;
  int intervalS = 60;  // watch
  int clients = 0;     // watch
  QString to, image;
  TransferOptions batch;  // batch-upgrade: its times
  TemplateOptions apply;  // apply-template
};

// QCommandLineParser treats the first entry as the program name, hence the "orvane" put in front.
// ParseAsOptions keeps options after positional arguments as options, so "backup A --to F" sets
// --to. --help returns before any value is checked. Each numeric check reuses ok, which stays true
// until a conversion fails, and any failure returns at once.
bool parseOptions(const QStringList& arguments, Options* o, QString* error) {
  QCommandLineParser p;
  p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  p.addOption({"module", "The module file.", "path"});
  p.addOption({"read-community", "SNMP read community (public).", "text"});
  p.addOption({"community", "discover: the community asked (the read community).", "text"});
  p.addOption({"write-community", "SNMP write community (private).", "text"});
  p.addOption({"port", "SNMP port of the devices (161).", "number"});
  p.addOption({"timeout", "Time-out of a request in milliseconds (2000).", "ms"});
  p.addOption({"retries", "Tries after the first before a device counts as silent (2).", "n"});
  p.addOption({"json", "Print JSON."});
  p.addOption({"close-after", "configure: close the window after this many milliseconds.", "ms"});
  p.addOption({"to", "backup: the folder for the files.", "folder"});
  p.addOption({"image", "upgrade, batch-upgrade: the firmware image.", "file"});
  p.addOption({"send-timeout", "batch-upgrade: time-out of the image fetch (60000).", "ms"});
  p.addOption({"write-timeout", "batch-upgrade: time-out of the image check and write (240000).", "ms"});
  p.addOption({"extra-time", "batch-upgrade: added to the two above for the watches (10000).", "ms"});
  p.addOption({"reset-timeout", "batch-upgrade: time-out of the restart request (6000).", "ms"});
  p.addOption({"template", "apply-template: the template file.", "file"});
  p.addOption({"parallel", "apply-template: devices at once (256); discover: requests at once (256).", "n"});
  p.addOption({"dry-run", "apply-template: show what would change, write nothing."});
  p.addOption({"keep", "apply-template --dry-run: keep each device's XML before and after here.", "folder"});
  p.addOption({"verify", "apply-template: read each device back and check what changed."});
  p.addOption({"rollback", "apply-template: put a failed device's own settings back."});
  p.addOption({"tag", "The fleet store's devices with this tag.", "tag"});
  p.addOption({"reveal", "diff: show secrets in clear."});
  p.addOption({"interval", "watch: seconds between polls (60).", "s"});
  p.addOption({"clients", "watch: report client counts crossing this number (0: not asked).", "n"});
  p.addOption({{"h", "help"}, "This help."});
  if (!p.parse(QStringList{"orvane"} + arguments)) {
    *error = p.errorText();
    return false;
  }
  if (p.isSet("help")) {
    o->command = "help";
    return true;
  }
  o->module = p.isSet("module") ? p.value("module") : ModuleApi::defaultPath();
  if (p.isSet("read-community")) o->readCommunity = p.value("read-community");
  if (p.isSet("write-community")) o->writeCommunity = p.value("write-community");
  // Applied after --read-community, so --community wins when both are given.
  if (p.isSet("community")) o->readCommunity = p.value("community");
  bool ok = true;
  if (p.isSet("port")) o->port = p.value("port").toInt(&ok);
  if (!ok || o->port <= 0 || o->port > 65535) {
    *error = "--port takes a number from 1 to 65535";
    return false;
  }
  if (p.isSet("timeout")) o->timeout = p.value("timeout").toInt(&ok);
  // Ten minutes at most: what the module's libraries wait for one answer.
  if (!ok || o->timeout <= 0 || o->timeout > kMaxTimeoutMs) {
    *error = "--timeout takes a number of milliseconds from 1 to 600000";
    return false;
  }
  if (p.isSet("retries")) o->retries = p.value("retries").toInt(&ok);
  if (!ok || o->retries < 0 || o->retries > kMaxRetries) {
    *error = "--retries takes a number from 0 to 10";
    return false;
  }
  o->json = p.isSet("json");
  // 0, the default, means configure waits for the user to close the window.
  if (p.isSet("close-after")) o->closeAfterMs = p.value("close-after").toInt(&ok);
  if (!ok || o->closeAfterMs < 0) {
    *error = "--close-after takes a number of milliseconds";
    return false;
  }
  // Each bound keeps the batch finite: a transfer takes the device at most
  // ten minutes, and a restart is waited for ten times the restart time.
  struct Time {
    const char* name;
    int* value;
    int most;
  };
  const Time times[] = {{"send-timeout", &o->batch.sendTimeoutMs, 600000},
                        {"write-timeout", &o->batch.writeTimeoutMs, 600000},
                        {"extra-time", &o->batch.extraTimeMs, 600000},
                        {"reset-timeout", &o->batch.resetTimeoutMs, 60000}};
  for (const Time& t : times) {
    if (!p.isSet(t.name)) continue;
    *t.value = p.value(t.name).toInt(&ok);
    if (!ok || *t.value < 0 || *t.value > t.most) {
      *error = QStringLiteral("--%1 takes a number of milliseconds from 0 to %2").arg(QLatin1String(t.name)).arg(t.most);
      return false;
    }
  }
  // --tag may repeat; every value is kept.
  o->tags = p.values("tag");
  o->reveal = p.isSet("reveal");
  if (p.isSet("interval")) o->intervalS = p.value("interval").toInt(&ok);
  if (!ok || o->intervalS < 1 || o->intervalS > 86400) {
    *error = "--interval takes a number of seconds from 1 to 86400";
    return false;
  }
  if (p.isSet("clients")) o->clients = p.value("clients").toInt(&ok);
  if (!ok || o->clients < 0) {
    *error = "--clients takes a number of clients (0: not asked)";
    return false;
  }
  // These stay empty when not given; the commands that need --image or --template check for that
  // later and answer with status 2.
  o->to = p.value("to");
  o->image = p.value("image");
  o->apply.templateFile = p.value("template");
  // 0 passes this check; discover then keeps its own window, since it only uses values above 0.
  if (p.isSet("parallel")) o->apply.parallel = p.value("parallel").toInt(&ok);
  if (!ok || o->apply.parallel < 0 || o->apply.parallel > 1000) {
    *error = "--parallel takes a number of devices from 1 to 1000";
    return false;
  }
  o->apply.dryRun = p.isSet("dry-run");
  o->apply.keep = p.value("keep");
  o->apply.verify = p.isSet("verify");
  o->apply.rollback = p.isSet("rollback");
  // --keep without --dry-run is refused here, whatever the command.
  if (!o->apply.keep.isEmpty() && !o->apply.dryRun) {
    *error = "--keep goes with --dry-run";
    return false;
  }
  // The first positional argument is the command, the rest its operands.
  QStringList pos = p.positionalArguments();
  if (pos.isEmpty()) {
    *error = "no command given";
    return false;
  }
  o->command = pos.takeFirst();
  o->operands = pos;
  return true;
}

// Addresses from operands: lists, ranges, or files of them; each address
// once, at most device::kMaxAddresses in all.
bool expandAddresses(const QStringList& operands, const QStringList& tags, QStringList* out, QString* error) {
  AddressOperands all;
  for (const QString& op : operands)
    if (!all.addOperand(op, error)) return false;
  *out = all.texts();
  if (!addTaggedDevices(tags, out, error)) return false;
  if (out->isEmpty()) {
    *error = "no device address given";
    return false;
  }
  return true;
}

// `orvane parse-file CONFIG TEMPLATE`: the template is written under a
// temporary name beside its place and takes the place only when complete,
// so a failure leaves an existing template as it was.  The source must be a
// device configuration file, and never the target.
int runParseFile(ModuleApi& api, const Options& o) {
  QTextStream err(stderr);
  if (o.operands.size() != 2) {
    err << "orvane: parse-file takes a configuration file and a template file\n";
    return 2;
  }
  const QString source = o.operands[0], target = o.operands[1];
  QString error;
  const int rc = makeTemplate(api, source, target, &error);
  const bool kept = rc == 0;
  if (!kept) {
    err << "orvane: " << error << "\n";
    if (rc == 2) return 2;
  }
  if (o.json)
    QTextStream(stdout) << QJsonDocument(QJsonObject{{"written", kept}, {"template", target}}).toJson();
  else if (kept)
    QTextStream(stdout) << "Template written to " << target << "\n";
  return kept ? 0 : 1;
}

// The module's frame: its classes are hidden inside the module, so the host
// knows it by its title among the top-level windows it did not make.
QWidget* findModuleWindow(const QList<QWidget*>& before) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!before.contains(w) && w->windowTitle() == QLatin1String("KAV-7420")) return w;
  return nullptr;
}

// PlugInit and PlugShow for one device, then wait until the window is gone
// (closed by the user, or by --close-after); PlugExit at the end.
int runConfigure(ModuleApi& api, const Options& o) {
  const QList<QWidget*> before = QApplication::topLevelWidgets();
  api.init();
  api.show();
  QPointer<QWidget> frame = findModuleWindow(before);
  if (!frame) {
    QTextStream(stderr) << "orvane: the module made no configuration window\n";
    api.exit();
    return 1;
  }
  QEventLoop loop;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (!frame || !frame->isVisible()) loop.quit();
  });
  watch.start(100);
  if (o.closeAfterMs > 0)
    QTimer::singleShot(o.closeAfterMs, &loop, [&] {
      if (frame) frame->close();
    });
  loop.exec();
  api.exit();
  return 0;
}

}  // namespace

// True for any argument equal to "configure", even an option's value.
bool needsDisplay(const QStringList& arguments) { return arguments.contains(QStringLiteral("configure")); }

QString cliUsage() { return QString::fromLatin1(kUsage); }

// The command among the arguments: the first that is neither an option nor
// an option's value; empty when there is none.
static QString commandOf(const QStringList& arguments) {
  static const QStringList kWithValue = {"--module",        "--read-community", "--write-community",
                                         "--port",          "--timeout",        "--close-after",
                                         "--to",            "--image",          "--send-timeout",
                                         "--write-timeout", "--extra-time",     "--reset-timeout",
                                         "--devices",       "--retries",        "--template",
                                         "--parallel",      "--keep",           "--tag",
                                         "--since",         "--operation",      "--interval",
                                         "--clients",       "--community"};
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a.startsWith('-')) {
      if (kWithValue.contains(a)) ++i;
      continue;
    }
    return a;
  }
  return QString();
}

// For example, {"--help"} gives true, {"gui", "--help"} gives false because the help follows the
// command, and an empty list gives false.
bool isCliCommand(const QStringList& arguments) {
  // Only "gui", or no command at all, opens the window: anything else, a
  // mistyped command among them, is the command line's to answer.
  const QString command = commandOf(arguments);
  // A help asked before any command is the command line's.
  const qsizetype at = command.isEmpty() ? arguments.size() : arguments.indexOf(command);
  for (qsizetype i = 0; i < at; ++i)
    if (arguments[i] == "-h" || arguments[i] == "--help") return true;
  return !command.isEmpty() && command != "gui";
}

// The three exits before the module is loaded are `settings` as the very first argument, `history`
// anywhere as the command, and usage errors.
int runCli(const QStringList& arguments) {
  QTextStream err(stderr);
  // The settings take options of their own and need no module.
  if (!arguments.isEmpty() && arguments.first() == "settings") return runSettings(arguments.mid(1));
  // history parses its own options, such as --since and --operation, which parseOptions does not
  // know.
  if (commandOf(arguments) == "history") return runHistory(arguments);
  Options o;
  QString error;
  if (!parseOptions(arguments, &o, &error)) {
    // Each usage error prints its message followed by the whole usage, with status 2.
    err << "orvane: " << error << "\n\n" << kUsage;
    return 2;
  }
  if (o.command == "help") {
    QTextStream(stdout) << kUsage;
    return 0;
  }
  if (!kCommands.contains(o.command)) {
    err << "orvane: unknown command '" << o.command << "'\n\n" << kUsage;
    return 2;
  }
  // The module and the host's answers to it write the settings: private
  // before anything is written.
  if (const QString problem = preparePrivateSettings(); !problem.isEmpty()) err << "orvane: " << problem << "\n";
  // The module looks for the host's windows; they exist, hidden, on the
  // command line too.  Progress texts go to standard output, or, when it
  // carries JSON, to standard error.
  std::unique_ptr<HostMessageWindow> host(createHostWindows());
  // A line at a time, shown as it comes; a fleet's jobs send thousands, so
  // no stream object is made for each.
  std::FILE* progressTo = o.json ? stderr : stdout;
  // Each line is written raw and flushed at once, so progress shows as it comes even when standard
  // output is a pipe.
  host->onProgressText = [progressTo](const QString& t) {
    const QByteArray line = t.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), progressTo);
    std::fflush(progressTo);
  };

  ModuleApi api;
  // A module that cannot be loaded is treated as a usage error, status 2.
  if (!api.load(o.module, &error)) {
    err << "orvane: cannot load the module " << o.module << ": " << error << "\n";
    return 2;
  }
  // caps needs no device: it only reports what the loaded module declares, its three capability
  // words included.
  if (o.command == "caps") {
    ModuleCaps caps{};
    api.getModuleCaps(&caps);
    QJsonObject obj{{"model", caps.model}, {"description", caps.description}, {"band", caps.band},
                    {"sysObjectId", caps.sysObjectId},
                    {"caps", QJsonArray{caps.caps[0], caps.caps[1], caps.caps[2]}}};
    QTextStream out(stdout);
    if (o.json) {
      out << QJsonDocument(obj).toJson(QJsonDocument::Indented);
    } else {
      out << "Model:         " << caps.model << "\nDescription:   " << caps.description
          << "\nBand:          " << caps.band << "\nSystem object: " << caps.sysObjectId
          << "\nCapabilities:  " << caps.caps[0] << " " << caps.caps[1] << " " << caps.caps[2] << "\n";
    }
    return 0;
  }
  if (o.command == "parse-file") return runParseFile(api, o);
  // backups, diff and restore read their own operands; --tag is not applied to them.
  if (o.command == "backups") return runBackups(o.operands, o.json);
  if (o.command == "diff") return runDiff(o.operands, o.reveal, o.json);
  if (o.command == "restore") {
    // The FTP settings are checked before anything is sent to the device.
    if (const QString problem = ftpSettingsProblem(); !problem.isEmpty()) {
      err << "orvane: " << problem << "\n";
      return 2;
    }
    TransferOptions t;
    t.params = {o.readCommunity, o.writeCommunity, o.port, o.timeout, o.retries};
    // The job's time budget is the whole wait the SNMP parameters allow, retries included, rather
    // than one try's timeout.
    t.timeoutMs = t.params.totalWaitMs();
    // The module is pointed at the device only when there is an operand; runRestore receives the
    // operands either way.
    if (!o.operands.isEmpty()) api.pointAt(o.operands.first(), t.params);
    return runRestore(api, *host, t, o.operands);
  }
  QStringList addresses;
  if (!expandAddresses(o.operands, o.tags, &addresses, &error)) {
    err << "orvane: " << error << "\n";
    return 2;
  }
  if (o.command == "discover") {
    ModuleCaps caps{};
    api.getModuleCaps(&caps);
    DiscoveryOptions d;
    for (const QString& a : addresses) d.addresses.push_back(*device::parseIpv4(a.toStdString()));
    d.port = static_cast<uint16_t>(o.port);
    d.community = o.readCommunity.toStdString();
    d.timeoutMs = o.timeout;
    d.retries = o.retries;
    // --parallel sets discovery's requests at once only when above 0; otherwise the
    // DiscoveryOptions default stays.
    if (o.apply.parallel > 0) d.window = o.apply.parallel;
    // The module's system object identifier is what tells this model's devices from the others the
    // sweep finds.
    d.modelObjectId = caps.sysObjectId;
    return runDiscover(d, o.json);
  }
  // Counted after expansion, so a --tag that adds a second device also makes configure refuse.
  if (o.command == "configure" && addresses.size() != 1) {
    err << "orvane: configure takes one device address\n";
    return 2;
  }
  SnmpParams params;
  params.readCommunity = o.readCommunity;
  params.writeCommunity = o.writeCommunity;
  params.port = o.port;
  params.timeoutMs = o.timeout;
  params.retries = o.retries;
  // The module is pointed at the first address; the commands below receive the full list.
  api.pointAt(addresses.first(), params);
  if (o.command == "watch") return runWatch(api, addresses, params, o.intervalS, o.clients, o.json);
  if (o.command == "configure") {
    // This process serves the files of the pages' transfers.
    PageTransfers transfers(*host);
    return runConfigure(api, o);
  }
  // Only these four commands move files over FTP, so only they need valid FTP settings.
  const bool transfers = o.command == "backup" || o.command == "upgrade" || o.command == "batch-upgrade" ||
                         o.command == "apply-template";
  if (transfers) {
    // Values edited by hand in the settings are checked before a job uses them.
    if (const QString problem = ftpSettingsProblem(); !problem.isEmpty()) {
      err << "orvane: " << problem << "\n";
      return 2;
    }
  }
  if (o.command == "backup" || o.command == "upgrade" || o.command == "batch-upgrade") {
    TransferOptions t = o.batch;
    t.addresses = addresses;
    t.folder = o.to;
    t.image = o.image;
    t.timeoutMs = params.totalWaitMs();
    t.params = params;
    t.json = o.json;
    // backup without --to keeps versions in the fleet store; with --to it writes
    // FOLDER/ADDRESS.dcf files, and does not need --image.
    if (o.command == "backup" && t.folder.isEmpty()) return runVersionedBackup(api, *host, t);
    if (o.command != "backup" && t.image.isEmpty()) {
      err << "orvane: " << o.command << " needs --image FILE\n";
      return 2;
    }
    if (o.command == "batch-upgrade") return runBatchUpgrade(api, *host, t);
    return o.command == "backup" ? runBackup(api, *host, t) : runUpgrade(api, *host, t);
  }
  if (o.command == "apply-template") {
    if (o.apply.templateFile.isEmpty()) {
      err << "orvane: apply-template needs --template FILE\n";
      return 2;
    }
    TemplateOptions t = o.apply;
    t.addresses = addresses;
    t.timeoutMs = params.totalWaitMs();
    t.params = params;
    t.json = o.json;
    return runApplyTemplate(api, *host, t);
  }
  // Every remaining command, such as system-info, fw-version or restart, is a per-device query
  // with the same wait budget.
  return runQueries(api, QueryOptions{o.command, params.totalWaitMs(), o.json, params}, addresses);
}

}  // namespace kav::host
