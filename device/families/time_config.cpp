// Time family: NTP client, time zone, daylight saving and the manually set
// clock (subtree 2.1.10).
#include "device/families/families.h"
#include "device/families/rows.h"
#include "device/families/time_config.h"

namespace kav::device {
namespace {

using namespace rows;

const ObjectDef kRows[] = {
    {.name = "timeNtpState", .uses = {{TM, timeconfig::kTime}}, .oid = "2.1.10.1", .access = ReadWrite,
     .store = Xml, .where = "time/ntp/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the device sets its clock from timeNtpServer."},
    {.name = "timeNtpServer", .uses = {{TM, timeconfig::kTime}}, .oid = "2.1.10.2", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "time/ntp/server", .maxLength = 15, .check = Check::Ipv4OrEmpty,
     .description = "NTP server, dotted; 0.0.0.0 or empty for none."},
    {.name = "timeCurrent", .uses = {{TM, timeconfig::kTime}}, .oid = "2.1.10.3", .syntax = DisplayString,
     .store = Derived, .where = "system_time", .description = "The device's clock as text."},
    {.name = "timeDstState", .uses = {{TM, timeconfig::kTime}}, .oid = "2.1.10.4", .access = ReadWrite,
     .store = Xml, .where = "time/dst/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the clock follows daylight saving between the dates of timeDstDates."},
    {.name = "timeDstOffset", .uses = {{TM, timeconfig::kTime}}, .oid = "2.1.10.5", .access = ReadWrite,
     .store = Xml, .where = "time/dst/offset", .minValue = 0, .maxValue = 7,
     .description = "Daylight saving offset: 0 -2:00, 1 -1:30, 2 -1:00, 3 -0:30, 4 +0:30, 5 +1:00, 6 +1:30, "
                    "7 +2:00."},
    {.name = "timeDstDates", .uses = {{TM, timeconfig::kTime}}, .oid = "2.1.10.6", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "time/dst/dates", .maxLength = 128,
     .description = "Start and end of daylight saving: month, week, day of week and hour of each, eight "
                    "texts separated by commas (\"Mar,2nd,Sun,2 am,Nov,1st,Sun,2 am\")."},
    {.name = "timeZone", .uses = {{TM, timeconfig::kTime}}, .oid = "2.1.10.7", .access = ReadWrite,
     .store = Xml, .where = "time/zone", .minValue = 1, .maxValue = 75,
     .description = "Time zone, 1 (GMT-12:00) to 75 (GMT+13:00)."},
    {.name = "timeManual", .uses = {{TM, timeconfig::kTime}}, .oid = "2.1.10.8", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "time/manual", .maxLength = 19,
     .description = "Date and time set by hand, \"MM-DD-YYYY hh:mm:ss\"; used while timeNtpState is 0."},
};

const NodeDef kNodes[] = {
    {"kavTime", "2.1.10"},
};

}  // namespace

// The family has no tables, so .tables is left out and keeps its default, as does .notifications.
extern const Family kTimeFamily = {.name = "time", .objects = kRows, .nodes = kNodes};

}  // namespace kav::device
