#include "module/local_address.h"

#include <cstdio>

namespace kav::module {

int32_t FillInterfaceRecords(QxNetInterface* records) {
  static char texts[kListRoom][4][16];
  auto list = networkSource().interfaces();
  if (!records || !list || list->size() > kListRoom) return 0;
  for (size_t k = 0; k < list->size(); ++k) {
    const InterfaceEntry& e = (*list)[k];
    QxNetInterface& r = records[k];
    std::snprintf(texts[k][0], 16, "%s", e.address.c_str());
    std::snprintf(texts[k][1], 16, "0.0.0.0");
    std::snprintf(texts[k][2], 16, "0.0.0.0");
    std::snprintf(texts[k][3], 16, "%s", e.netmask.c_str());
    r.address = texts[k][0];
    r.second = texts[k][1];
    r.third = texts[k][2];
    r.netmask = texts[k][3];
    r.up = e.up;
    r.broadcast = e.broadcast;
    r.loopback = e.loopback;
    r.pointToPoint = e.pointToPoint;
    r.multicast = e.multicast;
  }
  return static_cast<int32_t>(list->size());
}

}  // namespace kav::module
