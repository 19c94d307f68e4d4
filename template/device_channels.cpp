#include "template/device_channels.h"

#include <cstring>

namespace kav::tmpl {

ChannelLists ChannelListsOf(AP_HANDLE wirelessHandle) {
  // List A of each band: the channels of access point, client and repeater
  // modes.  The application checks a channel only in access point mode, so
  // the WDS list (list B) is not the one to check against.
  char band24[256] = {}, band5[256] = {};
  apWirelessGetList(wirelessHandle, 1, band24, nullptr, nullptr, nullptr, 0, 0);
  apWirelessGetList(wirelessHandle, 2, band5, nullptr, nullptr, nullptr, 0, 0);
  ChannelLists lists;
  lists.band24.assign(band24, strnlen(band24, sizeof band24));
  lists.band5.assign(band5, strnlen(band5, sizeof band5));
  lists.band5Type1 = lists.band5;
  return lists;
}

}  // namespace kav::tmpl
