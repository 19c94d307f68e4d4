// What a firmware image file says about itself: the version in the header
// the devices check (64 bytes: "KAV7420FW" and a NUL, header format 1, the
// model, the version text at byte 28, ...).
#pragma once

#include <QString>

namespace kav::host {

// The image's version text, or empty when the file cannot be read or has
// no such header.
QString firmwareImageVersion(const QString& path);

}  // namespace kav::host
