// The device model, one table per family of features.  Each family file
// (device/families/<family>.cpp) holds the rows of its objects, the tables
// and nodes of its subtree, and its header the style-mask groups of its
// feature handle; a family registers in device/families/list.h, and
// model.cpp joins the families in the order of that list.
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

// A family's part of the model: its rows, and the tables and named nodes
// of the subtree it owns.
struct Family {
  const char* name;
  std::span<const ObjectDef> objects;
  std::span<const TableDef> tables = {};
  std::span<const NodeDef> nodes = {};
  std::span<const NotificationDef> notifications = {};
};

// Each family file defines one, kNameFamily as device/families/list.h names it.
#define KAV_FAMILY(Name, file, subtree, bindings, simulator) extern const Family k##Name##Family;
#include "device/families/list.h"
#undef KAV_FAMILY

// A family as the list registers it: where its subtree starts.
struct ListedFamily {
  const Family* family;
  const char* subtree;  // below kEnterpriseOid
};

// Every family in the order of the list (by subtree).
std::span<const ListedFamily> families();

}  // namespace kav::device
