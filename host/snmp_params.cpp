/*
 * Words the host's no-answer message and recognises module texts that mean the same.
 */
#include "host/snmp_params.h"

namespace kav::host {

QString noAnswerText(const SnmpParams& p) {
  // Retries 2 and 2000 ms give "3 tries of 2000 ms"; retries 0 gives "1 try".
  return QStringLiteral("no answer: check the device's address, SNMP port %1 and community (%2 tr%3 of %4 ms)")
      .arg(p.port)
      .arg(p.retries + 1)
      .arg(p.retries == 0 ? "y" : "ies")
      .arg(p.timeoutMs);
}

bool meansNoAnswer(const QString& moduleText) {
  const QString t = moduleText.trimmed();
  return t.isEmpty() || t.startsWith(QLatin1String("No answer from the device")) ||
         t.contains(QLatin1String("SNMP request timed out")) || t == QLatin1String("No Response!") ||
         t.startsWith(QLatin1String("no answer"));
}

}  // namespace kav::host
