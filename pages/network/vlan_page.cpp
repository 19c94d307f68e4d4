/*
 * Builds and runs the VLAN page: an on/off status with a mode label and Save, and four tabs
 * holding the VLAN list, a read-only port view, an add/edit form with per-port membership grids,
 * and the PVID settings. Each showing sets opCode_ to read the parameters, the list and the PVIDs,
 * and OnGetDone ends in OnStatusChanged, which enables editing only while VLAN is on and the mode
 * reads Static. Each Save path writes the status through WriteStatus, then its own change, then
 * Write; OnSetDone picks what to re-read from opCode_. Ports are indexed as in kPortNames
 * everywhere, and the four hidden SSID and four hidden WDS ports keep their buttons, boxes and
 * array slots.
 */
#include "pages/network/vlan_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <memory>

#include "shell/page_widgets.h"
#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/form_rows.h"
#include "shell/icon_list_ctrl.h"
#include "shell/message_catalogue.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/table_pair.h"
#include "shell/text_checks.h"

// Port index 0-1 is wired, 2-9 is Primary and S-1..S-7, 10-17 is W-1..W-8; portGroups_, pvidBoxes_
// and the PVID arrays all use these indices.
const std::array<const char*, CVlanPage::kPorts> CVlanPage::kPortNames = {
    "Mgmt", "LAN", "Primary", "S-1", "S-2", "S-3", "S-4", "S-5", "S-6",
    "S-7",  "W-1", "W-2",     "W-3", "W-4", "W-5", "W-6", "W-7", "W-8"};

namespace {

// Index of "Primary", the first of the eight SSID ports; kFirstWds is that of "W-1". Both also
// serve as offsets into the PVID arrays.
constexpr int kFirstSsid = 2;
constexpr int kFirstWds = 10;
// Catalogue number of the invalid-characters text, also passed as the message box's id.
constexpr int kMsgInvalidChars = 61451;
constexpr const char* kPvidRange = "The PVID value range is 1~4094.";

// Hidden ports: the last four of the SSID and of the WDS ports.
bool Hidden(int port) { return (port >= 6 && port < 10) || port >= 14; }

// A number in 1..4094, else -1.
int Vid(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok && v >= 1 && v <= 4094 ? v : -1;
}

}  // namespace

// BindRows and SetPortValues run only after every grid and box exists, because both walk
// portGroups_ and pvidBoxes_.
CVlanPage::CVlanPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kVlanPageId, parent),
      statusDisable_(Named<QRadioButton>(this, "statusDisable")),
      statusEnable_(Named<QRadioButton>(this, "statusEnable")),
      modeText_(Named<QLabel>(this, "modeText")),
      save_(Named<QPushButton>(this, "save")),
      tabs_(Named<QTabWidget>(this, "tabs")),
      entry_(this),
      pvid_(this) {
  statusDisable_->setText(QStringLiteral("Disable"));
  statusEnable_->setText(QStringLiteral("Enable"));
  save_->setText(QStringLiteral("Save"));
  QWidget* body = PageBody(this);
  auto* column = new QVBoxLayout(body);
  {
    auto* top = new QWidget;
    CFormGrid rows(top);
    rows.Row(QStringLiteral("VLAN Status"), {statusDisable_, statusEnable_});
    rows.Row(QStringLiteral("VLAN Mode :"), modeText_, 260);
    rows.Field(save_, 90);
    column->addWidget(top);
  }
  tabs_->setMinimumSize(680, 470);
  column->addWidget(tabs_);

  // ---- VLAN List ----
  vlanList_ = Named<CIconListCtrl>(nullptr, "vlanList");
  const struct {
    const char* text;
    int width;
  } kColumns[] = {{"VID", 40}, {"VLAN Name", 70}, {"Untag VLAN Ports", 220}, {"Tag VLAN Ports", 220},
                  {"Edit", 65}, {"Delete", 65}};
  // Edit and Delete cells carry icons; a click on them reaches OnListAction.
  for (int i = 0; i < 6; ++i) vlanList_->InsertColumn(i, QString::fromLatin1(kColumns[i].text), kColumns[i].width);
  vlanList_->SetActionColumns(kEditColumn, kDeleteColumn);
  vlanList_->SetRowHeight(70);
  tabs_->addTab(vlanList_, QStringLiteral("VLAN List"));

  // ---- PORT List ----
  portList_ = Named<CGridListCtrl>(nullptr, "portList");
  portList_->InsertColumn(0, QStringLiteral("Port Name"), 80);
  portList_->InsertColumn(1, QStringLiteral("Tag VID"), 80);
  portList_->InsertColumn(2, QStringLiteral("Untag VID"), 140);
  portList_->InsertColumn(3, QStringLiteral("PVID"), 120);
  tabs_->addTab(portList_, QStringLiteral("PORT List"));

  // ---- Add/Edit VLAN ----
  addTab_ = new QWidget;
  vid_ = Named<QLineEdit>(addTab_, "vid");
  name_ = Named<QLineEdit>(addTab_, "vlanName");
  name_->setMaxLength(32);
  addSave_ = Named<QPushButton>(addTab_, "addSave");
  addSave_->setText(QStringLiteral("Save"));
  {
    auto* tabColumn = new QVBoxLayout(addTab_);
    auto* form = new QWidget;
    CFormGrid rows(form);
    rows.Row(QStringLiteral("VLAN ID (VID) "), vid_, 100);
    rows.Row(QStringLiteral("VLAN Name"), {name_, addSave_});
    name_->setMinimumWidth(180);
    tabColumn->addWidget(form);
    // One grid per port group: a column per port, rows Untag, Tag, Not Member
    // with an "ALL" button each (for the eight-port grids).
    const struct {
      const char* caption;
      int first, count;
    } kGrids[] = {{"Port", 0, 2}, {"MultiSSID Port", kFirstSsid, 8}, {"WDS Port", kFirstWds, 8}};
    for (const auto& g : kGrids) {
      auto* box = new QGroupBox(QString::fromLatin1(g.caption), addTab_);
      tabColumn->addWidget(box);
      auto* grid = new QGridLayout(box);
      const char* kRows[] = {"Untag", "Tag", "Not Member"};
      for (int r = 0; r < 3; ++r) grid->addWidget(new QLabel(QString::fromLatin1(kRows[r])), r + 1, 0);
      for (int i = 0; i < g.count; ++i) {
        const int port = g.first + i;
        auto* label = new QLabel(QString::fromLatin1(kPortNames[port]));
        grid->addWidget(label, 0, i + 1);
        // One exclusive group per port, with ids 0 Untag, 1 Tag, 2 Not Member; these ids are the
        // values PortValues returns and SetPortValues takes.
        auto* group = new QButtonGroup(this);
        for (int r = 0; r < 3; ++r) {
          auto* b = Named<QRadioButton>(box, QStringLiteral("port_%1_%2").arg(port).arg(r));
          group->addButton(b, r);
          grid->addWidget(b, r + 1, i + 1);
          // SSID ports are untagged members or none.
          if (g.first == kFirstSsid && r == 1) b->setProperty("alwaysOff", true);
          // A hidden port keeps its buttons in the group, so its checked state is still read and
          // saved.
          b->setVisible(!Hidden(port));
        }
        label->setVisible(!Hidden(port));
        portGroups_[static_cast<size_t>(port)] = group;
      }
      if (g.count == 8) {
        for (int r = 0; r < 3; ++r) {
          auto* all = Named<QPushButton>(box, QStringLiteral("all_%1_%2").arg(g.first).arg(r));
          all->setText(QStringLiteral("ALL"));
          if (g.first == kFirstSsid && r == 1) all->setProperty("alwaysOff", true);
          grid->addWidget(all, r + 1, 9);
          allButtons_.push_back(all);
          // Checks row r for all eight ports of the grid, hidden ones included.
          connect(all, &QPushButton::clicked, this, [this, g, r] {
            for (int i = 0; i < 8; ++i) portGroups_[static_cast<size_t>(g.first + i)]->button(r)->setChecked(true);
          });
        }
      }
    }
    tabColumn->addStretch(1);
  }
  tabs_->addTab(addTab_, QStringLiteral("Add/Edit VLAN"));

  // ---- PVID Setting ----
  pvidTab_ = new QWidget;
  autoDisable_ = Named<QRadioButton>(pvidTab_, "autoDisable");
  autoEnable_ = Named<QRadioButton>(pvidTab_, "autoEnable");
  pvidSave_ = Named<QPushButton>(pvidTab_, "pvidSave");
  {
    autoDisable_->setText(QStringLiteral("Disable"));
    autoEnable_->setText(QStringLiteral("Enable"));
    pvidSave_->setText(QStringLiteral("Save"));
    auto* tabColumn = new QVBoxLayout(pvidTab_);
    auto* form = new QWidget;
    CFormGrid rows(form);
    rows.Row(QStringLiteral("PVID Auto Assign Status"), {autoDisable_, autoEnable_, pvidSave_});
    tabColumn->addWidget(form);
    auto* group = new QButtonGroup(this);
    group->addButton(autoDisable_, 0);
    group->addButton(autoEnable_, 1);
    const struct {
      const char* caption;
      int first, count;
    } kRows[] = {{"PVID", 0, 2}, {"MultiSSID Port", kFirstSsid, 8}, {"WDS Port", kFirstWds, 8}};
    for (const auto& row : kRows) {
      auto* box = new QGroupBox(QString::fromLatin1(row.caption), pvidTab_);
      tabColumn->addWidget(box);
      auto* grid = new QGridLayout(box);
      for (int i = 0; i < row.count; ++i) {
        const int port = row.first + i;
        auto* label = new QLabel(QString::fromLatin1(kPortNames[port]));
        auto* edit = Named<QLineEdit>(box, QStringLiteral("pvid_%1").arg(port));
        // Four digits allow up to 9999; Vid still enforces 1..4094 on save.
        edit->setMaxLength(4);
        grid->addWidget(label, 0, i);
        grid->addWidget(edit, 1, i);
        label->setVisible(!Hidden(port));
        edit->setVisible(!Hidden(port));
        pvidBoxes_[static_cast<size_t>(port)] = edit;
      }
    }
    tabColumn->addStretch(1);
  }
  tabs_->addTab(pvidTab_, QStringLiteral("PVID Setting"));

  auto* statusGroup = new QButtonGroup(this);
  statusGroup->addButton(statusDisable_, 0);
  statusGroup->addButton(statusEnable_, 1);
  // The page starts with VLAN and auto-assign both off until a read sets them.
  statusDisable_->setChecked(true);
  autoDisable_->setChecked(true);
  connect(statusDisable_, &QRadioButton::clicked, this, &CVlanPage::OnStatusChanged);
  connect(statusEnable_, &QRadioButton::clicked, this, &CVlanPage::OnStatusChanged);
  // Switching auto-assign re-runs OnStatusChanged, which enables the PVID boxes only while
  // auto-assign is off.
  connect(autoDisable_, &QRadioButton::clicked, this, [this] { OnStatusChanged(); });
  connect(autoEnable_, &QRadioButton::clicked, this, [this] { OnStatusChanged(); });
  connect(save_, &QPushButton::clicked, this, &CVlanPage::OnSave);
  connect(addSave_, &QPushButton::clicked, this, &CVlanPage::OnAddSave);
  connect(pvidSave_, &QPushButton::clicked, this, &CVlanPage::OnPvidSave);
  // The port view is fetched anew each time its tab is selected.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) RefreshPorts();
  });

  // Taller than the view: the page scrolls to the tabs' lower edge.
  FitBody(body, ScrollManager());
  BindRows();

  // The VLAN handle serves reads and writes; the monitor handle only serves the port view.
  SetHandle(apAdvVlanOpen(session, 0));
  monitor_ = apSysMonitorOpen(session, kPortMonitorKind, 0);
  SetSecondHandle(monitor_);
  // An empty array is all zeros, which checks Untag on every port.
  SetPortValues({});
}

// ---- port texts ----

namespace {

// Whether text[from, to) names a port that the page shows.
bool NamesShownPort(const QString& text, qsizetype from, qsizetype to) {
  // The ten ports the page shows; a stretch counts as naming one if any of these names appears
  // anywhere in it.
  static const char* const kShown[] = {"Mgmt", "LAN", "Primary", "S-1", "S-2", "S-3", "W-1", "W-2", "W-3", "W-4"};
  const QStringView stretch = QStringView(text).mid(from, to - from);
  return std::any_of(std::begin(kShown), std::end(kShown),
                     [&](const char* name) { return stretch.contains(QLatin1String(name)); });
}

}  // namespace

// Wraps a device port text for a list cell and removes the hidden ports. With all eighteen ports,
// "…S-3, S-4, …, W-2, W-3, …, W-8" breaks after S-3 and after W-2, then loses "S-4, S-5, S-6,
// S-7," and ", W-5, W-6, W-7, W-8", leaving "…S-3,\r\n W-1, W-2,\r\nW-3, W-4".
QString CVlanPage::ListText(const QString& ports) {
  QString text;
  int commas = 0;
  for (int i = 0; i < ports.size(); ++i) {
    text += ports[i];
    // A line break follows every sixth comma counted over the whole text.
    if (ports[i] == QLatin1Char(',') && ++commas % 6 == 0) {
      text += QStringLiteral("\r\n");
      // One space after that comma is dropped so the next line does not start with it.
      if (i + 1 < ports.size() && ports[i + 1] == QLatin1Char(' ')) ++i;
    }
  }
  // The hidden ports are cut out as two stretches, each only when no shown
  // port stands in it (the device's text need not be in port order).
  const qsizetype s4 = text.indexOf(QStringLiteral("S-4"));
  const qsizetype s7 = text.indexOf(QStringLiteral("S-7"));
  // Cut only when S-4 is not the very first character and S-7 comes after it; the cut ends after
  // the comma following S-7, or right after S-7 when no comma follows.
  if (s4 > 0 && s7 >= s4) {
    const qsizetype comma = text.indexOf(QLatin1Char(','), s7);
    const qsizetype end = comma < 0 ? s7 + 3 : comma + 1;
    if (!NamesShownPort(text, s4, end)) text.remove(s4, end - s4);
  }
  const qsizetype w5 = text.indexOf(QStringLiteral("W-5"));
  const qsizetype w8 = text.indexOf(QStringLiteral("W-8"));
  if (w5 > 0 && w8 >= w5) {
    // From the separator right before W-5, a line break included, to the
    // end of W-8: the port before W-5 stays whole, wherever its line ends.
    qsizetype start = w5;
    while (start > 0 && (text[start - 1] == QLatin1Char(' ') || text[start - 1] == QLatin1Char('\r') ||
                         text[start - 1] == QLatin1Char('\n')))
      --start;
    if (start > 0 && text[start - 1] == QLatin1Char(',')) --start;
    // The cut ends right after the three characters of "W-8".
    if (!NamesShownPort(text, start, w8 + 3)) text.remove(start, w8 + 3 - start);
  }
  return text;
}

// Untagged wins over tagged and absence gives 2; names are compared whole after trimming. Untagged
// "Mgmt, LAN" with tagged "LAN, W-1" gives Mgmt 0, LAN 0, W-1 1 and 2 for the rest.
std::array<int, CVlanPage::kPorts> CVlanPage::PortValuesOf(const QString& untagged, const QString& tagged) {
  std::array<int, kPorts> values{};
  const QStringList u = untagged.split(QLatin1Char(','), Qt::SkipEmptyParts);
  const QStringList t = tagged.split(QLatin1Char(','), Qt::SkipEmptyParts);
  auto has = [](const QStringList& list, const char* name) {
    for (const QString& s : list)
      if (s.trimmed() == QLatin1String(name)) return true;
    return false;
  };
  for (int p = 0; p < kPorts; ++p)
    values[static_cast<size_t>(p)] = has(u, kPortNames[static_cast<size_t>(p)]) ? 0
                                     : has(t, kPortNames[static_cast<size_t>(p)]) ? 1
                                                                                  : 2;
  return values;
}

std::array<int, CVlanPage::kPorts> CVlanPage::PortValues() const {
  std::array<int, kPorts> v{};
  // A group with nothing checked reports -1, counted here as 0 (Untag).
  for (size_t p = 0; p < kPorts; ++p) v[p] = std::max(0, portGroups_[p]->checkedId());
  return v;
}

void CVlanPage::SetPortValues(const std::array<int, kPorts>& values) {
  for (size_t p = 0; p < kPorts; ++p) {
    // Values outside 0..2 check Not Member.
    const int v = values[p] >= 0 && values[p] <= 2 ? values[p] : 2;
    portGroups_[p]->button(v)->setChecked(true);
  }
}

// ---- reading ----

bool CVlanPage::ReadOnShow() {
  // The access-point mode warning may show again once per showing.
  apWarned_ = false;
  // 7 = 1 | 2 | 4: parameters, list and PVIDs, the bits OnGetDone tests.
  opCode_ = 7;
  editedRow_ = kNoRow;
  tabs_->setCurrentIndex(0);
  // The handle's VLAN groups are set with 0 here; Write sets them with 1 before each write.
  if (Handle()) CheckResult(apStyleModify(Handle(), AP_MASK_VLAN, 0));
  BeginLongOperation(500);
  return true;
}

void CVlanPage::OnGetDone() {
  // Bit 1: status, mode and the relation texts that OnStatusChanged and WriteStatus test.
  if (opCode_ & 1) {
    int32_t status = 0, mode = 0;
    if (!CheckResult(apAdvVlanVlanGetParameter(Handle(), &status, &mode))) return;
    (status ? statusEnable_ : statusDisable_)->setChecked(true);
    static const char* const kModes[] = {"Static", "Dynamic", "Dynamic(2.4G),Static(5G)", "Dynamic(2.4G),Dynamic(5G)"};
    // A mode outside 0..3 leaves the label as it was, but modeIndex_ still takes it, and OnSave
    // tests that value.
    if (mode >= 0 && mode <= 3) modeText_->setText(QString::fromLatin1(kModes[mode]));
    modeIndex_ = mode;
    auto relation = std::make_unique<AP_VLAN_RELATION>();
    // Any failed read returns early and skips OnStatusChanged.
    if (!CheckResult(apAdvVlanGetRelationParam(Handle(), relation.get()))) return;
    apMode_ = FieldText(relation->apMode);
    limitAdmin_ = FieldText(relation->limitAdmin);
  }
  if (opCode_ & 2) {
    std::vector<AP_VLAN_ENTRY> entries;
    if (!CheckResult(ReadTablePair(entries, [&](AP_TABLE_PAIR* pair) { return apAdvVlanGetVlanList(Handle(), pair); })))
      return;
    // Bit 2 refills the list; bit 4 then refills the PVIDs.
    FillList(entries);
  }
  if (opCode_ & 4) FillPvids();
  OnStatusChanged();
}

void CVlanPage::FillList(const std::vector<AP_VLAN_ENTRY>& entries) {
  vlanList_->DeleteAllRows();
  // rowPorts_ keeps the device's full texts in row order, so Edit can load ports that ListText
  // removed from the cells.
  rowPorts_.clear();
  for (const AP_VLAN_ENTRY& e : entries) {
    const QString untagged = FieldText(e.untagged), tagged = FieldText(e.tagged);
    const int row = vlanList_->InsertRow(vlanList_->rowCount(), QString::number(e.vid));
    vlanList_->SetCellText(row, 1, FieldText(e.name));
    vlanList_->SetCellText(row, 2, ListText(untagged));
    vlanList_->SetCellText(row, 3, ListText(tagged));
    vlanList_->SetCellImage(row, kEditColumn, ActionIcon(kIconEdit));
    vlanList_->SetCellImage(row, kDeleteColumn, ActionIcon(kIconDelete));
    rowPorts_.emplace_back(untagged, tagged);
  }
}

void CVlanPage::FillPvids() {
  // Each band reads into one 18-slot array laid out by port index: wired at 0-1, SSID at 2-9, WDS
  // at 10-17. A failed band returns before the boxes are loaded.
  for (int band = 1; band <= 2; ++band) {
    auto& a = pvids_[static_cast<size_t>(band - 1)];
    AP_VLAN_PVID d{};
    d.wiredCount = 2;
    d.wired = a.data();
    d.ssidCount = 8;
    d.ssid = a.data() + kFirstSsid;
    d.wdsCount = 8;
    d.wds = a.data() + kFirstWds;
    if (!CheckResult(apAdvVlanGetPVID(Handle(), band, &d))) return;
    // The auto-assign radios follow band 2 only.
    if (band == 2) (d.autoAssign ? autoEnable_ : autoDisable_)->setChecked(true);
  }
  auto form = std::make_unique<CPvidForm>();
  // Only band 1's values reach the PVID boxes.
  std::copy(pvids_[0].begin(), pvids_[0].end(), form->pvid);
  pvid_.Load(*form);
}

// The rows of the Add/Edit and PVID tabs in the order their Saves check
// them; every failure is a "Warning" box of its own.
void CVlanPage::BindRows() {
  // A name with characters outside seven-bit is rejected first, with its catalogue text.
  entry_.CheckOnly("vlanName").Check([this](CDataExchange& dx, const QString& name) {
    if (IsSevenBit(name)) return true;
    CShellUi::Current().Message(this, CatalogueText(kMsgInvalidChars), QStringLiteral("Warning"), QMessageBox::Warning,
                                kMsgInvalidChars, QMessageBox::Ok);
    dx.FailShown();
    return false;
  });
  // A VID out of range takes the focus; a new VLAN's VID must be new.
  entry_
      .Custom({vid_},
              [this](CDataExchange& dx, AP_VLAN_ENTRY& entry, QString& text) {
                dx.SetCurrent(vid_);
                if (dx.IsLoading()) {
                  vid_->setText(QString::number(entry.vid));
                  return;
                }
                text = vid_->text().trimmed();
                // An out-of-range or non-numeric VID is stored as -1, and the check below then
                // rejects it.
                entry.vid = Vid(text);
              })
      .Check([this](CDataExchange& dx, const QString& vid) {
        if (Vid(vid) >= 0) return true;
        dx.FailWarning(QStringLiteral("The VID value range is 1~4094."));
        vid_->setFocus();
        return false;
      })
      .WarnInPlace(
          [this](const QString& vid) {
            // Duplicate VIDs are refused only for a new entry; the trimmed text is compared with
            // each row's VID cell.
            if (editedRow_ != kNoRow) return true;
            for (int r = 0; r < vlanList_->rowCount(); ++r)
              if (vlanList_->CellText(r, 0) == vid) return false;
            return true;
          },
          QStringLiteral("There is an existent entry with the same VID.\nPlease change the VID."));
  entry_.Text("vlanName", &AP_VLAN_ENTRY::name)
      .WarnInPlace([](const QString& name) { return !name.isEmpty(); },
                   QStringLiteral("The VLAN Name field can't be blank!"))
      .WarnInPlace([](const QString& name) { return !name.startsWith(QLatin1Char(' ')); },
                   QStringLiteral("The first character can't be blank!"));
  // The port grids as the two texts of member names joined by ", ".
  std::vector<QWidget*> buttons;
  // Every button of all eighteen groups, so the port rows load and save as one field.
  for (QButtonGroup* group : portGroups_)
    for (QAbstractButton* b : group->buttons()) buttons.push_back(b);
  entry_.Custom(buttons, [this](CDataExchange& dx, AP_VLAN_ENTRY& entry, QString& text) {
    if (dx.IsLoading()) {
      SetPortValues(PortValuesOf(FieldText(entry.untagged), FieldText(entry.tagged)));
      return;
    }
    // Saving lists each port by name under its checked row and joins the names with ", "; Not
    // Member ports appear in neither text.
    const auto values = PortValues();
    QStringList untagged, tagged;
    for (size_t p = 0; p < kPorts; ++p) {
      if (values[p] == 0) untagged << QString::fromLatin1(kPortNames[p]);
      if (values[p] == 1) tagged << QString::fromLatin1(kPortNames[p]);
    }
    SetField(entry.untagged, untagged.join(QStringLiteral(", ")));
    SetField(entry.tagged, tagged.join(QStringLiteral(", ")));
  });

  // Every PVID box, shown or hidden.
  for (size_t p = 0; p < kPorts; ++p) {
    // Hidden boxes are checked too, so a hidden box out of range also stops a PVID Save.
    QLineEdit* box = pvidBoxes_[p];
    pvid_
        .Custom({box},
                [box, p](CDataExchange& dx, CPvidForm& form, QString& text) {
                  dx.SetCurrent(box);
                  if (dx.IsLoading()) {
                    box->setText(QString::number(form.pvid[p]));
                    return;
                  }
                  text = box->text();
                  form.pvid[p] = Vid(text);
                })
        .WarnInPlace([](const QString& pvid) { return Vid(pvid) >= 0; }, QString::fromLatin1(kPvidRange));
  }
}

// ---- rules ----

bool CVlanPage::StaticMode() const {
  // Editing is allowed only while the mode label reads exactly one of these two texts.
  return modeText_->text() == QLatin1String("Static") || modeText_->text() == QLatin1String("Static(2.4G),Static(5G)");
}

// Always returns false, so callers can return its result as a failed check.
bool CVlanPage::Warn(const QString& text) {
  CShellUi::Current().Message(this, text, QStringLiteral("Warning"), QMessageBox::Warning, 0, QMessageBox::Ok);
  return false;
}

void CVlanPage::OnStatusChanged() {
  const bool enabled = statusEnable_->isChecked();
  if (enabled) {
    // Only warns; WriteStatus makes the change on the next write.
    if (limitAdmin_ == QLatin1String("vlanID") || limitAdmin_ == QLatin1String("both"))
      Warn(QStringLiteral("If VLAN Status enable, Limit Administrator Status will be disable!"));
    // The access-point mode warning shows at most once until ReadOnShow clears apWarned_.
    if ((apMode_ == QLatin1String("Wireless Client") || apMode_ == QLatin1String("WDS")) && !apWarned_) {
      Warn(QStringLiteral("If you enable VLAN, AP Mode will be set to 'Access Point'!"));
      apWarned_ = true;
    }
  }
  const bool editable = enabled && StaticMode();
  // With no row being edited, the add form is reset to blanks and all-Untag on every call.
  if (editedRow_ == kNoRow) {
    vid_->clear();
    name_->clear();
    SetPortValues({});
  }
  // The VID cannot change while an existing row is edited.
  vid_->setEnabled(editable && editedRow_ == kNoRow);
  name_->setEnabled(editable);
  addSave_->setEnabled(editable);
  for (auto* group : portGroups_)
    for (auto* b : group->buttons()) b->setEnabled(editable && !b->property("alwaysOff").toBool());
  for (auto* b : allButtons_) b->setEnabled(editable && !b->property("alwaysOff").toBool());
  autoDisable_->setEnabled(editable);
  autoEnable_->setEnabled(editable);
  pvidSave_->setEnabled(editable);
  for (auto* box : pvidBoxes_) box->setEnabled(editable && autoDisable_->isChecked());
}

// ---- writing ----

void CVlanPage::Write() {
  // A re-read may have narrowed the handle's groups; the write covers them all.
  CheckResult(apStyleModify(Handle(), AP_MASK_VLAN, 1));
  // Re-widens the handle to all VLAN groups before writing, which ReadOnShow and OnSetDone narrow.
  WriteToDevice(true);
}

void CVlanPage::WriteStatus() {
  const int status = statusEnable_->isChecked() ? 1 : 0;
  // The status goes first; a failure stops before the relation change.
  if (!CheckResult(apAdvVlanVlanSetParameter(Handle(), status, 0))) return;
  if (!status) return;
  QString limit;
  // "vlanID" becomes "disable" and "both" becomes "ipaddress"; any other value writes no relation.
  if (limitAdmin_ == QLatin1String("vlanID")) limit = QStringLiteral("disable");
  if (limitAdmin_ == QLatin1String("both")) limit = QStringLiteral("ipaddress");
  if (limit.isEmpty()) return;
  auto relation = std::make_unique<AP_VLAN_RELATION>();
  SetField(relation->limitAdmin, limit);
  // limitAdmin_ changes only after a successful write, so the warning does not repeat afterwards.
  if (CheckResult(apAdvVlanSetRelationParam(Handle(), relation.get()))) limitAdmin_ = limit;
}

void CVlanPage::OnSave() {
  // Modes 1 and 2 turn the status radio back to Disable and write nothing.
  if (modeIndex_ == 1 || modeIndex_ == 2) {
    Warn(QStringLiteral("VLAN doesn't take effect if one vlan mode is Static the other one is Dynamic!"));
    statusDisable_->setChecked(true);
    return;
  }
  // opCode_ is left as it stands, so OnSetDone takes its last branch and calls OnGetDone with that
  // value.
  WriteStatus();
  Write();
}

void CVlanPage::OnListAction(CGridListCtrl* list, int column, int row) {
  // Clicks from another list, or on a row outside the list, are ignored.
  if ((list && list != vlanList_) || row < 0 || row >= vlanList_->rowCount()) return;
  if (column == kEditColumn) {
    // The ports from the device's texts, not the shortened ones of the list.
    auto entry = std::make_unique<AP_VLAN_ENTRY>();
    // The VID and name come from the list cells, the ports from rowPorts_.
    entry->vid = vlanList_->CellText(row, 0).toInt();
    SetField(entry->name, vlanList_->CellText(row, 1));
    const auto& ports = rowPorts_[static_cast<size_t>(row)];
    SetField(entry->untagged, ports.first);
    SetField(entry->tagged, ports.second);
    // Setting editedRow_ before OnStatusChanged keeps the loaded form from being cleared and the
    // VID box disabled.
    editedRow_ = row;
    entry_.Load(*entry);
    statusEnable_->setChecked(true);
    OnStatusChanged();
    tabs_->setCurrentIndex(2);
    return;
  }
  // Delete works only while the status shows Enable, and only after the user confirms.
  if (column != kDeleteColumn || statusDisable_->isChecked()) return;
  const QString text = QStringLiteral("Are you sure that you want to delete %1 ?").arg(vlanList_->CellText(row, 1));
  if (CShellUi::Current().Message(this, text, QString::fromLatin1(kModuleTitle), QMessageBox::Question, 0,
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // 10 = 2 | 8, so OnSetDone narrows to the list and re-reads it.
  opCode_ = 10;
  // The device is given the list row index, not the VID.
  if (!CheckResult(apAdvVlanDelVlan(Handle(), row))) return;
  Write();
}

void CVlanPage::OnAddSave() {
  // With VLAN off, this Save only writes the disabled status.
  if (statusDisable_->isChecked()) {
    if (CheckResult(apAdvVlanVlanSetParameter(Handle(), 0, 0))) Write();
    return;
  }
  const bool isNew = editedRow_ == kNoRow;
  auto entry = std::make_unique<AP_VLAN_ENTRY>();
  const bool passed = entry_.Save(*entry, [&](CDataExchange& dx, const AP_VLAN_ENTRY&) {
    // Eighteen rows is the limit for a new VLAN; an edited entry passes.
    if (isNew && vlanList_->rowCount() >= 18) dx.FailWarning(QStringLiteral("Maximum Number of VLAN list is 18!"));
  });
  if (!passed) return;
  // Disabled until OnSetDone or a failed add.
  addSave_->setEnabled(false);
  // kNoRow marks a new entry; an edit carries its list row.
  entry->row = editedRow_;
  editedRow_ = kNoRow;
  // Bit 2 alone makes OnSetDone refill the list from the handle through OnGetDone.
  opCode_ = 2;
  WriteStatus();
  if (!CheckResult(apAdvVlanAddVlan(Handle(), *entry))) {
    addSave_->setEnabled(true);
    return;
  }
  ShowStatus(QStringLiteral("Setting..."));
  BeginLongOperation(500);
  Write();
}

void CVlanPage::OnPvidSave() {
  if (statusDisable_->isChecked()) {
    if (CheckResult(apAdvVlanVlanSetParameter(Handle(), 0, 0))) Write();
    return;
  }
  // Auto-assign writes only the flag, with band 0, and waits longer, 2500, for the device.
  if (autoEnable_->isChecked()) {
    opCode_ = 4;
    WriteStatus();
    AP_VLAN_PVID d{};
    d.autoAssign = 1;
    if (!CheckResult(apAdvVlanSetPVID(Handle(), 0, d))) return;
    ShowStatus(QStringLiteral("Setting..."));
    BeginLongOperation(2500);
    Write();
    return;
  }
  auto form = std::make_unique<CPvidForm>();
  // All eighteen boxes must pass the range check before anything is written.
  if (!pvid_.Save(*form)) return;
  WriteStatus();
  AP_VLAN_PVID d{};
  d.wiredCount = 2;
  d.wired = form->pvid;
  d.ssidCount = 8;
  d.ssid = form->pvid + kFirstSsid;
  d.wdsCount = 8;
  d.wds = form->pvid + kFirstWds;
  // Manual values go out as band 1 and leave opCode_ as it stands.
  if (!CheckResult(apAdvVlanSetPVID(Handle(), 1, d))) return;
  ShowStatus(QStringLiteral("Setting..."));
  BeginLongOperation(500);
  Write();
}

void CVlanPage::OnSetDone(intptr_t) {
  addSave_->setEnabled(true);
  tabs_->setCurrentIndex(0);
  // After an auto-assign the PVIDs are re-read with the handle narrowed to them; after a delete,
  // the list likewise.
  if (opCode_ == 4) {
    CheckResult(apStyleModify(Handle(), AP_MASK_VLAN_PVID, 0));
    ReadFromDevice(true);
  } else if (opCode_ == 10) {
    CheckResult(apStyleModify(Handle(), AP_MASK_VLAN_LIST, 0));
    BeginLongOperation(500);
    ReadFromDevice(true);
  } else {
    // Other writes redraw through OnGetDone with the bits of opCode_.
    OnGetDone();
  }
}

// ---- port view ----

void CVlanPage::RefreshPorts() {
  portList_->DeleteAllRows();
  // With no monitor handle the port view stays empty.
  if (!monitor_) return;
  const int rc = CallAsync(
      [this](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor_, 3, cb, ctx, AP_MODE_ASYNC); },
      [this](const CCompletion& done) {
        // A failed refresh leaves the cleared list empty.
        if (done.status != 0) return;
        std::vector<AP_VLAN_PORT> rows;
        if (!CheckResult(ReadTablePair(rows, [&](AP_TABLE_PAIR* pair) { return apSysMonitorQueryInfor(monitor_, pair); })))
          return;
        // The same eight hidden ports that Hidden and ListText leave out.
        static const char* const kSkipped[] = {"S-4", "S-5", "S-6", "S-7", "W-5", "W-6", "W-7", "W-8"};
        for (const AP_VLAN_PORT& p : rows) {
          const QString name = FieldText(p.name);
          if (std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const char* s) { return name == QLatin1String(s); }))
            continue;
          const int row = portList_->InsertRow(portList_->rowCount(), name);
          portList_->SetCellText(row, 1, FieldText(p.tagged));
          portList_->SetCellText(row, 2, FieldText(p.untagged));
          portList_->SetCellText(row, 3, FieldText(p.pvid));
        }
      });
  // The reading status and wait are shown only when the refresh started.
  if (rc != AP_OK) return;
  ShowStatus(QString::fromLatin1(kReadingText));
  BeginLongOperation(1200);
}
