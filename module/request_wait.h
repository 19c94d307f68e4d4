// A request of the device access library waited for on the host's thread
// while that thread goes on with its events: the call returns once the
// request has ended, as a synchronous one would, but the host's windows
// keep repainting and taking events meanwhile.
#pragma once

#include "KAV7420apHelp.h"

namespace kav::module {

// Sends handle's get request and waits for it; the request's status, or
// the error that kept it from being sent.  When the application ends every
// event loop (its window closed) the wait ends with AP_E_SEND and the
// request's answer, when it comes, finds the wait gone.
int getAndWait(AP_HANDLE handle);

}  // namespace kav::module
