// Records of the WDS peer table (monitor kind 1): the peers and the head
// block with each band's channel and frequency.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// Every peer of the last read, in row order.
std::vector<AP_WDS_PEER> wdsPeers(const LocalCopy& values);
// Channels and frequency texts into the head block (count and buffer untouched).
void fillWdsHead(const LocalCopy& values, AP_WDS_PEER_QUERY* head);

}  // namespace kav::aphelp
