// Records of the performance family: the radio parameters of a band in
// AP_PERFORMANCE, filled from and taken into a wireless handle's local copy.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// The record of the radio in row, band 1 or 2: every field but the
// reserved ones, which keep what the caller put there.
void fillPerformance(const LocalCopy& values, uint32_t row, int band, AP_PERFORMANCE* record);
// Checks every field first, then takes the record as changes of row;
// AP_E_ARGUMENT (and nothing changed) for a value outside its range, an
// 802.11 mode of the other band or a data rate the band does not have.
int takePerformance(LocalCopy& values, uint32_t row, int band, const AP_PERFORMANCE& record);

}  // namespace kav::aphelp
