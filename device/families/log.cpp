// Log family: log server, e-mail notification, and the log file commands.
#include "device/families/families.h"
#include "device/families/log.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

const ObjectDef kRows[] = {
// ---- log server ----
    {.name = "logServerAddress", .uses = {{LG, log::kServer}}, .oid = "2.1.12.1.1", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/log/server", .maxLength = 15, .check = Check::Ipv4,
     .description = "Remote log server, dotted; 0.0.0.0 for none."},
    {.name = "logSystemActivity", .uses = {{LG, log::kServer}}, .oid = "2.1.12.1.2", .access = ReadWrite,
     .store = Xml, .where = "sys/log/system", .minValue = 0, .maxValue = 1,
     .description = "1: system activity is sent to the log server."},
    {.name = "logWirelessActivity", .uses = {{LG, log::kServer}}, .oid = "2.1.12.1.3", .access = ReadWrite,
     .store = Xml, .where = "sys/log/wireless", .minValue = 0, .maxValue = 1,
     .description = "1: wireless activity is sent to the log server."},
    {.name = "logNotice", .uses = {{LG, log::kServer}}, .oid = "2.1.12.1.4", .access = ReadWrite,
     .store = Xml, .where = "sys/log/notice", .minValue = 0, .maxValue = 1,
     .description = "1: notices are sent to the log server."},
    {.name = "logServerEnable", .uses = {{LG, log::kServer}}, .oid = "2.1.12.1.5", .access = ReadWrite,
     .store = Xml, .where = "sys/log/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the log is sent to the log server."},
// ---- e-mail notification ----
    {.name = "logMailEnable", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.1", .access = ReadWrite,
     .store = Xml, .where = "sys/log/mail/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the log is mailed on its schedule."},
    {.name = "logMailServer", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.2", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/log/mail/server", .maxLength = 15,
     .check = Check::Ipv4OrEmpty, .description = "SMTP server, dotted."},
    {.name = "logMailPort", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.3", .access = ReadWrite,
     .store = Xml, .where = "sys/log/mail/port", .description = "SMTP port."},
    {.name = "logMailAuth", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.4", .access = ReadWrite,
     .store = Xml, .where = "sys/log/mail/auth", .minValue = 0, .maxValue = 1,
     .description = "1: the SMTP server asks for a login."},
    {.name = "logMailSsl", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.5", .access = ReadWrite,
     .store = Xml, .where = "sys/log/mail/ssl", .minValue = 0, .maxValue = 1,
     .description = "1: SSL/TLS to the SMTP server."},
    {.name = "logMailKind", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.6", .access = ReadWrite,
     .store = Xml, .where = "sys/log/mail/kind", .minValue = 1, .maxValue = 3,
     .description = "Outgoing mail server: 1 Internal, 2 Gmail, 3 Hotmail."},
    {.name = "logMailUser", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.7", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/log/mail/user", .maxLength = 64,
     .description = "SMTP user name."},
    {.name = "logMailPassword", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.8", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/log/mail/password", .maxLength = 64,
     .description = "SMTP password."},
    {.name = "logMailFrom", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.9", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/log/mail/from", .description = "Sender address."},
    {.name = "logMailTo", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.10", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/log/mail/to", .description = "Recipient address."},
    {.name = "logMailSchedule", .uses = {{LG, log::kMail}}, .oid = "2.1.12.2.11", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/log/mail/schedule", .maxLength = 11,
     .description = "Hours between mails (0 to 24 in steps of 0.5), or when the log is full."},
// ---- log file ----
    {.name = "logSendTo", .uses = {{LG, log::kSend}}, .oid = "2.1.12.3.1", .syntax = DisplayString,
     .access = ReadWrite, .where = "log.send",
     .description = "Writing \"ADDRESS[:PORT] FILE\" makes the device send its log by TFTP as FILE; reads empty."},
    {.name = "logClear", .uses = {{LG, log::kClear}}, .oid = "2.1.12.3.2", .access = ReadWrite,
     .where = "log.clear", .minValue = 0, .maxValue = 1, .description = "Writing 1 clears the log; reads 0."},
};

// The family's subtree, 2.1.12 (the Log row of list.h), and one node per group of kRows: the
// server settings are 2.1.12.1.x, the mail settings 2.1.12.2.x and the file commands 2.1.12.3.x. A
// new object goes under the node of its group, with the next free last number.
const NodeDef kNodes[] = {
    {"kavLog", "2.1.12"},
    {"kavLogServer", "2.1.12.1"},
    {"kavLogMail", "2.1.12.2"},
    {"kavLogFile", "2.1.12.3"},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++; extern gives kLogFamily external
// linkage so code outside this file can name it. The family has no tables member because none of
// its objects sits in a table.
extern const Family kLogFamily = {.name = "log", .objects = kRows, .nodes = kNodes};

}  // namespace kav::device
