/*
 * Shows and edits the multi-SSID settings of the band the device reports as current. Showing
 * requests the multi-SSID mask. OnGetDone then reads the band, the SSID counts, both switches and
 * the access point mode, lists the enabled SSIDs, and loads the primary SSID into the panel, whose
 * simple fields go through the binder and whose security goes through CSecurityPanel.
 * ApplyEnablingRule sets which controls are enabled from the Enable switch and the chosen index,
 * and every switch or index change calls it. Add writes the chosen SSID directly, then OnSave
 * writes the two switches, marks the mask changed and sends the write. OnSetDone rebuilds the list
 * from the device's answer.
 */
#include "pages/wireless/multissid_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "pages/shared/security_panel.h"
#include "pages/wireless/value_sets.h"
#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/device_text.h"
#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/validators.h"

using namespace kav::wireless;

namespace {

// Text ids that the SSID checks in the constructor report when they fail.
constexpr int kMsgBlank = 61446;
constexpr int kMsgInvalidChars = 61451;
constexpr int kMsgEdgeBlank = 61452;
constexpr int kListWidth = 560;
constexpr int kListHeight = 140;
constexpr int kFieldWidth = 180;
// The SSID box shows this text until a read or a selection loads an SSID.
constexpr const char* kNewSsid = "vorna";
constexpr const char* kKeyShared = "Key value is used by SSID!\r\nTo Change Key value affects other SSID settings.";
constexpr const char* kApModeNote = "If you enable Multi-SSID, AP Mode will be set to \"Access Point\"!";
constexpr const char* kNewKeyNote = "Please check the Log or E-mail for new security key.";
constexpr const char* kDeleteAsk = "Do you want to delete this item ?";

// The "Security " list entries and their index by authentication code:
// 1 to 3 (WEP) 0, WPA-Personal 1, WPA-Enterprise 2, 802.1x 3.
const char* const kSecurityTexts[] = {"Open System", "WPA-Personal", "WPA-Enterprise", "802.1x"};
// Any other code maps to 0, "Open System": WEP codes 1 to 3 and also unknown codes.
int SecurityIndexOf(int authentication) {
  switch (authentication) {
    case kAuthWpaPersonal: return 1;
    case kAuthWpaEnterprise: return 2;
    case kAuth8021x: return 3;
    default: return 0;
  }
}

// The SSID index a list row stands for: the last character of its first
// column ("Multi-SSID 2"); the primary row ("Primary SSID") is 0.
int SsidOfRow(const QString& text) {
  // "Multi-SSID 2" gives 2. "Primary SSID" ends in 'D', not a digit, so it gives 0, and so does an
  // empty text.
  const QChar last = text.isEmpty() ? QChar() : text.back();
  return last.isDigit() ? last.digitValue() : 0;
}

}  // namespace

CMultiSsidPage::CMultiSsidPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kMultiSsidPageId, parent),
      enable_(Named<QCheckBox>(this, "enableMultiSsid")),
      priority_(Named<QCheckBox>(this, "enablePriority")),
      add_(Named<QPushButton>(this, "add")),
      list_(Named<CGridListCtrl>(this, "ssidList")),
      save_(Named<QPushButton>(this, "save")),
      ssidPanel_(Named<QGroupBox>(this, "ssidPanel")),
      bandBox_(Named<QComboBox>(ssidPanel_, "band")),
      index_(Named<QComboBox>(ssidPanel_, "ssidIndex")),
      ssid_(Named<QLineEdit>(ssidPanel_, "ssid")),
      visibility_(Named<QComboBox>(ssidPanel_, "ssidVisibility")),
      securityBox_(Named<QComboBox>(ssidPanel_, "security")),
      priorityBox_(Named<QComboBox>(ssidPanel_, "priority")),
      wmm_(Named<QComboBox>(ssidPanel_, "wmm")),
      security_(new CSecurityPanel(CSecurityPanel::Host::kMultiSsid, this)),
      binder_(this) {
  enable_->setText(QStringLiteral("Enable Multi-SSID          "));
  priority_->setText(QStringLiteral("Enable Priority "));
  add_->setText(QStringLiteral("Add"));

  const struct {
    const char* text;
    int width;
  } kColumns[] = {{"Index", 90}, {"SSID", 80}, {"Band", 60}, {"Encryption", 140}, {"Edit", 50}, {"Delete", 50}};
  // The six columns match kColumns. Edit and Delete are registered as action columns so clicks on
  // their cells reach OnListAction.
  for (int i = 0; i < 6; ++i) list_->InsertColumn(i, QString::fromLatin1(kColumns[i].text), kColumns[i].width);
  list_->SetActionColumns(kEditColumn, kDeleteColumn);
  list_->setFixedHeight(kListHeight);
  save_->setText(QStringLiteral("Save"));

  // The SSID panel.
  ssidPanel_->setTitle(QStringLiteral("Wireless Settings"));
  kBand.Fill(bandBox_);
  // OnAdd and OnSave take the band as this box's index plus one. OnGetDone sets the box to the
  // band it read, so writes stay on that band.
  bandBox_->setEnabled(false);  // this model works on the current band only
  // The index box's position equals the SSID index, which LoadSsid and OnAdd use directly.
  for (int i = 0; i < kShownSsids; ++i) index_->addItem(SsidText(i));
  ssid_->setMaxLength(kSsidMaxLength);
  ssid_->setText(QString::fromLatin1(kNewSsid));
  kDisableEnable.Fill(visibility_);
  // The binder stores priority as the combo index, so entries 0 to 7 make index and value the
  // same.
  for (int i = 0; i <= 7; ++i) priorityBox_->addItem(QString::number(i));
  kDisableEnable.Fill(wmm_);
  {
    auto* rows = new QFormLayout(ssidPanel_);
    rows->setLabelAlignment(Qt::AlignLeft);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    const struct {
      const char* label;
      QWidget* control;
    } kRows[] = {{"Band", bandBox_},         {"Index", index_},  {"SSID", ssid_},
                 {"SSID Visibility", visibility_}, {"Security ", securityBox_}, {"Priority", priorityBox_},
                 {"WMM (Wi-Fi Multimedia)", wmm_}};
    for (const auto& r : kRows) {
      r.control->setMinimumWidth(kFieldWidth);
      rows->addRow(FieldLabel(QString::fromLatin1(r.label), r.control), r.control);
    }
  }

  // The two switches with Add, the list with Save under it, the SSID panel
  // and the security panel of the SSID chosen.
  auto* switches = new QGridLayout;
  switches->addWidget(enable_, 0, 0);
  switches->addWidget(priority_, 1, 0);
  switches->addWidget(add_, 1, 1, Qt::AlignRight);
  switches->setContentsMargins(10, 0, 20, 0);
  auto* page = new QVBoxLayout;
  page->setContentsMargins(20, 8, 20, 10);
  page->addLayout(switches);
  page->addWidget(list_);
  auto* saveRow = new QHBoxLayout;
  saveRow->setContentsMargins(0, 0, 20, 0);
  saveRow->addStretch();
  saveRow->addWidget(save_);
  page->addLayout(saveRow);
  page->addWidget(ssidPanel_);
  page->addWidget(security_);
  security_->setMinimumWidth(kListWidth);
  content_ = PageBody(this);
  // The content is as large as its controls need, never squeezed to the view.
  page->setSizeConstraint(QLayout::SetFixedSize);
  content_->setLayout(page);
  FitBody(content_, ScrollManager());
  list_->setFixedWidth(kListWidth);

  // What Add takes of the SSID panel, with the SSID's checks in order.
  binder_.Text("ssid", &SsidSettings::ssid)
      .NoDeviceTextCheck()
      .Check(ValidateSevenBit, kMsgInvalidChars)
      .Check(ValidateNotBlank, kMsgBlank)
      .Check(ValidateNoEdgeBlank, kMsgEdgeBlank);
  binder_.Combo("ssidVisibility", &SsidSettings::visible, kDisableEnable);
  // ComboIndex stores the selected position, which equals the priority value.
  binder_.ComboIndex("priority", &SsidSettings::priority);
  binder_.Combo("wmm", &SsidSettings::wmm, kDisableEnable);

  security_->SetRestack([this] { Restack(); });
  // clicked fires only on a user click, not on setChecked, so the access point mode warning never
  // appears when OnGetDone sets the switch.
  connect(enable_, &QCheckBox::clicked, this, [this] { ApplyEnablingRule(true); });
  connect(priority_, &QCheckBox::clicked, this, [this] { ApplyEnablingRule(false); });
  // activated fires only on a user choice. Code that sets the index itself, in OnGetDone and
  // OnListAction, calls LoadSsid on its own.
  connect(index_, &QComboBox::activated, this, [this](int i) {
    ApplyEnablingRule(false);
    LoadSsid(i);
  });
  connect(securityBox_, &QComboBox::activated, this,
          [this] { security_->ShowFor(securityBox_->currentText()); });
  connect(add_, &QPushButton::clicked, this, &CMultiSsidPage::OnAdd);
  connect(save_, &QPushButton::clicked, this, &CMultiSsidPage::OnSave);

  // Runs the enabling rule once before any read, so the controls start consistent with the
  // unchecked switch.
  SetHandle(apWirelessOpen(session, 0));
  FillSecurityList();
  ApplyEnablingRule(false);
  Restack();
}

bool CMultiSsidPage::ReadOnShow() {
  // With no handle nothing is requested, but the long operation still starts. Returning true lets
  // the base send its read.
  if (Handle()) CheckResult(apStyleModify(Handle(), AP_MASK_WIRELESS_MULTISSID, 0));
  BeginLongOperation(kReadHoldMs);
  return true;
}

void CMultiSsidPage::OnGetDone() {
  AP_HANDLE h = Handle();
  ssidCount_ = apWirelessMultiSSIDCount(h, 1);
  const int b = apWirelessGetCurBand(h);
  // A negative band is treated as an error code and passed on. Any other value outside the two
  // bands is reported as AP_E_ARGUMENT, and the rest of the page keeps its earlier values.
  if (b != kBand24 && b != kBand5) {
    CheckResult(b < 0 ? b : AP_E_ARGUMENT);
    return;
  }
  band_ = b;
  // Any band count other than 2 is treated as 1.
  bandCount_ = apWirelessGetBandCount(h) == 2 ? 2 : 1;
  bandBox_->setCurrentIndex(b - 1);
  security_->SetCounts(bandCount_, ssidCount_);
  int32_t multi = 0, priority = 0, mode = 0;
  CheckResult(apWirelessGetMultiSSID(h, b, &multi, &priority, 0));
  enable_->setChecked(multi != 0);
  priority_->setChecked(priority != 0);
  FillList();
  CheckResult(apWirelessGetApMode(h, b, 0, &mode, nullptr));
  mode_ = mode;
  security_->SetOpMode(mode_);
  security_->RebuildAuthList(mode_);
  FillSecurityList();
  index_->setCurrentIndex(0);
  LoadSsid(0);
  // In modes above WDS-with-AP the switch is shown off whatever the device reports; nothing is
  // written until Save.
  if (mode_ > kModeWdsWithAp) enable_->setChecked(false);  // multiple SSIDs do not run in these modes
  ApplyEnablingRule(false);
}

void CMultiSsidPage::FillSecurityList() {
  const QString previous = securityBox_->currentText();
  securityBox_->clear();
  // WDS-with-AP offers only the first two entries. The previous choice is kept if it is still
  // offered, otherwise the first entry is used: WPA-Enterprise becomes Open System.
  const int n = mode_ == kModeWdsWithAp ? 2 : 4;
  for (int i = 0; i < n; ++i) securityBox_->addItem(QString::fromLatin1(kSecurityTexts[i]));
  const int keep = securityBox_->findText(previous);
  securityBox_->setCurrentIndex(keep >= 0 ? keep : 0);
  security_->ShowFor(securityBox_->currentText());
}

void CMultiSsidPage::FillList() {
  AP_HANDLE h = Handle();
  list_->DeleteAllRows();
  // Clearing these at every fill means deleted SSIDs no longer count for the shared-key warning or
  // the renewal note.
  keyIndex_.fill(0);
  for (QString& text : keyText_) text.clear();
  periodical_ = false;
  // One detail block is reused for every SSID and reset on each pass, so one SSID's keys never
  // carry over to the next.
  auto detail = std::make_unique<AP_SECURITY_DETAIL>();
  for (int i = 0; i < kMaxSsids; ++i) {
    int32_t state = 0;
    // SSIDs whose state cannot be read, or is not 1, are neither listed nor counted.
    if (apWirelessGetMssIndividualState(h, band_, i, &state) != AP_OK || state != 1) continue;
    char ssid[256] = {};
    int32_t unused = 0, visible = 0, auth = 0;
    apWirelessGetSSID(h, band_, i, ssid, &unused, &visible);
    *detail = AP_SECURITY_DETAIL{};
    AP_SECURITY_REQUEST request{};
    request.detail = detail.get();
    apWirelessGetSecurity(h, band_, i, &auth, nullptr);
    const int summary = apWirelessGetSecurity(h, band_, i, &auth, &request);
    const bool wepOn = detail->wep.encryption != 0;
    // What the shared-key warning compares with: SSIDs hidden in this model
    // use the band's keys as well.
    const bool usesKey = request.authentication <= kAuthOpenOrShared && (wepOn || summary > 3);
    keyIndex_[static_cast<size_t>(i)] = usesKey ? detail->wep.keyIndex : 0;
    keyText_[static_cast<size_t>(i)] = usesKey ? FieldText(detail->wep.key) : QString();
    if (i > 0 && request.authentication == kAuthWpaPersonal && detail->wpaPersonal.keyRenewal == 1) periodical_ = true;
    // SSIDs beyond those shown still count for the key tables and for periodical_; they are just
    // not listed.
    if (i >= kShownSsids) continue;
    const int row = list_->InsertRow(list_->rowCount(), i == 0 ? SsidText(0) : MultiSsidText(i));
    list_->SetCellText(row, 1, FieldText(ssid, sizeof ssid));
    list_->SetCellText(row, 2, kBand.TextOf(band_));
    list_->SetCellText(row, 3, SecuritySummaryText(summary, wepOn));
    // The primary row gets no Edit or Delete icon, and OnListAction also refuses to delete row 0.
    if (i > 0) {
      list_->SetCellImage(row, kEditColumn, ActionIcon(kIconEdit));
      list_->SetCellImage(row, kDeleteColumn, ActionIcon(kIconDelete));
    }
  }
  // Names (up to 32 characters) and security texts are shown whole.
  for (int column = 0; column < kEditColumn; ++column) list_->FitColumn(column);
}

void CMultiSsidPage::LoadSsid(int index) {
  AP_HANDLE h = Handle();
  char ssid[256] = {};
  int32_t unused = 0, visible = 0, wmm = 0, priority = 0, auth = 0;
  // CheckResult records a failed read, but loading goes on with whatever was filled.
  CheckResult(apWirelessGetSSID(h, band_, index, ssid, &unused, &visible));
  CheckResult(apWirelessGetMultiParamiter(h, band_, index, &wmm, &priority));
  auto detail = std::make_unique<AP_SECURITY_DETAIL>();
  AP_SECURITY_REQUEST request{};
  request.detail = detail.get();
  apWirelessGetSecurity(h, band_, index, &auth, nullptr);
  apWirelessGetSecurity(h, band_, index, &auth, &request);
  security_->SetOpMode(mode_);
  security_->Load(request.authentication, *detail);
  SsidSettings settings{};
  SetField(settings.ssid, FieldText(ssid, sizeof ssid));
  settings.visible = visible != 0 ? 1 : 0;
  settings.wmm = wmm != 0 ? 1 : 0;
  // A priority outside 0 to 7 shows as 0, so the combo index stays within its eight entries.
  settings.priority = priority >= 0 && priority <= 7 ? priority : 0;
  binder_.Load(settings);
  const int k = SecurityIndexOf(request.authentication);
  // A security entry the box does not offer falls back to entry 0. For example, WPA-Enterprise (2)
  // in WDS-with-AP mode, which has only two entries, shows as Open System.
  securityBox_->setCurrentIndex(k < securityBox_->count() ? k : 0);
  security_->ShowFor(securityBox_->currentText());
  security_->setEnabled(index != 0);  // the primary SSID's security is the basic wireless page's
}

// userToggled is true only for a user click on Enable. Then, in modes above WDS-with-AP, the page
// warns and changes mode_ only in memory. Turning the switch off also clears Priority.
void CMultiSsidPage::ApplyEnablingRule(bool userToggled) {
  const bool on = enable_->isChecked();
  if (on && userToggled && mode_ > kModeWdsWithAp) {
    CShellUi::Show(this, QString::fromLatin1(kApModeNote), QMessageBox::Warning);
    mode_ = kModeAccessPoint;  // written with the next Add (or Save)
    security_->SetOpMode(mode_);
    security_->RebuildAuthList(mode_);
    FillSecurityList();
  }
  const bool additional = index_->currentIndex() > 0;
  if (!on) priority_->setChecked(false);
  security_->setVisible(on);
  priority_->setEnabled(on);
  add_->setEnabled(on);
  list_->setEnabled(on);
  // The index box stays enabled, so SSIDs can be viewed while the switch is off.
  index_->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{ssid_, visibility_, securityBox_, wmm_})
    w->setEnabled(on && additional);
  // The priority box needs the switch on, an additional SSID chosen and Priority checked.
  priorityBox_->setEnabled(on && additional && priority_->isChecked());
  Restack();
}

void CMultiSsidPage::Restack() { FitBody(content_, ScrollManager()); }

void CMultiSsidPage::OnAdd() {
  const int index = index_->currentIndex();
  SsidSettings settings{};
  // A failed check in the binder means nothing is written.
  if (!binder_.Save(settings)) return;
  AP_HANDLE h = Handle();
  const int b = bandBox_->currentIndex() + 1;
  const int wmm = settings.wmm;
  const int priority = settings.priority;
  bool ok = true;
  // The primary SSID only gets its WMM and priority written here; its name and security are not
  // changed on this page.
  if (index == 0) {
    ok = CheckResult(apWirelessSetMultiParamiter(h, b, 0, wmm, priority));
  } else {
    auto detail = std::make_unique<AP_SECURITY_DETAIL>();
    AP_SECURITY_REQUEST request{};
    // If the security panel cannot collect its values, nothing is written.
    if (!security_->Collect(*detail, request)) return;
    const int auth = AuthCodeOfText(securityBox_->currentText());
    request.authentication = auth;
    // A changed WEP key is the band's key: other SSIDs using it change too.
    if (auth >= kAuthOpen && auth <= kAuthOpenOrShared && security_->WepEncryptionOn() && security_->KeyChanged()) {
      for (int j = 0; j < kMaxSsids; ++j)
        if (j != index && keyIndex_[static_cast<size_t>(j)] == security_->WepKeyIndex()) {
          CShellUi::Show(this, QString::fromLatin1(kKeyShared), QMessageBox::Warning);
          break;
        }
    }
    const QByteArray bytes = DeviceBytes(FieldText(settings.ssid));
    // The && chain stops at the first failed call, so later settings are not written after an
    // error.
    ok = CheckResult(
             apWirelessSetSSID(h, b, index, bytes.constData(), static_cast<int>(bytes.size()), settings.visible)) &&
         CheckResult(apWirelessSetMultiParamiter(h, b, index, wmm, priority)) &&
         CheckResult(apWirelessSetSecurity(h, b, index, auth, &request)) &&
         CheckResult(apWirelessSetMssIndividualState(h, b, index, 1));
    // The access point mode is written only while multiple SSIDs are switched on.
    if (ok && enable_->isChecked()) ok = CheckResult(apWirelessSetApMode(h, b, 0, mode_));
  }
  if (!ok) return;
  // OnSave adds the two switches and sends everything written above in a single device write.
  OnSave();
}

void CMultiSsidPage::OnSave() {
  AP_HANDLE h = Handle();
  const int b = bandBox_->currentIndex() + 1;
  // Only the two switches: the access point mode that switching multiple
  // SSIDs on announced goes with the next Add of an additional SSID.
  if (!CheckResult(apWirelessSetMultiSSID(h, b, enable_->isChecked() ? 1 : 0, priority_->isChecked() ? 1 : 0, 0)))
    return;
  MarkChanged(AP_MASK_WIRELESS_MULTISSID);
  WriteToDevice(true);
}

void CMultiSsidPage::OnListAction(CGridListCtrl* list, int column, int row) {
  // A null list is accepted as this page's list. Another list, or a row outside the list, is
  // ignored.
  if ((list && list != list_) || row < 0 || row >= list_->rowCount()) return;
  const int index = SsidOfRow(list_->CellText(row, 0));
  if (column == kEditColumn) {
    // Rows whose SSID index is beyond the index box are not loaded into the panel.
    if (index >= index_->count()) return;
    index_->setCurrentIndex(index);
    ApplyEnablingRule(false);
    LoadSsid(index);
    return;
  }
  // The primary SSID is never deleted, whether judged by its row or by its text.
  if (column != kDeleteColumn || row == 0 || index == 0) return;
  if (CShellUi::Show(this, QString::fromLatin1(kDeleteAsk), QMessageBox::NoIcon, 0,
                     QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // Deleting switches the SSID's state to 0 on the band that was read, then writes like a save.
  if (!CheckResult(apWirelessSetMssIndividualState(Handle(), band_, index, 0))) return;
  MarkChanged(AP_MASK_WIRELESS_MULTISSID);
  WriteToDevice(true);
}

void CMultiSsidPage::OnSetDone(intptr_t) {
  FillList();
  // FillList sets periodical_ when any additional SSID uses WPA-Personal with key renewal 1.
  if (periodical_) CShellUi::Show(this, QString::fromLatin1(kNewKeyNote));
}
