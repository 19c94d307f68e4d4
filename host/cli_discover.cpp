// `orvane discover RANGE...`: the devices of this model among the addresses,
// with their name, MAC address and firmware; devices of other kinds are
// counted, not listed.

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "device/addresses.h"
#include "host/cli_commands.h"

namespace kav::host {
namespace {

// A device's text for a terminal: control characters would move the cursor
// or end the line, so they show as '?' (the JSON output keeps every byte).
QString shown(const std::string& s) {
  QString out = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  for (QChar& c : out)
    if (c.category() == QChar::Other_Control) c = u'?';
  return out;
}

}  // namespace

QJsonObject discoveredJson(const FoundDevice& d) {
  return QJsonObject{{"address", QString::fromStdString(device::ipv4Text(d.address))},
                     {"name", QString::fromUtf8(d.name.data(), static_cast<qsizetype>(d.name.size()))},
                     {"mac", QString::fromStdString(d.mac)},
                     {"firmware", QString::fromUtf8(d.firmware.data(), static_cast<qsizetype>(d.firmware.size()))},
                     {"description",
                      QString::fromUtf8(d.description.data(), static_cast<qsizetype>(d.description.size()))}};
}

int runDiscover(const DiscoveryOptions& options, bool json) {
  QTextStream err(stderr);
  // A long sweep says how far it is, every five seconds, on standard error.
  DiscoveryOptions o = options;
  QElapsedTimer sinceLast;
  sinceLast.start();
  o.progress = [&](size_t done, size_t total) {
    if (sinceLast.elapsed() < 5000 || done == total) return;
    sinceLast.restart();
    err << "discover: " << done << " of " << total << " addresses settled\n";
    err.flush();
  };
  DiscoveryResult r;
  std::string error;
  if (!discover(o, &r, &error)) {
    err << "orvane: " << QString::fromStdString(error) << "\n";
    return 1;
  }
  QTextStream out(stdout);
  if (json) {
    QJsonArray devices;
    for (const FoundDevice& d : r.devices) devices.append(discoveredJson(d));
    out << QJsonDocument(QJsonObject{{"asked", static_cast<qint64>(o.addresses.size())},
                                     {"devices", devices},
                                     {"others", static_cast<qint64>(r.others)},
                                     {"silent", static_cast<qint64>(r.silent)}})
               .toJson(QJsonDocument::Indented);
    return 0;
  }
  if (!r.devices.empty())
    out << QStringLiteral("%1 %2 %3 %4\n").arg("ADDRESS", -15).arg("NAME", -24).arg("MAC", -17).arg("FIRMWARE");
  for (const FoundDevice& d : r.devices)
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QString::fromStdString(device::ipv4Text(d.address)), -15)
               .arg(shown(d.name), -24)
               .arg(d.mac.empty() ? QStringLiteral("-") : QString::fromStdString(d.mac), -17)
               .arg(shown(d.firmware));
  out << r.devices.size() << " device(s) of this model, " << r.others << " of other kinds, " << r.silent
      << " address(es) without an answer, of " << o.addresses.size() << " asked\n";
  return 0;
}

}  // namespace kav::host
