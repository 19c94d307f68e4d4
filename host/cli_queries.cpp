// The host's per-device queries and system commands on the command line:
// each device's answer is copied out of the module's callback, and the
// answers are printed together once every device answered or the time ran out.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>
#include <deque>

#include "host/cli_commands.h"
#include "host/fleet_queries.h"
#include "host/module_api.h"

namespace kav::host {
namespace {

// An unanswered device gets one line with the failure text. "clients" and "neighbours" print their
// lists row by row. Any other command prints every key of the answer's data.
void printText(QTextStream& out, const DeviceAnswer& a, const QString& command, const SnmpParams& params) {
  if (!a.answered) {
    out << a.address << ": " << failureText(a, params) << "\n";
    return;
  }
  out << a.address << ":\n";
  if (command == "clients") {
    const QJsonArray list = a.data.value("clients").toArray();
    out << "  " << list.size() << " client(s)\n";
    for (const auto& v : list) {
      QJsonObject c = v.toObject();
      out << "  " << c["mac"].toString() << "  " << c["band"].toString() << "  SSID " << c["ssidIndex"].toString()
          << "  " << c["authentication"].toString() << "  RSSI " << c["rssi"].toInt() << "  power save "
          << c["powerSave"].toString() << "\n";
    }
    return;
  }
  if (command == "neighbours") {
    const QJsonArray list = a.data.value("neighbours").toArray();
    out << "  " << list.size() << " access point(s)\n";
    for (const auto& v : list) {
      QJsonObject n = v.toObject();
      out << "  " << n["bssid"].toString() << "  ch " << n["channel"].toString() << "  " << n["band"].toString()
          << "  " << n["ssid"].toString() << "  (" << n["class"].toString() << ")\n";
    }
    return;
  }
  for (auto it = a.data.begin(); it != a.data.end(); ++it) {
    // Null shows as "-". Numbers go through toInt, so 3.7 would print as "3".
    QString v = it.value().isNull() ? "-" : it.value().isDouble() ? QString::number(it.value().toInt())
                                                                  : it.value().toString();
    out << "  " << it.key() << ": " << v << "\n";
  }
}

}  // namespace

// Exit status is 0 only when every device answered, else 1.
int runQueries(ModuleApi& api, const QueryOptions& o, const QStringList& addresses) {
  std::vector<DeviceAnswer> answers = queryDevices(api, o.command, addresses, o.timeoutMs);
  const QString& cmd = o.command;
  QTextStream out(stdout);
  bool all = true;
  QJsonArray json;
  for (const DeviceAnswer& a : answers) {
    all = all && a.answered;
    if (o.json) {
      // In JSON the answer's own data is the object, so "address", "answered" and "reason"
      // overwrite any data keys of the same name.
      QJsonObject obj = a.data;
      obj["address"] = a.address;
      obj["answered"] = a.answered;
      if (!a.answered) obj["reason"] = failureText(a, o.params);
      json.append(obj);
    } else {
      printText(out, a, cmd, o.params);
    }
  }
  // The JSON array is printed once, after every answer has been gathered.
  if (o.json) out << QJsonDocument(json).toJson(QJsonDocument::Indented);
  out.flush();
  return all ? 0 : 1;
}


}  // namespace kav::host
