// Whether a file is a device configuration file the host can use: the root
// element's name, the byte '0', then a gzip stream of an XML document whose
// root element has that name.  A cut-short upload, an empty file or any
// other file fails (zlib alone would read plain bytes as they are).
#pragma once

#include <QString>

namespace kav::host {

bool isDeviceConfigFile(const QString& path);

struct ModuleApi;

// Makes a configuration template from a device configuration file through
// the module.  The template is written under a temporary name beside its
// place and takes the place only when complete, so a failure leaves an
// existing template as it was; the source must be a device configuration
// file, and never the target.  0 when written; otherwise *error says why and
// the result is 2 for a target that would replace its source, else 1.
int makeTemplate(ModuleApi& api, const QString& source, const QString& target, QString* error);

}  // namespace kav::host
