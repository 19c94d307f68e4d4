// The device model, one table per family of features.  Each family file
// (device/families/<family>.cpp) holds the rows of its objects and its
// header the style-mask groups of its feature handle; model.cpp joins the
// tables in the order below.  A new family adds a file pair here and one
// line to kFamilies in model.cpp.
//
// Style-mask groups are per feature handle: the bits of two families never
// meet, because a mask is applied only to the objects of the handle's own
// feature.  Page masks (what a page passes to apStyleModify) are unions of
// a family's groups and are exported in the library's public header, where
// pages read them; the library checks at compile time that they agree.
#pragma once

#include <span>

#include "device/model.h"

namespace kav::device {

struct Family {
  const char* name;
  std::span<const ObjectDef> (*objects)();
};

std::span<const ObjectDef> deviceInfoObjects();
std::span<const ObjectDef> wirelessObjects();
std::span<const ObjectDef> securityObjects();
std::span<const ObjectDef> filterObjects();
std::span<const ObjectDef> statisticsObjects();
std::span<const ObjectDef> clientObjects();
std::span<const ObjectDef> monitorObjects();
std::span<const ObjectDef> commandObjects();
std::span<const ObjectDef> transferObjects();
std::span<const ObjectDef> adminObjects();
std::span<const ObjectDef> timeObjects();
std::span<const ObjectDef> arpObjects();
std::span<const ObjectDef> dhcpObjects();
std::span<const ObjectDef> vlanObjects();
std::span<const ObjectDef> stationObjects();
std::span<const ObjectDef> logObjects();
std::span<const ObjectDef> qosObjects();
std::span<const ObjectDef> performanceObjects();
std::span<const ObjectDef> scheduleObjects();
std::span<const ObjectDef> wdsObjects();
std::span<const ObjectDef> intrusionObjects();
std::span<const ObjectDef> apArrayObjects();
std::span<const ObjectDef> multiSsidObjects();

// Every family in model order.
std::span<const Family> families();

}  // namespace kav::device
