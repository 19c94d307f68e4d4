// Records of the log family: the e-mail notification record.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

void fillLogEmail(const LocalCopy& values, AP_LOG_EMAIL* record);
// Takes the record as changes (only what differs from what was read).
void takeLogEmail(LocalCopy& values, const AP_LOG_EMAIL& record);

}  // namespace kav::aphelp
