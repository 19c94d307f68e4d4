// The settings that are secrets (pass phrases, keys, passwords, RADIUS
// secrets, communities) and how the window shows them until the operator
// asks to see them.
#pragma once

#include <QString>

namespace kav::host {

// What the window shows instead of a secret value.
QString hiddenSecret();

// Whether a configuration element path ("wlan/inf[id=1]/wpa/wpapsk",
// "sys/user[id=1]/password") holds a secret.
bool isSecretSetting(const QString& path);

// A value as the window shows it: hidden when the path is a secret's and
// the operator has not asked to reveal secrets.
QString shownValue(const QString& path, const QString& value, bool reveal);

}  // namespace kav::host
