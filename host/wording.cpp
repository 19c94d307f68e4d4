/*
 * Builds the phrase naming the devices an action will change.
 */
#include "host/wording.h"

namespace kav::host {

QString devicesPhrase(const QStringList& addresses) {
  constexpr qsizetype kNamed = 5;
  const qsizetype n = addresses.size();
  if (n == 0) return QStringLiteral("no device");
  if (n == 1) return QStringLiteral("the device %1").arg(addresses.first());
  QString named;
  if (n <= kNamed) {
    named = addresses.mid(0, n - 1).join(", ") + " and " + addresses.last();
  } else {
    // Seven addresses give the first five, then "and 2 more", then "(7 devices)".
    named = addresses.mid(0, kNamed).join(", ") + QStringLiteral(" and %1 more").arg(n - kNamed);
  }
  return QStringLiteral("%1 (%2 devices)").arg(named).arg(n);
}

}  // namespace kav::host
