// The pages of the configuration window: the factory the frame calls for
// each entry of the page table.  Built pages open their feature handles on
// the session given; the others are placeholders.
//
// A page registers in two rows: its identifier constant and its row of the
// page table (shell/page_table.*: navigation entry and title), and its
// maker row in pages.cpp, both in identifier order.
//
// A settings page is a table of rows plus its own rules (the LAN page is
// the model):
//   - CDevicePage(kXxxPageId, parent): identifier and title from the page
//     table; SetHandle(apXxxOpen(session, 0)) in the constructor.
//   - Controls carry the object names their rows use; CFormGrid lays them
//     out as label + control rows in the page's column (shell/form_rows.h).
//   - CRecordBinder<AP_XXX> ties each name to a record field, in the order
//     the checks run, with its checks, message numbers and enabling rule;
//     value-set combo boxes bind by code (pages/wireless/value_sets.h).
//   - OnGetDone: CheckResult(apXxxGet(...)) then binder.Load(record).
//     Save: binder.Save(record) (nothing taken when a check fails), then
//     CheckResult(apXxxSet(...)), MarkChanged, WriteToDevice(true).
//   - Beyond the cycle: CallAsync for other library calls with a completion,
//     StartTimer/OnTimer for timed steps, OnListAction for Edit/Delete icon
//     clicks, ReadTablePair for {count, buffer} tables, HoldBusy for a page
//     the frame must wait for.
#pragma once

#include <QWidget>

#include "KAV7420apHelp.h"
#include "shell/page_table.h"

class CDevicePage;

namespace kav::pages {

CDevicePage* CreatePage(const PageInfo& info, AP_HANDLE session, QWidget* parent);

}  // namespace kav::pages
