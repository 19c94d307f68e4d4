// ARP family: ARP spoofing prevention and the gateways it trusts
// (subtree 2.1.11).  The gateway list is one setting, so that it is written
// whole and a backup of the configuration carries it.
#include "device/families/arp.h"
#include "device/families/families.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

const ObjectDef kRows[] = {
    {.name = "arpSpoofingPrevention", .uses = {{ARP, arp::kArp}}, .oid = "2.1.11.1", .access = ReadWrite,
     .store = Xml, .where = "arp/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the device answers only the gateways of arpGateways for their addresses."},
    {.name = "arpGateways", .uses = {{ARP, arp::kArp}}, .oid = "2.1.11.2", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "arp/gateways", .maxLength = 255,
     .description = "Trusted gateways, each a dotted IP address and twelve hexadecimal MAC digits joined by "
                    "a blank, separated by commas (\"192.168.0.1 0011223344AA,192.168.1.1 0011223344BB\")."},
};

const NodeDef kNodes[] = {
    {"kavArp", "2.1.11"},
};

}  // namespace

extern const Family kArpFamily = {.name = "arp", .objects = kRows, .nodes = kNodes};

}  // namespace kav::device
