/*
 * Holds the page, folder and menu command tables as constexpr arrays and hands them out as spans
 * or by linear search. A compile-time check ties each page identifier to its folder and item, so
 * an entry with a mismatched identifier stops the build.
 */
#include "shell/page_table.h"

namespace {

// Kept in creation order, which PageTable hands out unchanged; each id must agree with its folder
// and item, as checked below.
constexpr PageInfo kPages[] = {
    {kHomePageId, 252, -1, -1, "", "Home \\ Information"},
    {kWirelessPageId, 131, 0, 0, "Wireless", "Basic \\ Wireless"},
    {kLanPageId, 154, 0, 1, "LAN", "Basic \\ Lan"},
    {kPerformancePageId, 159, 1, 0, "Performance", "Advanced \\ Performance"},
    {kMultiSsidPageId, 161, 1, 1, "Multi-SSID", "Andvanced \\ Multi-SSID"},
    {kVlanPageId, 165, 1, 2, "VLan", "Advanced \\ VLAN"},
    {kIntrusionPageId, 166, 1, 3, "Intrusion", "Advanced \\ Intrusion"},
    {kSchedulePageId, 167, 1, 4, "Schedule", "Advanced \\ Schedule"},
    {kDhcpPageId, 170, 1, 5, "DHCP Server", "Advanced \\ DHCP Server"},
    {kApArrayPageId, 171, 1, 6, "AP Array", "Advanced \\AP Array"},
    {kMacFilterPageId, 242, 1, 7, "Filter", "Advanced \\ Filter"},
    {kQosPageId, 256, 1, 8, "QoS", "Advanced \\ QoS"},
    {kArpPageId, 202, 1, 9, "ARP Spoofing Prevention Settings", "Advanced \\ARP Spoofing Prevention"},
    {kAdminPageId, 203, 2, 0, "Admin", "Maintenance \\Admin"},
    {kFirmwarePageId, 221, 2, 1, "Firmware and SSL", "Maintenance \\ Firmware and SSL"},
    {kConfigFilePageId, 222, 2, 2, "Configuration File", "Maintenance \\ Configuration File"},
    {kTimePageId, 220, 2, 3, "Date and Time", "Maintenance \\ Time and Date"},
    {kDeviceInfoPageId, 156, 3, 0, "Device Information", "Status \\ Device Information"},
    {kClientInfoPageId, 185, 3, 1, "Client Information", "Status \\ Client Information"},
    {kWdsInfoPageId, 187, 3, 2, "WDS Information", "Status \\ WDS Information"},
    {kStatsPageId, 245, 3, 3, "Stats", "Status \\ Stats"},
    {kLogPageId, 233, 3, 4, "Log", "Status \\ Log"},
    {kSystemPageId, 223, 4, 0, "System", "System"},
};

// For example, the ARP entry has folder 1 and item 9, so PageIdOf gives (2 << 16) | 10 = 0x2000A,
// which equals kArpPageId; the home entry's -1, -1 gives 0.
constexpr bool IdsFollowFolders() {
  for (const PageInfo& p : kPages)
    if (p.id != PageIdOf(p.folder, p.item)) return false;
  return true;
}
static_assert(IdsFollowFolders());

// The number of each folder is the value that page and command entries use in their folder field.
constexpr NavFolder kFolders[] = {
    {"Basic", 0}, {"Advanced", 1}, {"Maintenance", 2}, {"Status", 3}, {"System", 4},
};

// Page commands give the folder and item of the page they select, Information uses the home page's
// -1, -1, and commands without a page use kNoFolder.
constexpr MenuCommand kCommands[] = {
    {kCmdInformation, "Home", "&Information", -1, -1},
    {kCmdClose, "Home", "&Close", kNoFolder, 0},
    {32801, "Basic", "&Wireless", 0, 0},
    {32802, "Basic", "&Lan", 0, 1},
    {32820, "Advanced", "&Performance", 1, 0},
    {32821, "Advanced", "&Multi-SSID", 1, 1},
    {32822, "Advanced", "&VLan", 1, 2},
    {32823, "Advanced", "&Intrusion", 1, 3},
    {32824, "Advanced", "&Schedule", 1, 4},
    {32825, "Advanced", "&DHCP Server", 1, 5},
    {32826, "Advanced", "AP &Array", 1, 6},
    {32827, "Advanced", "&Filter", 1, 7},
    {32828, "Advanced", "&QoS", 1, 8},
    {kCmdArp, "Advanced", "A&RP Spoofing Prevention", 1, 9},
    {32840, "Maintenance", "&Admin", 2, 0},
    {32841, "Maintenance", "&Firmware and SSL", 2, 1},
    {32842, "Maintenance", "&Configuration File", 2, 2},
    {32843, "Maintenance", "&Time and Data", 2, 3},
    {32850, "Status", "&Device Information", 3, 0},
    {32851, "Status", "&Client Information", 3, 1},
    {32852, "Status", "&WDS Information", 3, 2},
    {32853, "Status", "&Stats", 3, 3},
    {32854, "Status", "&Log", 3, 4},
    {kCmdSystem, "System", "&System", 4, 0},
    {kCmdSaveAndActive, "Configuration", "Save And Active", kNoFolder, 0},
    {kCmdDiscardChanges, "Configuration", "Discard Changes", kNoFolder, 0},
    {kCmdAbout, "Help", "&About", kNoFolder, 0},
};

}  // namespace

// The arrays have static storage, so the returned span stays valid for the program's life.
std::span<const PageInfo> PageTable() { return kPages; }

// Returns the first entry with this id, or null when no entry matches.
const PageInfo* FindPage(int id) {
  for (const PageInfo& p : kPages)
    if (p.id == id) return &p;
  return nullptr;
}

std::span<const NavFolder> NavFolders() { return kFolders; }

std::span<const MenuCommand> MenuCommands() { return kCommands; }

// Returns the first entry with this command number, or null for a number not in the table.
const MenuCommand* FindCommand(int command) {
  for (const MenuCommand& c : kCommands)
    if (c.command == command) return &c;
  return nullptr;
}
