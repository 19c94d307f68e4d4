// Texts the host builds from a list of devices.
#pragma once

#include <QString>
#include <QStringList>

namespace kav::host {

// The devices an action is about to change, for the question that asks
// first: all of a short list, else the first five and how many more, and
// the count ("127.0.1.1, 127.0.1.2 and 127.0.1.3 (3 devices)").
QString devicesPhrase(const QStringList& addresses);

}  // namespace kav::host
