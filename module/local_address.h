// The module's use of the local address choice (platform/localaddr): the
// choice itself, and the interface records of the export that lists them.
#pragma once

#include <cstdint>

#include "KAV7420AP.h"
#include "platform/localaddr/local_address.h"

namespace kav::module {

using namespace kav::localaddr;

// Fills the export's array of 10; the count, 0 when the list cannot be had.
int32_t FillInterfaceRecords(QxNetInterface* records);

}  // namespace kav::module
