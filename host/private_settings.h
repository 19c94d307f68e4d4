// The host's settings file holds communities and FTP passwords.  Its folder
// is made readable by its owner only, and the file exists with the owner's
// rights alone before anything writes it: Qt keeps an existing file's rights
// when it rewrites it, so the values never lie in a file others can read.
#pragma once

#include <QString>

namespace kav::host {

// Makes the settings folder (0700) and an empty settings file (0600) when
// they are missing, and takes group and other rights away when they are
// not.  Empty when all is well, else what could not be done.
QString preparePrivateSettings();

}  // namespace kav::host

namespace kav::host {

// The FTP values a job is about to use, as they stand in the settings file
// (where a hand may have edited them): empty when they are usable, else a
// message naming the value, what it holds and what it must be.
QString ftpSettingsProblem();

}  // namespace kav::host
