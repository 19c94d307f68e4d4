// System command family.
#include "device/families/families.h"
#include "device/families/commands.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// minValue and maxValue admit exactly the five commands the description lists, 0 to 4. The row has
// no table, so it is a single scalar at 2.1.5.1.
const ObjectDef kRows[] = {
// ---- commands ----
    {.name = "sysCommand", .uses = {{SC, command::kCommand}}, .oid = "2.1.5.1", .access = ReadWrite,
     .where = "command", .minValue = 0, .maxValue = 4,
     .description = "Writing runs a command: 0 restart, 1 factory defaults, 2 save and activate, "
                    "3 discard changes, 4 clear the language pack. Reads 0."},
};

}  // namespace

// Only rows are given: this family names no tables and no nodes.
extern const Family kCommandsFamily = {.name = "commands", .objects = kRows};

}  // namespace kav::device
