// The file-transfer settings the host keeps for the module (QSettings
// "Vorna"/"Orvane", group AdvanceSystem), the exchange of the FTP home folder
// with the host window, and the preparation every file transfer runs before
// the device is told to fetch or store a file.
#pragma once

#include <QString>
#include <string>

namespace kav::shell {

// Reads "FtpMethod" into the host-server flag; a missing value leaves the
// flag as it was.  The flag starts true (the host's own FTP server).
void ReadFtpMethod();
bool IsHostFtpServer();
// "FtpUserName" and "FtpPasswordTmp" (each empty when absent); false, with
// both unchanged, when the host has written no settings at all.
bool ReadFtpAccount(std::string& user, std::string& password);
// "RemoteFtpIpAddress", empty when absent.
std::string ReadRemoteFtpAddress();

// The host's FTP home folder: asks the host to write it (message 1231) and
// reads "homedir"; empty without a host window.
std::string GetHostHomeFolder();
// Stores the folder in "homedir" and tells the host (message 1232); nothing
// without a host window.
void SetHostHomeFolder(const std::string& folder);

// File kinds of a transfer.
enum FileKind {
  kFirmwareImage = 0,
  kSslCertificate = 1,
  kSslKey = 2,
  kConfigToDevice = 3,
  kConfigFromDevice = 4,
  kAclToDevice = 5,
  kAclFromDevice = 6,
  kLanguagePack = 13,
};

// Checks the file name for its kind, fills the account and the server the
// device is to use and, with the host's own server, has the host serve that
// one file in the kind's direction (a host that knows only the home folder
// exchange is pointed at the file's folder).  The account is read once the
// host serves, so it holds the password of the host's running server.
// Shows its own message and returns false when the transfer may not start,
// among others when the host cannot serve the file (its reason is shown).
// Paths use "/" as the folder separator.
bool PrepareFileTransfer(std::string& path, std::string& user, std::string& password, std::string& server,
                         int kind);

// The device has answered the transfer PrepareFileTransfer prepared last
// (succeeded: it reported success): the host stops serving and puts a file
// the device stored at its path.  False, with the reason, when the device
// reported success for a file that did not arrive or cannot be kept; true
// when nothing was served for the transfer.
bool EndFileTransfer(bool succeeded, std::string* why);

// The file name of a path: what follows its last "/" (the whole path when
// it has none, "" when it ends with "/").
std::string AfterLastSeparator(const std::string& path);

// A page's message about a failed transfer: its own text, then on a line of
// its own why the device (or the host) says it failed, when it says.
QString TransferFailureText(const char* text, const QString& reason);

}  // namespace kav::shell
