// The channel lists a device reports, as the template application checks a
// template's channel against them (template_engine.h).  The multi-device
// job and the host's preview of a template both read them here, so that
// the preview expects what the job then does.
#pragma once

#include "KAV7420apHelp.h"
#include "template/template_engine.h"

namespace kav::tmpl {

// The style group of a wireless handle that holds the radios' lists; read
// it (apStyleModify, then a get request) before taking the lists.
inline constexpr uint32_t kChannelListGroup = 1;

// From a wireless handle whose radio values have been read: the channels
// the 2.4 GHz radio allows as access point, and those of the 5 GHz radio,
// which also serve a device whose application type is 1 (the device
// reports the channels of its own application).  A band the device lacks
// gives an empty list.
ChannelLists ChannelListsOf(AP_HANDLE wirelessHandle);

}  // namespace kav::tmpl
