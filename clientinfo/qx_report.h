// The framework's report of one answered request, in its two formats:
//
//   "Get: [ERROR] Request:[VARLIST]. Receive at [TIME]."
//   "Set: [ERROR] Request:[VARLIST]. Receive at [TIME]."
//
// [ERROR] is the catalogue text of the outcome ("(DeVIRU++) Ok!" for a
// success), [VARLIST] the variables the request carried as "name=value"
// joined by ", " (the value texts the answer left, or those a set sent),
// [TIME] the local time the answer was taken, "YYYY-MM-DD HH:MM:SS".  Gets,
// get-nexts and walk steps report as "Get".  A completion finds the report
// in its result's further text; a session keeps the one of its last
// synchronous request.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "clientinfo/qx_var_list.h"

namespace kav::clientinfo {

// `sent` lists the positions in `list` of the variables the request carried.
std::string QxReport(bool set, const std::string& error, const CQxVarList& list, const std::vector<size_t>& sent,
                     std::time_t when);

}  // namespace kav::clientinfo
