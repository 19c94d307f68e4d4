// Calls queued for the event loop by code that lives in a loadable module.
// A queued call is an object whose code lies in the module; were the module
// unloaded before the loop ran it, the loop would later run or free code
// that is gone.  Every such call is queued on one anchor object of the
// module's own, and DropDeferredCalls() (run as the module unloads)
// discards the calls still waiting.
#pragma once

#include <functional>

namespace kav::win {

// Runs call later on the event loop, never inside the caller.
void Defer(std::function<void()> call);
// Discards every call still waiting.
void DropDeferredCalls();

}  // namespace kav::win
