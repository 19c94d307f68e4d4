// Every family of the device, one row each, sorted by the subtree below the
// enterprise node where the family's objects live.  This list is the one
// place a family registers: each layer expands it (define KAV_FAMILY, then
// include this file) to join its part of every family, and CMake reads it
// (cmake/kav.cmake, kav_family_sources) to build each layer's files of a
// family, named after the row's file:
//
//   device/families/FILE.cpp, .h       the model rows         (every family)
//   platform/aphelp/FILE_records.cpp, .h   binding tables     (when the row says so)
//   platform/aphelp/api/FILE.cpp, .h   the library's calls    (when the file exists)
//   sim/families/FILE.cpp              the simulator's part   (when the row says so)
//
// KAV_FAMILY(Name, FILE, "subtree", bindings, simulator)
//   Name       the family's parts are device::kNameFamily, aphelp::kNameBindings
//              (bindings yes) and sim::kNameFamily (simulator yes)
//   subtree    the node the family owns; a family made only of columns of
//              another family's table starts at its first column
//   bindings, simulator   yes when the family has that layer's part, no when
//              the layer has nothing of it
//
// No include guard: the file is read once per expansion.
//         Name         FILE         subtree               bindings simulator
KAV_FAMILY(DeviceInfo,  device_info, "1",                  yes,     yes)
KAV_FAMILY(Wireless,    wireless,    "2.1.3",              yes,     yes)
KAV_FAMILY(Security,    security,    "2.1.3.3.1.1.1.27",   no,      yes)
KAV_FAMILY(Performance, performance, "2.1.3.3.1.1.1.100",  yes,     no)
KAV_FAMILY(Clients,     clients,     "2.1.3.3.4",          no,      yes)
KAV_FAMILY(Monitor,     monitor,     "2.1.3.3.5",          no,      yes)
KAV_FAMILY(MultiSsid,   multissid,   "2.1.3.3.10",         yes,     yes)
KAV_FAMILY(Schedule,    schedule,    "2.1.3.3.14",         yes,     yes)
KAV_FAMILY(Wds,         wds,         "2.1.3.3.16",         yes,     yes)
KAV_FAMILY(Intrusion,   intrusion,   "2.1.3.3.17",         no,      yes)
KAV_FAMILY(ApArray,     aparray,     "2.1.3.3.18",         yes,     yes)
KAV_FAMILY(Stations,    stations,    "2.1.3.3.20",         yes,     yes)
KAV_FAMILY(Statistics,  statistics,  "2.1.4",              yes,     yes)
KAV_FAMILY(Commands,    commands,    "2.1.5.1",            no,      yes)
KAV_FAMILY(Transfers,   transfers,   "2.1.5.2",            no,      yes)
KAV_FAMILY(Dhcp,        dhcp,        "2.1.6",              yes,     yes)
KAV_FAMILY(Vlan,        vlan,        "2.1.7",              yes,     yes)
KAV_FAMILY(Qos,         qos,         "2.1.8",              yes,     yes)
KAV_FAMILY(Admin,       admin,       "2.1.9",              no,      no)
KAV_FAMILY(Time,        time_config, "2.1.10",             no,      no)
KAV_FAMILY(Arp,         arp,         "2.1.11",             no,      no)
KAV_FAMILY(Log,         log,         "2.1.12",             yes,     yes)
KAV_FAMILY(Filter,      filter,      "2.1.13",             yes,     yes)
