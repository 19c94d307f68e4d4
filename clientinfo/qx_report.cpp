/*
 * Builds the report text from the variables a request carried, naming each by its descriptor's
 * name or, without one, by its identifier text.
 */
#include "clientinfo/qx_report.h"

namespace kav::clientinfo {

std::string QxReport(bool set, const std::string& error, const CQxVarList& list, const std::vector<size_t>& sent,
                     std::time_t when) {
  std::string vars;
  for (size_t position : sent) {
    // A position past the end of the list is skipped, not read.
    if (position >= list.Count()) continue;
    const QxVariable& var = list[position];
    if (!vars.empty()) vars += ", ";
    vars += (var.desc && var.desc->name ? var.desc->name : var.OidText()) + std::string("=") + var.value;
  }
  char time[32] = "";
  std::tm local{};
  // If the time cannot be converted, [TIME] stays empty.
  if (localtime_r(&when, &local)) std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(set ? "Set: " : "Get: ") + error + " Request:" + vars + ". Receive at " + time + ".";
}

}  // namespace kav::clientinfo
