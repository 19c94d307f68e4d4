// Whether a file is a device configuration file the host can use: the root
// element's name, the byte '0', then a gzip stream of an XML document whose
// root element has that name.  A cut-short upload, an empty file or any
// other file fails (zlib alone would read plain bytes as they are).
#pragma once

#include <QString>

namespace kav::host {

bool isDeviceConfigFile(const QString& path);

}  // namespace kav::host
