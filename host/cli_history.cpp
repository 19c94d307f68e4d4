// `orvane history`: the fleet store's history on the terminal, and the
// fleet commands' --tag, which names the store's devices by tag.
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include "host/address_operands.h"
#include "host/cli_commands.h"
#include "host/store.h"

namespace kav::host {

// Returns true and fills *since for three forms of input: a span before now, an ISO date and time,
// or a bare ISO date. On any other text it returns false and leaves *since as it was. The caller
// passes now, so the relative case is measured from an instant of its choosing.
bool parseSince(const QString& text, const QDateTime& now, QDateTime* since) {
  // "30m", "12h", "7d": that long before now.
  static const QRegularExpression ago("^(\\d{1,6})([smhd])$");
  // Input such as "12h" gives n = 12 and unit = 3600, so since is now minus 43200 seconds. The
  // six-digit cap keeps n * unit small: at most 999999 * 86400.
  if (const auto m = ago.match(text.trimmed()); m.hasMatch()) {
    const qint64 n = m.captured(1).toLongLong();
    const qint64 unit = m.captured(2) == "s" ? 1 : m.captured(2) == "m" ? 60 : m.captured(2) == "h" ? 3600 : 86400;
    *since = now.addSecs(-n * unit);
    return true;
  }
  // A date, or a date and time, in local time unless it says otherwise.
  for (const Qt::DateFormat f : {Qt::ISODateWithMs, Qt::ISODate}) {
    QDateTime t = QDateTime::fromString(text.trimmed(), f);
    if (t.isValid()) {
      *since = t;
      return true;
    }
  }
  // Reached only when both date-and-time parses fail. A date alone becomes the start of that day.
  const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
  if (d.isValid()) {
    *since = d.startOfDay();
    return true;
  }
  return false;
}

// Exit status is 2 for bad options, a bad --since, a bad address operand or an unknown tag. It is
// 1 when the store does not open, and 0 otherwise.
int runHistory(const QStringList& arguments) {
  QTextStream out(stdout), err(stderr);
  QCommandLineParser p;
  p.setApplicationDescription("Shows the operations run on the devices, oldest first.");
  p.addPositionalArgument("address", "Only these devices (addresses, ranges or files of them).", "[ADDRESS...]");
  p.addOption({"since", "Only from this time on: 2024-05-01, 2024-05-01T10:00, or 30m, 12h, 7d ago.", "time"});
  p.addOption({"operation", "Only this operation (as the history names it).", "name"});
  p.addOption({"tag", "Only the devices with this tag.", "tag"});
  p.addOption({"json", "Print JSON."});
  p.addOption({{"h", "help"}, "This help."});
  // QCommandLineParser takes the first element as the program name, so one is put in front of the
  // subcommand's own arguments.
  if (!p.parse(QStringList{"orvane"} + arguments)) {
    err << "orvane history: " << p.errorText() << "\n";
    return 2;
  }
  if (p.isSet("help")) {
    out << p.helpText().replace("orvane [options]", "orvane history [options]");
    return 0;
  }
  HistoryFilter f;
  if (p.isSet("since") && !parseSince(p.value("since"), QDateTime::currentDateTime(), &f.since)) {
    err << "orvane history: --since takes a date (2024-05-01), a date and time (2024-05-01T10:00) or a time "
           "ago (30m, 12h, 7d), not '"
        << p.value("since") << "'\n";
    return 2;
  }
  f.operation = p.value("operation");
  QString error;
  QStringList operands = p.positionalArguments();
  // The subcommand's own name may arrive as the first positional argument; it is dropped so it is
  // not read as an address.
  if (!operands.isEmpty() && operands.first() == "history") operands.removeFirst();
  if (!operands.isEmpty()) {
    AddressOperands all;
    for (const QString& op : operands)
      if (!all.addOperand(op, &error)) {
        err << "orvane history: " << error << "\n";
        return 2;
      }
    f.devices = all.texts();
  }
  QString notice;
  // The notice is printed even when the store opens. When the store is not open, status 1 follows
  // with that notice already shown.
  Store& store = fleetStore(&notice);
  if (!notice.isEmpty()) err << "orvane: " << notice << "\n";
  if (!store.isOpen()) return 1;
  if (p.isSet("tag")) {
    const QStringList tagged = store.devicesTagged(p.value("tag"));
    if (tagged.isEmpty()) {
      err << "orvane history: no device has the tag '" << p.value("tag") << "'\n";
      return 2;
    }
    // Here an empty device list means no addresses were given, so the tagged devices alone become
    // the filter.
    if (f.devices.isEmpty()) {
      f.devices = tagged;
    } else {
      QStringList both;
      for (const QString& d : f.devices)
        if (tagged.contains(d)) both << d;
      // With addresses and a tag that share no device, the list becomes one empty address instead
      // of an empty one. An empty list would read the same as giving no addresses at all.
      f.devices = both.isEmpty() ? QStringList{QString()} : both;
    }
  }
  const std::vector<HistoryEntry> lines = store.history(f);
  // JSON keeps the stored time in ISO form with milliseconds; the text form below converts it to
  // local time.
  if (p.isSet("json")) {
    QJsonArray all;
    for (const HistoryEntry& e : lines)
      all.append(QJsonObject{{"time", e.time.toString(Qt::ISODateWithMs)},
                             {"device", e.device},
                             {"operation", e.operation},
                             {"result", e.result},
                             {"text", e.text}});
    out << QJsonDocument(all).toJson(QJsonDocument::Indented);
    return 0;
  }
  // A missing device shows as "-", and the result appears in parentheses only when it is set.
  for (const HistoryEntry& e : lines)
    out << e.time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss") << "  " << (e.device.isEmpty() ? "-" : e.device)
        << "  " << e.operation << (e.result.isEmpty() ? QString() : " (" + e.result + ")") << ": " << e.text << "\n";
  return 0;
}

// Adds every device of each tag to *addresses, skipping ones already there and keeping their
// order. With no tags it returns true without opening the store. The first unknown tag stops with
// an error.
bool addTaggedDevices(const QStringList& tags, QStringList* addresses, QString* error) {
  if (tags.isEmpty()) return true;
  QString notice;
  Store& store = fleetStore(&notice);
  if (!store.isOpen()) {
    *error = notice;
    return false;
  }
  for (const QString& tag : tags) {
    const QStringList tagged = store.devicesTagged(tag);
    if (tagged.isEmpty()) {
      *error = "no device has the tag '" + tag + "'";
      return false;
    }
    for (const QString& a : tagged)
      if (!addresses->contains(a)) *addresses << a;
  }
  return true;
}

void recordHistory(const QString& device, const QString& operation, bool ok, const QString& text) {
  // The time is taken in UTC, and the result is stored as "ok" or "failed".
  fleetStore().addHistory({QDateTime::currentDateTimeUtc(), device, operation, ok ? "ok" : "failed", text});
}

}  // namespace kav::host
