// TEMPORARY stand-in until the wireless accessors land; returns empty lists.
#include <cstring>
#include <initializer_list>
#include "platform/aphelp/include/KAV7420apHelp.h"
extern "C" AP_EXPORT int apWirelessGetList(AP_HANDLE, int, char* a, char* b, char* c, char* d, int, int) {
  for (char* p : {a, b, c, d}) if (p) std::memset(p, 0, 256);
  return 0;
}
