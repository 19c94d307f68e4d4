#include "host/secrets.h"

#include <QStringList>

namespace kav::host {

QString hiddenSecret() { return QStringLiteral("\u2022\u2022\u2022\u2022"); }

bool isSecretSetting(const QString& path) {
  // The last element, without its row ("wepkey[id=2]" is "wepkey").
  QString name = path.section('/', -1).section('[', 0, 0).toLower();
  static const QStringList kParts = {"password", "passwd", "passphrase", "secret", "psk", "community"};
  for (const QString& part : kParts)
    if (name.contains(part)) return true;
  // A key itself, not what describes it ("keyformat", "wep_key_index",
  // "defkey", "grp_rekey_interval").
  return name == "key" || name == "wepkey" || name.endsWith("_key");
}

QString shownValue(const QString& path, const QString& value, bool reveal) {
  return reveal || value.isEmpty() || !isSecretSetting(path) ? value : hiddenSecret();
}

}  // namespace kav::host
