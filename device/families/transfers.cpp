// File transfers the device runs with an FTP server: set the five values and transferStart together.
#include "device/families/families.h"
#include "device/families/commands.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// The six rows from transferKind to transferStart have an empty .uses, so no group bit fetches
// them. Only transferStatus and transferMessage pair SC with command::kTransfer. The server,
// account, password and file name each allow up to 255 characters. Kinds 10 to 12 form a chain: a
// staged upgrade runs kind 10, then 11, then 12, each started by its own write of transferStart.
// Kind 15 takes the staged file as the configuration instead. A transferStatus of 500 lies outside
// the 0 to 3 run and marks an image meant for another device.
const ObjectDef kRows[] = {
// ---- file transfers: set the five values and transferStart together ----
    {.name = "transferKind", .uses = {}, .oid = "2.1.5.2.1", .access = ReadWrite, .where = "transfer.kind",
     .minValue = 1, .maxValue = 15,
     .description = "What to transfer: 1 fetch and install a firmware image, 2 fetch an SSL certificate, "
                    "3 fetch an SSL key, 4 fetch a configuration file and take it, 5 store the configuration "
                    "file, 6 fetch an ACL file, 7 store the ACL file, 8 fetch a language pack, 10 fetch a "
                    "file into the staging area, 11 check and write the staged image, 12 restart "
                    "with the written image, 13 keep a copy of the configuration file and the server, "
                    "account and file name for 14, 14 store that copy there, 15 take the staged file as the "
                    "configuration."},
    {.name = "transferServer", .uses = {}, .oid = "2.1.5.2.2", .syntax = DisplayString, .access = ReadWrite,
     .where = "transfer.server", .maxLength = 255, .description = "Address of the FTP server."},
    {.name = "transferUser", .uses = {}, .oid = "2.1.5.2.3", .syntax = DisplayString, .access = ReadWrite,
     .where = "transfer.user", .maxLength = 255, .description = "FTP account name."},
    {.name = "transferPassword", .uses = {}, .oid = "2.1.5.2.4", .syntax = DisplayString, .access = ReadWrite,
     .where = "transfer.password", .maxLength = 255,
     .description = "FTP account password; reads as an empty text."},
    {.name = "transferFileName", .uses = {}, .oid = "2.1.5.2.5", .syntax = DisplayString, .access = ReadWrite,
     .where = "transfer.file", .maxLength = 255, .description = "File name on the server."},
    {.name = "transferStart", .uses = {}, .oid = "2.1.5.2.6", .access = ReadWrite, .where = "transfer.start",
     .minValue = 0, .maxValue = 1, .description = "Writing 1 starts the transfer the other values describe. Reads 0."},
    {.name = "transferStatus", .uses = {{SC, command::kTransfer}}, .oid = "2.1.5.2.7", .where = "transfer.status",
     .description = "0 idle, 1 running, 2 done, 3 failed, 500 not a firmware image for this device."},
    {.name = "transferMessage", .uses = {{SC, command::kTransfer}}, .oid = "2.1.5.2.8", .syntax = DisplayString,
     .where = "transfer.message", .description = "What the device says about its last transfer."},
};

const NodeDef kNodes[] = {
    {"kavTransfer", "2.1.5.2"},
    {"kavTransferNotifications", "2.1.5.2.0"},
};

const NotificationDef kNotifications[] = {
    {.name = "transferEnded", .oid = "2.1.5.2.0.1", .objects = {"transferStatus", "transferMessage"},
     .description = "Sent when a transfer that runs on its own (transferStatus 1 when started) has ended, to "
                    "the address and port the write of transferStart came from, with the community that "
                    "reads the device: the manager need not keep asking transferStatus meanwhile.  Carries "
                    "transferStatus and transferMessage as they are at that moment.  A notification may be "
                    "lost on the way: transferStatus stays the authority."},
};

}  // namespace

// Declares objects, nodes and notifications but no tables, since every row here is a scalar.
extern const Family kTransfersFamily = {
    .name = "transfers", .objects = kRows, .nodes = kNodes, .notifications = kNotifications};

}  // namespace kav::device
