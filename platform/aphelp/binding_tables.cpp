// Every binding table of the library, joined for the model check.  A new
// family's record file adds its tables here.
#include "platform/aphelp/binding.h"
#include "platform/aphelp/dhcp_records.h"
#include "platform/aphelp/vlan_records.h"
#include "platform/aphelp/records.h"
#include "platform/aphelp/wireless_records.h"
#include "platform/aphelp/statistics_records.h"
#include "platform/aphelp/station_records.h"
#include "platform/aphelp/log_records.h"
#include "platform/aphelp/qos_records.h"
#include "platform/aphelp/performance_records.h"
#include "platform/aphelp/schedule_records.h"
#include "platform/aphelp/wds_records.h"
#include "platform/aphelp/aparray_records.h"
#include "platform/aphelp/filter_records.h"
#include "platform/aphelp/multissid_records.h"

namespace kav::aphelp {

std::span<const BindingTable> bindingTables() {
  static const std::vector<BindingTable> all = [] {
    std::vector<BindingTable> v;
    for (const auto* family : {&recordTables(), &wirelessTables(), &dhcpTables(), &vlanTables(), &statisticsTables(),
                               &stationTables(), &logTables(),
                               &qosTables(),
                               &performanceTables(),
                               &scheduleTables(), &wdsTables(),
                               &apArrayTables(),
                               &filterTables(),
                               &multiSsidTables()})
      v.insert(v.end(), family->begin(), family->end());
    return v;
  }();
  return all;
}

}  // namespace kav::aphelp
