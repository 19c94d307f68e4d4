/*
 * Builds the basic wireless settings page and moves its values to and from the device through the
 * page's wireless handle. The page stacks general settings, WDS peers, site survey, the shared
 * security panel and MAC clone in one scrolling body, and shows or hides panels by mode. A read
 * (OnGetDone, then LoadBand) fills every control with filling_ set, so security panel callbacks do
 * not restack for each control; OnModeChosen(true) then applies the mode rules and stacking once.
 * modeOfBand_, indexed by band 1 or 2, holds each band's mode for the dual-band conflict check and
 * the frame texts. OnSave runs the record binders built in DeclareRows, then writes in a chain
 * that stops at the first failing call, while surveys and MAC scans run asynchronously on three
 * monitor handles.
 */
#include "pages/wireless/wireless_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <cstring>
#include <memory>
#include <vector>

#include "pages/shared/security_panel.h"
#include "pages/wireless/value_sets.h"
#include "shell/form_rows.h"
#include "shell/page_widgets.h"
#include "shell/data_exchange.h"
#include "shell/device_text.h"
#include "shell/mac_edit.h"
#include "shell/main_frame.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/table_pair.h"
#include "shell/text_checks.h"
#include "shell/validators.h"

using namespace kav::wireless;

namespace {

// Message numbers handed to the SSID checks in DeclareRows.
constexpr int kMsgBlank = 61446;
constexpr int kMsgInvalidChars = 61451;
constexpr int kMsgEdgeBlank = 61452;
constexpr const char* kInvalidMac = "Invalid Mac Address!";
constexpr const char* kInputMac = "Please input Mac Address!";
constexpr const char* kSameMac = "The same MAC address has been added!";
// Twelve zeros stand for "no address" in the peer boxes; a clone address read as all zeros is
// shown as an empty field.
constexpr const char* kZeroMac = "000000000000";
constexpr int kPageWidth = 600;
constexpr int kPanelIndent = 20;
// 600 - 2 * 20 = 560, so an indented panel plus its two margins spans the page width.
constexpr int kPanelWidth = kPageWidth - 2 * kPanelIndent;
constexpr int kFieldWidth = 180;
constexpr int kApplicationWidth = 360;
constexpr int kPeerWidth = 150;
constexpr int kListHeight = 150;
constexpr int kCloneListHeight = 120;

// A flat tree widget used as a table. Widths apply to the first columns in order; columns beyond
// them keep Qt's default width.
QTreeWidget* List(QWidget* parent, const char* name, const QStringList& headings, const std::vector<int>& widths) {
  auto* l = Named<QTreeWidget>(parent, name);
  l->setRootIsDecorated(false);
  l->setAllColumnsShowFocus(true);  // full-row selection
  l->setHeaderLabels(headings);
  for (size_t i = 0; i < widths.size(); ++i) l->setColumnWidth(static_cast<int>(i), widths[i]);
  return l;
}

// The combo's current texts, for the mode lookups that match by text.
QStringList Entries(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

// One row of a site survey, from either survey table.
struct SurveyRow {
  // band is used by FillSurvey to drop rows from the other band.
  int32_t band, channel, signal;
  QString bssid, security, ssid;
};

// Shared by the WDS and client survey layouts: reads the monitor's table pair into Record rows,
// reports the status through rc, and converts every row to a SurveyRow. The caller must check rc
// before using the rows.
template <typename Record>
std::vector<SurveyRow> ReadSurvey(AP_HANDLE monitor, int& rc) {
  std::vector<Record> records;
  rc = ReadTablePair(records, [&](AP_TABLE_PAIR* pair) { return apSysMonitorQueryInfor(monitor, pair); });
  std::vector<SurveyRow> rows;
  for (const Record& r : records)
    rows.push_back({r.band, r.channel, r.signal, FieldText(r.bssid), FieldText(r.security), FieldText(r.ssid)});
  return rows;
}

}  // namespace

// The clone and survey children start null and are built in the body, once their panels exist.
CWirelessPage::CWirelessPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kWirelessPageId, parent),
      appLabel_(new QLabel(QStringLiteral("Application"), this)),
      app_(Named<QComboBox>(this, "application")),
      general_(Named<QGroupBox>(this, "generalPanel")),
      band_(Named<QComboBox>(general_, "wirelessBand")),
      mode_(Named<QComboBox>(general_, "mode")),
      ssid_(Named<QLineEdit>(general_, "ssid")),
      visibility_(Named<QComboBox>(general_, "ssidVisibility")),
      autoChannel_(Named<QComboBox>(general_, "autoChannel")),
      channel_(Named<QComboBox>(general_, "channel")),
      width_(Named<QComboBox>(general_, "channelWidth")),
      wds_(Named<QGroupBox>(this, "wdsPanel")),
      survey_(Named<QGroupBox>(this, "surveyPanel")),
      surveyList_(nullptr),
      surveyScan_(nullptr),
      security_(new CSecurityPanel(CSecurityPanel::Host::kBasicWireless, this)),
      clone_(Named<QGroupBox>(this, "clonePanel")),
      cloneEnable_(nullptr),
      cloneSource_(nullptr),
      cloneMac_(nullptr),
      cloneScan_(nullptr),
      cloneList_(nullptr),
      save_(Named<QPushButton>(this, "save")) {
  appLabel_->setObjectName(QStringLiteral("label_application"));
  app_->setFixedWidth(kApplicationWidth);

  // General settings.
  {
    auto* rows = new QFormLayout(general_);
    rows->setLabelAlignment(Qt::AlignLeft);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // These four sets are fixed; mode_ and channel_ are filled later from device data by
    // FillModeList and FillChannels.
    kBand.Fill(band_);
    ssid_->setMaxLength(kSsidMaxLength);
    kSsidBroadcast.Fill(visibility_);
    kAutoChannel.Fill(autoChannel_);
    kChannelWidth.Fill(width_);
    const struct {
      const char* label;
      QWidget* control;
    } kRows[] = {{"Wireless Band", band_},        {"Mode", mode_},          {"Network Name (SSID)", ssid_},
                 {"SSID Visibility", visibility_}, {"Auto Channel Selection", autoChannel_},
                 {"Channel", channel_},            {"Channel Width", width_}};
    // Every control gets the same fixed width, and FieldLabel pairs each label with its control.
    for (const auto& r : kRows) {
      r.control->setFixedWidth(kFieldWidth);
      rows->addRow(FieldLabel(QString::fromLatin1(r.label), r.control), r.control);
    }
  }

  // WDS peers: the dialog's eight boxes, the last four hidden.
  {
    wds_->setTitle(QStringLiteral("WDS"));
    auto* grid = new QGridLayout(wds_);
    grid->addWidget(new QLabel(QStringLiteral("Remote AP MAC Address")), 0, 0, 1, 5);
    // Boxes 1 to 4 go in columns 0 and 1, boxes 5 to 8 in columns 3 and 4, on row 1 + i % 4; for
    // example, i = 5 lands on row 2, column 3. Only the first four are shown, loaded and saved.
    for (int i = 0; i < 8; ++i) {
      auto* number = new QLabel(QString::number(i + 1), wds_);
      number->setObjectName(QStringLiteral("label_wdsPeer%1").arg(i + 1));
      auto* box = new CMacEdit(wds_);
      box->setObjectName(QStringLiteral("wdsPeer%1").arg(i + 1));
      box->setMinimumWidth(kPeerWidth);
      const int column = i < 4 ? 0 : 3;
      grid->addWidget(number, 1 + i % 4, column);
      grid->addWidget(box, 1 + i % 4, column + 1);
      peerBoxes_[static_cast<size_t>(i)] = box;
      if (i >= 4) {
        number->hide();
        box->hide();
      }
    }
    // Column 2 is the gap between the two halves, and column 5 takes any extra width.
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnStretch(5, 1);
  }

  // Site survey.
  {
    survey_->setTitle(QStringLiteral("Site Survey"));
    surveyList_ = List(survey_, "surveyList", {"CH", "Signal", "BSSID", "Security", "SSID"}, {60, 60, 120, 60, 60});
    surveyList_->setFixedHeight(kListHeight);
    surveyScan_ = Named<QPushButton>(survey_, "surveyScan");
    surveyScan_->setText(QStringLiteral("Scan"));
    auto* column = new QVBoxLayout(survey_);
    column->addWidget(surveyList_);
    column->addWidget(surveyScan_, 0, Qt::AlignRight);
    // WDS modes scan wdsSurvey_ with kind 4, and client and repeater scan clientSurvey_ with kind
    // 3, matching the kind each monitor was opened with. Access point mode starts nothing.
    connect(surveyScan_, &QPushButton::clicked, this, [this] {
      const int m = SelectedMode();
      if (m == kModeWdsWithAp || m == kModeWds)
        StartScan(wdsSurvey_, 4);
      else if (m == kModeClient || m == kModeRepeater)
        StartScan(clientSurvey_, 3);
    });
    connect(surveyList_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnSurveyClicked(item); });
  }

  // Wireless MAC clone.
  {
    clone_->setTitle(QStringLiteral("Wireless MAC Clone"));
    cloneEnable_ = Named<QCheckBox>(clone_, "cloneEnable");
    cloneEnable_->setText(QStringLiteral("Enable"));
    cloneSource_ = Named<QComboBox>(clone_, "cloneSource");
    cloneSource_->addItems({QStringLiteral("Auto"), QStringLiteral("Manual")});
    cloneSource_->setFixedWidth(kFieldWidth);
    cloneMac_ = Named<QLineEdit>(clone_, "cloneMac");
    cloneMac_->setMaxLength(12);
    cloneMac_->setFixedWidth(kFieldWidth);
    cloneScan_ = Named<QPushButton>(clone_, "cloneScan");
    cloneScan_->setText(QStringLiteral("Scan"));
    const int listWidth = kPageWidth - 80;
    cloneList_ = List(clone_, "cloneList", {"Index", "MAC Address"}, {listWidth / 4, listWidth / 3});
    cloneList_->setFixedHeight(kCloneListHeight);
    auto* rows = new QFormLayout;
    rows->setLabelAlignment(Qt::AlignLeft);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    rows->addRow(new QLabel, cloneEnable_);
    rows->addRow(FieldLabel(QStringLiteral("MAC Source"), cloneSource_), cloneSource_);
    rows->addRow(FieldLabel(QStringLiteral("MAC Address"), cloneMac_), cloneMac_);
    rows->addRow(new QLabel, cloneScan_);
    auto* column = new QVBoxLayout(clone_);
    column->addLayout(rows);
    column->addWidget(cloneList_);
    // Toggling enable or changing the source re-evaluates which clone controls are enabled.
    connect(cloneEnable_, &QCheckBox::toggled, this, [this] { ApplyCloneRules(); });
    connect(cloneSource_, &QComboBox::currentIndexChanged, this, [this] { ApplyCloneRules(); });
    connect(cloneScan_, &QPushButton::clicked, this, [this] { StartScan(macScan_, 8); });
    // Column 1 of a scanned row holds the address; a click copies it into the MAC field.
    connect(cloneList_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { cloneMac_->setText(item->text(1)); });
  }

  // The panels in the one order every mode shows them in (Restack shows
  // those of the mode), Save at the right under the last.
  {
    auto* appRow = new QHBoxLayout;
    appRow->setContentsMargins(10, 0, 0, 0);
    appRow->addWidget(appLabel_);
    appRow->addSpacing(10);
    appRow->addWidget(app_);
    appRow->addStretch();
    auto* page = new QVBoxLayout;
    page->setContentsMargins(0, 8, 0, 12);
    page->addLayout(appRow);
    // The security panel keeps its own margins; the other panels sit
    // indented by as much.
    auto indented = [page](QWidget* w, Qt::Alignment align) {
      auto* row = new QHBoxLayout;
      row->setContentsMargins(kPanelIndent, 0, kPanelIndent, 0);
      if (align == Qt::AlignRight) row->addStretch();
      row->addWidget(w);
      if (align == Qt::AlignLeft) row->addStretch();
      page->addLayout(row);
    };
    // The order is fixed here, and Restack only hides or shows panels within it.
    for (QWidget* panel : std::initializer_list<QWidget*>{general_, wds_, survey_}) {
      panel->setFixedWidth(kPanelWidth);
      indented(panel, Qt::AlignLeft);
    }
    page->addWidget(security_);
    clone_->setFixedWidth(kPanelWidth);
    indented(clone_, Qt::AlignLeft);
    page->addSpacing(6);
    indented(save_, Qt::AlignRight);
    content_ = PageBody(this);
    // The content is as large as its controls need, never squeezed to the view.
    page->setSizeConstraint(QLayout::SetFixedSize);
    content_->setLayout(page);
    FitBody(content_, ScrollManager());
  }

  // Must follow the panel construction: the binders capture general_, the peer boxes and the clone
  // controls.
  DeclareRows();
  save_->setText(QStringLiteral("Save"));
  // While filling_ is set, the read or band-change path suppresses these callbacks and calls
  // OnModeChosen once at the end, which applies the rules and the stacking.
  security_->SetRestack([this] {
    if (!filling_) Restack();
  });
  security_->SetWidthRule([this] {
    if (!filling_) ApplyControlRules();
  });

  // Index 0 is 2.4 GHz. The other band is reloaded in full under filling_, and OnModeChosen(true)
  // treats the switch as a read, so a dual-band conflict reverts the mode without returning before
  // the page is set up.
  connect(band_, &QComboBox::activated, this, [this](int index) {
    filling_ = true;
    LoadBand(index == 0 ? kBand24 : kBand5);
    FillModeList(modeOfBand_[static_cast<size_t>(CurrentBand())]);
    FillApplicationRow();
    filling_ = false;
    OnModeChosen(true);
    NoteRuleChanges();
  });
  connect(mode_, &QComboBox::activated, this, [this] { OnModeChosen(false); });
  connect(app_, &QComboBox::activated, this, [this] {
    // The application decides which modes a JP 5 GHz list offers; the current mode stays selected
    // if it is still listed, otherwise the first entry is selected.
    FillModeList(SelectedMode());
    OnModeChosen(false);
  });
  connect(autoChannel_, &QComboBox::activated, this, [this] { ApplyControlRules(); });
  connect(channel_, &QComboBox::activated, this, [this] { ApplyControlRules(); });
  connect(save_, &QPushButton::clicked, this, &CWirelessPage::OnSave);

  // Each monitor may be null; StartScan ignores a null monitor, and the destructor skips it.
  SetHandle(apWirelessOpen(session, 0));
  clientSurvey_ = apSysMonitorOpen(session, 3, 0);
  wdsSurvey_ = apSysMonitorOpen(session, 4, 0);
  macScan_ = apSysMonitorOpen(session, 8, 0);

  // Before any read the country is empty, so this is the full mode list with access point
  // selected.
  FillModeList(kModeAccessPoint);
  ApplyCloneRules();
  Restack();
}

CWirelessPage::~CWirelessPage() {
  for (AP_HANDLE h : {clientSurvey_, wdsSurvey_, macScan_})
    if (h) apHandleClose(h);
}

bool CWirelessPage::ReadOnShow() {
  // The style call is made only when a handle exists; the wait is started and true returned either
  // way.
  if (Handle()) CheckResult(apStyleModify(Handle(), AP_MASK_WIRELESS_BASIC, 0));
  BeginLongOperation(kReadHoldMs);
  return true;
}

// Only index 1 means the 5 GHz band; index 0, or -1 on an empty box, means 2.4 GHz.
int CWirelessPage::CurrentBand() const { return band_->currentIndex() == 1 ? kBand5 : kBand24; }

// The band shown: on a one-radio device that is its only band (band 1 on a
// 2.4 GHz device, band 2 on a 5 GHz one).
int CWirelessPage::FilterBand() const { return CurrentBand(); }

// Resolved by text rather than by index, so the reduced JP lists still give the right mode codes.
int CWirelessPage::SelectedMode() const { return ApModeOfSelection(Entries(mode_), mode_->currentIndex()); }

void CWirelessPage::Warn(const QString& text, bool caption) {
  // With caption set, a titled warning box with an OK button; otherwise the shell's plain warning.
  if (caption)
    CShellUi::Current().Message(this, text, QStringLiteral("Warning"), QMessageBox::Warning, 0, QMessageBox::Ok);
  else
    CShellUi::Show(this, text, QMessageBox::Warning);
}

void CWirelessPage::OnGetDone() {
  const int b = apWirelessGetCurBand(Handle());
  // A band that is neither 1 nor 2 stops the load: a negative value is reported as that error, and
  // any other value as AP_E_ARGUMENT.
  if (b != kBand24 && b != kBand5) {
    CheckResult(b < 0 ? b : AP_E_ARGUMENT);
    return;
  }
  int32_t vlan = 0, array = 0, redirect = 0, fourth = 0;
  CheckResult(apWirelessGetFunctionState(Handle(), b, &vlan, &array, &redirect, &fourth));
  // WarnSwitchedOff clears these flags after warning, so each warning appears at most once per
  // read.
  vlan_ = vlan != 0;
  apArray_ = array != 0;
  webRedirect_ = redirect != 0;
  char country[kCountryBufferSize] = {};
  int32_t application = 0;
  CheckResult(apWirelessGetApplication(Handle(), country, &application));
  country_ = FieldText(country, sizeof country);
  application_ = application;
  // filling_ covers the whole load, so the security panel's callbacks wait for the single
  // OnModeChosen(true) that follows.
  filling_ = true;
  LoadBand(b);  // fills the mode list with the mode read
  FillApplicationRow();
  filling_ = false;
  OnModeChosen(true);
  NoteRuleChanges();
}

void CWirelessPage::LoadBand(int b) {
  AP_HANDLE h = Handle();
  const int count = apWirelessGetBandCount(h);
  // Any count other than 2, errors included, is treated as one radio.
  bandCount_ = count == 2 ? 2 : 1;
  security_->SetCounts(bandCount_, apWirelessMultiSSIDCount(h, 1));
  char a[kListBufferSize] = {}, wdsList[kListBufferSize] = {};
  CheckResult(apWirelessGetList(h, b, a, wdsList, nullptr, nullptr, 0, 0));
  listA_ = SplitList(a);
  listB_ = SplitList(wdsList);
  int32_t m1 = 0, m2 = 0, mode = 0, second = 0;
  // Both bands' modes are read for the conflict check in OnModeChosen, but only band b's read is
  // checked; a slot whose read fails stays 0, which is access point. Band b's mode then overwrites
  // its own slot.
  apWirelessGetApMode(h, kBand24, 0, &m1, nullptr);
  if (bandCount_ == 2) apWirelessGetApMode(h, kBand5, 0, &m2, nullptr);
  CheckResult(apWirelessGetApMode(h, b, 0, &mode, &second));
  modeOfBand_[1] = m1;
  modeOfBand_[2] = m2;
  modeOfBand_[static_cast<size_t>(b)] = mode;
  second_ = second;

  {
    // Both band texts, index = band - 1, whichever band a one-radio
    // device works on; such a device has no other band to choose.
    QSignalBlocker block(band_);
    // Band 1 maps to index 0 and band 2 to index 1. The signals are blocked so that index-change
    // listeners do not run during the load.
    band_->setCurrentIndex(b - 1);
    band_->setEnabled(bandCount_ == 2);
  }
  // The mode list and then the channel list must be filled before generalRows_ loads, because the
  // channel is selected by text from the mode's list.
  FillModeList(mode);
  FillChannels(mode);
  ReadWirelessMode(b);

  char ssid[256] = {};
  // visible and width start at 1 and keep that value if the device calls do not write them.
  int32_t unused = 0, visible = 1;
  CheckResult(apWirelessGetSSID(h, b, 0, ssid, &unused, &visible));
  int32_t channel = 0, automatic = 0, width = 1;
  CheckResult(apWirelessGetChannel(h, b, 0, &channel, &automatic, &width));
  GeneralSettings general{};
  SetField(general.ssid, FieldText(ssid, sizeof ssid));
  // Any non-zero value is normalised to 1, which the combo sets map to "Enable".
  general.visible = visible != 0 ? 1 : 0;
  general.automatic = automatic != 0 ? 1 : 0;
  general.channel = channel;
  general.width = width;
  generalRows_->Load(general);
  // Captured after loading but before the control rules run, so NoteRuleChanges can tell what the
  // rules changed.
  readVisibility_ = visibility_->currentText();
  readAutoChannel_ = autoChannel_->currentText();
  readWidth_ = width_->currentText();

  // Security of the primary SSID: the authentication first, then the detail.
  int32_t auth = 0;
  // First called without a request, then with the detail buffer; the first call's status is not
  // checked.
  apWirelessGetSecurity(h, b, 0, &auth, nullptr);
  auto detail = std::make_unique<AP_SECURITY_DETAIL>();
  AP_SECURITY_REQUEST request{};
  request.detail = detail.get();
  apWirelessGetSecurity(h, b, 0, &auth, &request);
  // At this point multiSsid_ still holds the previous read's value; builtMode_ and builtMulti_
  // record what the list was built for, so OnModeChosen can rebuild it if the multiple-SSID read
  // below changes the state.
  security_->SetMultiSsid(multiSsid_);
  security_->RebuildAuthList(mode);
  builtMode_ = mode;
  builtMulti_ = multiSsid_;
  security_->Load(request.authentication, *detail);

  int32_t peerCount = 0;
  char peers[256] = {};
  CheckResult(apWirelessGetWDSList(h, b, 0, &peerCount, peers));
  // Only the first four peers are shown, matching the four visible boxes.
  ShowPeers(SplitList(peers).mid(0, 4));
  int32_t enable = 0, source = 0;
  char mac[20] = {};
  CheckResult(apWirelessGetMacClone(h, b, &enable, &source, mac, 0));
  CloneSettings clone{};
  clone.enable = enable != 0 ? 1 : 0;
  // 2 means manual; any other value is shown as automatic (1).
  clone.source = source == 2 ? 2 : 1;
  const QString macText = FieldText(mac, sizeof mac);
  SetField(clone.mac, macText == QLatin1String(kZeroMac) ? QString() : macText);
  cloneRows_->Load(clone);
  ApplyCloneRules();

  int32_t multi = 0;
  // Read last, so the security panel is told the state again.
  CheckResult(apWirelessGetMultiSSID(h, b, &multi, nullptr, 0));
  multiSsid_ = multi != 0;
  security_->SetMultiSsid(multiSsid_);
  ReadSsidKeys(b);
}

// On a JP device at 5 GHz, outdoor (application index 1) offers only access point and client, and
// indoor offers everything but the repeater. Otherwise every mode is listed. A mode that is not in
// the list selects the first entry, so a repeater on the outdoor list falls back to access point.
void CWirelessPage::FillModeList(int keepMode) {
  QStringList entries;
  const bool jp = HasApplicationChoice(country_);
  if (jp && CurrentBand() == kBand5) {
    if (app_->currentIndex() == 1)  // outdoor
      entries << kApMode.TextOf(kModeAccessPoint) << kApMode.TextOf(kModeClient);
    else
      entries << kApMode.TextOf(kModeAccessPoint) << kApMode.TextOf(kModeWdsWithAp) << kApMode.TextOf(kModeWds)
              << kApMode.TextOf(kModeClient);
  } else {
    for (int i = 0; i < kApMode.Size(); ++i) entries << kApMode.TextAt(i);
  }
  QSignalBlocker block(mode_);
  mode_->clear();
  mode_->addItems(entries);
  mode_->setCurrentIndex(ApModeIndexIn(entries, keepMode));
}

// Hidden unless the country offers an application choice. On band 1 the box shows its single
// entry, disabled. The mode list is refilled because its entries depend on the application index.
void CWirelessPage::FillApplicationRow() {
  const bool jp = HasApplicationChoice(country_);
  appLabel_->setVisible(jp);
  app_->setVisible(jp);
  if (!jp) return;
  const int b = CurrentBand();
  QSignalBlocker block(app_);
  app_->clear();
  app_->addItems(ApplicationTexts(b));
  app_->setCurrentIndex(ApplicationIndex(b, application_));
  app_->setEnabled(b == kBand5);
  FillModeList(modeOfBand_[static_cast<size_t>(b)]);
}

void CWirelessPage::FillChannels(int mode) {
  // The previous channel is kept by text if the new list has it; otherwise the first entry is
  // selected, or -1 when the list is empty.
  const QString previous = channel_->currentText();
  channel_->clear();
  channel_->addItems(ChannelListFor(mode, listA_, listB_));
  const int i = channel_->findText(previous);
  channel_->setCurrentIndex(i >= 0 ? i : (channel_->count() ? 0 : -1));
}

void CWirelessPage::OnModeChosen(bool fromRead) {
  const int m = SelectedMode();
  const int b = CurrentBand();
  const int read = modeOfBand_[static_cast<size_t>(b)];

  // The survey works only from a settled mode.
  bool scan = second_ == 0 && m != kModeAccessPoint;
  if (second_ == 0 && (read == kModeClient || read == kModeRepeater) && (m == kModeWdsWithAp || m == kModeWds))
    scan = false;
  surveyScan_->setEnabled(scan);
  CheckMultiSsidAuthRule(m);

  // A dual-band device runs a client on one band only beside an access point.
  // After a read or a band change the mode shown is the one read, so the
  // page still sets itself up for it (the warnings about features are for
  // a mode the operator chooses).
  bool refused = false;
  if (bandCount_ == 2) {
    const int other = modeOfBand_[static_cast<size_t>(b == kBand24 ? kBand5 : kBand24)];
    // For example, with the other band in client mode (3) and WDS (2) chosen here, the choice is
    // refused and the read mode is selected again. A choice by the operator then stops here; after
    // a read, setup continues with the warnings skipped.
    if ((other != kModeAccessPoint && m == kModeClient) || (other == kModeClient && m != kModeAccessPoint)) {
      CShellUi::Show(this, QStringLiteral("APC should not co-work with APC,WDS,WDS with AP mode."),
                     QMessageBox::Warning);
      QSignalBlocker block(mode_);
      mode_->setCurrentIndex(ApModeIndexIn(Entries(mode_), read));
      if (!fromRead) return;
      refused = true;
    }
  }

  // The warnings are about a mode the page will write; a refused mode is not.
  if (!refused) WarnSwitchedOff(m);

  security_->SetOpMode(m);
  // Channels are refilled only on an actual mode change or a read, so re-choosing the same mode
  // keeps the operator's channel.
  if (m != lastMode_ || fromRead) FillChannels(m);
  lastMode_ = m;
  security_->SetMultiSsid(multiSsid_);
  // A read has built the lists for this mode already (unless the
  // multiple-SSID state read after them changed the entries).
  if (!fromRead || m != builtMode_ || multiSsid_ != builtMulti_) {
    // Guards the rebuild's callbacks; ApplyControlRules and Restack follow once below.
    filling_ = true;  // the rules and the stacking follow below, once
    security_->RebuildAuthList(m);
    filling_ = false;
  }
  builtMode_ = m;
  builtMulti_ = multiSsid_;
  // Survey results are cleared whenever a mode other than access point is chosen.
  if (m != kModeAccessPoint) surveyList_->clear();
  ApplyControlRules();
  Restack();
}

// Features the device switches off with mode m; each warning once per read.
void CWirelessPage::WarnSwitchedOff(int m) {
  // Mode codes 0 to 4 run access point, WDS with AP, WDS, client and repeater, so m > 0 means any
  // mode but access point, and m > 1 excludes WDS with AP as well.
  if (apArray_ && m > 0) {
    Warn(QStringLiteral("If mode is WDS,WDS With AP or APC,AP Array will be disabled."));
    apArray_ = false;
  }
  if (webRedirect_ && m > 1) {
    Warn(QStringLiteral("If mode is WDS or APC, Web Redirection will be disabled."));
    webRedirect_ = false;
  }
  if (vlan_ && m == kModeClient) {
    Warn(QStringLiteral("If mode is APC, VLan will be disabled."));
    vlan_ = false;
  }
  if (vlan_ && m == kModeRepeater) {
    Warn(QStringLiteral("If mode is AP Repeater, VLan will be disabled."));
    vlan_ = false;
  }
  if (multiSsid_ && m > 1) {
    Warn(QStringLiteral("Multi-SSID will be disabled when mode is \"WDS\" or \"Wireless Client\"."));
    multiSsid_ = false;
  }
}

void CWirelessPage::ApplyControlRules() {
  const int m = SelectedMode();
  // Access point: the channel can be chosen only while auto channel is not set to "Enable".
  if (m == kModeAccessPoint) {
    autoChannel_->setEnabled(true);
    visibility_->setEnabled(true);
    channel_->setEnabled(autoChannel_->currentIndex() != kAutoChannel.IndexOf(1));
  } else if (m == kModeWdsWithAp || m == kModeWds) {
    // WDS modes force auto channel to "Disable" and lock it, since the peers need a fixed channel
    // list.
    autoChannel_->setCurrentIndex(kAutoChannel.IndexOf(0));
    autoChannel_->setEnabled(false);
    channel_->setEnabled(true);
    visibility_->setEnabled(true);
  } else {
    // Client and repeater: auto channel on, SSID broadcast enabled, width "Auto 20/40MHz", and all
    // four controls locked.
    autoChannel_->setCurrentIndex(kAutoChannel.IndexOf(1));
    visibility_->setCurrentIndex(kSsidBroadcast.IndexOf(1));
    width_->setCurrentIndex(kChannelWidth.IndexOf(2));
    for (QWidget* w : std::initializer_list<QWidget*>{autoChannel_, visibility_, width_, channel_})
      w->setEnabled(false);
    return;  // the width stays "Auto 20/40MHz"
  }
  const int auth = security_->AuthCode();
  const int cipher = security_->CipherCode();
  // 20 MHz is forced and the width locked when security forbids 802.11n, when the band's 802.11
  // mode lacks it, or when the channel is 12, 13 or 165. For example, WPA-Personal with TKIP on an
  // access point locks "20MHz".
  const bool only20 = SecurityForbidsN(auth, security_->WepEncryptionOn(), cipher) || noN_ ||
                      ChannelOnly20MHz(channel_->currentText().toInt());
  if (only20) width_->setCurrentIndex(kChannelWidth.IndexOf(1));
  width_->setEnabled(!only20);
}

// The WDS panel shows for WDS modes, the survey for WDS, client and repeater, and the clone for
// client only; FitBody then resizes the scroll body to the new height.
void CWirelessPage::Restack() {
  const int m = SelectedMode();
  const bool wds = m == kModeWdsWithAp || m == kModeWds;
  const bool client = m == kModeClient || m == kModeRepeater;
  wds_->setVisible(wds);
  survey_->setVisible(wds || client);
  clone_->setVisible(m == kModeClient);
  general_->show();
  security_->show();
  FitBody(content_, ScrollManager());
}

QStringList CWirelessPage::ShownPanels() const {
  // Names of widgets not explicitly hidden, sorted by their y position, so the list runs top to
  // bottom.
  std::vector<std::pair<int, QString>> shown;
  for (QWidget* w : std::initializer_list<QWidget*>{app_, general_, wds_, survey_, security_, clone_})
    if (!w->isHidden()) shown.emplace_back(w->y(), w->objectName());
  std::sort(shown.begin(), shown.end());
  QStringList out;
  for (const auto& [y, name] : shown) out << name;
  return out;
}

void CWirelessPage::ShowPeers(const QStringList& peers) {
  peers_ = peers;
  // Empty slots show the zero address, which the binders treat as "none".
  for (int i = 0; i < 4; ++i)
    peerBoxes_[static_cast<size_t>(i)]->SetMac(i < peers.size() ? peers[i] : QString::fromLatin1(kZeroMac));
}

void CWirelessPage::DeclareRows() {
  // General settings: the SSID's checks.  Loading selects the channel in
  // the list of the mode.
  generalRows_ = std::make_unique<CRecordBinder<GeneralSettings>>(general_);
  CRecordBinder<GeneralSettings>& general = *generalRows_;
  general.Text("ssid", &GeneralSettings::ssid)
      .NoDeviceTextCheck()
      .Check(ValidateNotBlank, kMsgBlank)
      .Check(ValidateSevenBit, kMsgInvalidChars)
      .Check(ValidateNoEdgeBlank, kMsgEdgeBlank);
  general.Combo("ssidVisibility", &GeneralSettings::visible, kSsidBroadcast);
  general.Combo("autoChannel", &GeneralSettings::automatic, kAutoChannel);
  general.Combo("channelWidth", &GeneralSettings::width, kChannelWidth);
  // On load, the channel is selected by number within the current list, or the first entry when it
  // is missing; on save, the shown text and its integer value are stored.
  general.Custom({channel_}, [this](CDataExchange& dx, GeneralSettings& g, QString& text) {
    if (dx.IsLoading()) {
      channel_->setCurrentIndex(ChannelIndexIn(Entries(channel_), g.channel));
      return;
    }
    text = channel_->currentText();
    g.channel = text.toInt();
  });

  // WDS peers: each box an address (empty: none), then no address twice
  // and at least one.
  peerRows_ = std::make_unique<CRecordBinder<WdsPeers>>(wds_);
  for (int i = 0; i < 4; ++i) {
    CMacEdit* box = peerBoxes_[static_cast<size_t>(i)];
    // An empty box is checked as the zero address; anything else is compacted before validation.
    peerRows_->CheckOnly(box, [box] {
      return box->text().isEmpty() ? QString::fromLatin1(kZeroMac) : MacToCompact(box->text());
    }).Check([](CDataExchange& dx, const QString& mac) {
      if (IsValidMac(mac)) return true;
      dx.Fail(QString::fromLatin1(kInvalidMac), 0);
      return false;
    });
  }
  // No controls are bound. On save, the four addresses are joined with blanks into peers.list; on
  // load nothing happens, because ShowPeers fills the boxes.
  peerRows_->Custom({}, [this](CDataExchange& dx, WdsPeers& peers, QString& text) {
    if (dx.IsLoading()) return;
    QStringList list;
    for (int i = 0; i < 4; ++i) {
      CMacEdit* box = peerBoxes_[static_cast<size_t>(i)];
      list << (box->text().isEmpty() ? QString::fromLatin1(kZeroMac) : MacToCompact(box->text()));
    }
    text = list.join(QLatin1Char(' '));
    SetField(peers.list, text);
  })
      .Check([this](CDataExchange& dx, const QString& text) {
        // Duplicates among non-zero addresses are found regardless of case, so "aabbccddeeff"
        // repeats "AABBCCDDEEFF". All four being zero fails with the input prompt instead.
        QStringList nonZero;
        for (const QString& mac : text.split(QLatin1Char(' ')))
          if (mac != QLatin1String(kZeroMac)) {
            if (nonZero.contains(mac, Qt::CaseInsensitive)) {
              Warn(QString::fromLatin1(kSameMac), true);
              dx.FailShown();
              return false;
            }
            nonZero << mac;
          }
        if (!nonZero.isEmpty()) return true;
        CShellUi::Show(this, QString::fromLatin1(kInputMac), QMessageBox::Warning);
        dx.FailShown();
        return false;
      });

  // The MAC clone: source 1 automatic, 2 manual; a manual address must be
  // a unicast, non-zero one.
  cloneRows_ = std::make_unique<CRecordBinder<CloneSettings>>(clone_);
  cloneRows_->CheckBox("cloneEnable", &CloneSettings::enable);
  cloneRows_->Custom({cloneSource_}, [this](CDataExchange& dx, CloneSettings& c, QString& text) {
    // Code 2 maps to index 1 and any other code to index 0; saving writes index + 1, so only 1 or
    // 2 can come out.
    int index = c.source == 2 ? 1 : 0;
    dx.ComboIndex(cloneSource_, index);
    if (dx.IsSaving()) c.source = index + 1;
    text = QString::number(c.source);
  });
  // The address is trimmed on save, and checked only while its field is enabled (clone on with a
  // manual source).
  cloneRows_->Custom({cloneMac_}, [this](CDataExchange& dx, CloneSettings& c, QString& text) {
    if (dx.IsLoading()) text = FieldText(c.mac);
    dx.Text(cloneMac_, text);
    if (dx.IsLoading()) return;
    text = text.trimmed();
    SetField(c.mac, text);
  })
      .CheckWhen([this] { return cloneMac_->isEnabled(); })
      .Check([](CDataExchange& dx, const QString& mac) {
        if (IsValidMac(mac) && mac != QLatin1String(kZeroMac)) return true;
        dx.Fail(QString::fromLatin1(kInvalidMac), 0);
        return false;
      });
}

void CWirelessPage::OnSave() {
  const int b = CurrentBand();
  const int m = SelectedMode();
  // General settings: the SSID's checks.
  GeneralSettings general{};
  if (!generalRows_->Save(general)) return;
  // The frame's mode texts: this band with the mode chosen, the other as
  // read (a band the device lacks has none).
  if (CMainFrame* frame = Frame()) {
    // This band takes the chosen mode and the other band keeps its read mode; for example, client
    // on band 2 gives m1 = modeOfBand_[1] and m2 = 3.
    const int m1 = b == kBand24 ? m : modeOfBand_[1];
    const int m2 = b == kBand5 ? m : modeOfBand_[2];
    frame->SetModeTexts(ApModeFrameText(m1), ApModeFrameText(m2));
  }
  auto detail = std::make_unique<AP_SECURITY_DETAIL>();
  AP_SECURITY_REQUEST request{};
  if (!security_->Collect(*detail, request)) return;
  const int auth = security_->AuthCode();
  WarnSharedKey(auth);
  if (auth == kAuthWpaPersonal && security_->PeriodicalKeyChange() && m == kModeAccessPoint)
    Warn(QStringLiteral("Two bands will share the same time range of Periodical Key Change!"));
  WarnOtherBandNap(b);

  WdsPeers peers{};
  if ((m == kModeWdsWithAp || m == kModeWds) && !peerRows_->Save(peers)) return;
  CloneSettings clone{};
  if (m == kModeClient && !cloneRows_->Save(clone)) return;

  AP_HANDLE h = Handle();
  // When the country offers a choice, the application is written first, and a failure stops the
  // save.
  if (HasApplicationChoice(country_) && !CheckResult(apWirelessSetApplication(h, b, ApplicationToWrite(b, app_->currentIndex()))))
    return;
  const QByteArray ssidBytes = DeviceBytes(FieldText(general.ssid));
  // The && chain stops at the first failing write, so later settings are not sent after an error.
  bool ok = CheckResult(apWirelessSetCurBand(h, b)) &&
            CheckResult(apWirelessSetSSID(h, b, 0, ssidBytes.constData(), static_cast<int>(ssidBytes.size()),
                                          general.visible)) &&
            CheckResult(apWirelessSetApMode(h, b, 0, m)) &&
            CheckResult(apWirelessSetChannel(h, b, 0, general.channel, general.automatic, general.width)) &&
            CheckResult(apWirelessSetSecurity(h, b, 0, request.authentication, &request));
  // Peers are written only in WDS modes, and the clone only in client mode; the multiple-SSID rule
  // follows once both succeed.
  if (ok && (m == kModeWdsWithAp || m == kModeWds)) {
    ok = CheckResult(apWirelessSetWDSList(h, b, 0, 4, peers.list));
  } else if (ok && m == kModeClient) {
    ok = CheckResult(apWirelessSetMacClone(h, b, clone.enable, clone.source, clone.mac));
  }
  if (ok) ok = WriteMultiSsidAuthRule(b, m);
  if (!ok) return;
  MarkChanged(AP_MASK_WIRELESS_BASIC);
  BeginLongOperation(500);
  WriteToDevice(true);
}

void CWirelessPage::OnSetDone(intptr_t) {
  if (security_->PeriodicalKeyChange() && security_->AuthText() == QLatin1String("WPA-Personal") &&
      SelectedMode() == kModeAccessPoint)
    CShellUi::Show(this, QStringLiteral("Please check the Log or E-mail for new security key."));
  // Records the saved mode as this band's read mode, so later conflict checks and frame texts use
  // it.
  modeOfBand_[static_cast<size_t>(CurrentBand())] = SelectedMode();
}

void CWirelessPage::StartScan(AP_HANDLE monitor, int kind) {
  // A null monitor is ignored. scanning_ holds the kind until the completion or the survey timer
  // clears it; the band is captured when the scan starts.
  if (!monitor) return;
  scanning_ = kind;
  BeginLongOperation(kSurveyWaitMs);
  StartTimer(kSurveyTimer, kSurveyWaitMs);
  CallAsync(
      [monitor, band = CurrentBand()](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor, band, cb, ctx, 2); },
      [this, monitor, kind](const CCompletion& c) {
        scanning_ = 0;
        StopTimer(kSurveyTimer);
        EndWaitDialog();  // the answer is in: the frame need not wait out the timer
        if (c.status != 0) return;  // the list stays as it was
        // Kind 8 is the MAC clone scan; kinds 3 and 4 fill the survey list.
        if (kind == 8)
          FillMacScan();
        else
          FillSurvey(monitor, kind);
      });
}

void CWirelessPage::OnTimer(int id) {
  // The timer clears only scanning_; a completion that arrives later still fills its list.
  if (id == kSurveyTimer) scanning_ = 0;
}

void CWirelessPage::FillSurvey(AP_HANDLE monitor, int kind) {
  surveyList_->clear();
  int rc = AP_OK;
  // Kind 4 reads WDS survey records, and any other kind reads client records.
  const std::vector<SurveyRow> rows =
      kind == 4 ? ReadSurvey<AP_WDS_SURVEY>(monitor, rc) : ReadSurvey<AP_CLIENT_SURVEY>(monitor, rc);
  if (!CheckResult(rc)) return;
  const int filter = FilterBand();
  for (const SurveyRow& r : rows) {
    // Rows from the band not shown are skipped.
    if (r.band != filter) continue;
    new QTreeWidgetItem(surveyList_, {QString::number(r.channel), QString::number(r.signal) + QLatin1Char('%'),
                                      r.bssid, r.security, r.ssid});
  }
}

void CWirelessPage::FillMacScan() {
  cloneList_->clear();
  std::vector<AP_MAC_SCAN> rows;
  // The list stays empty if reading the table fails.
  if (!CheckResult(ReadTablePair(rows, [&](AP_TABLE_PAIR* pair) { return apSysMonitorQueryInfor(macScan_, pair); })))
    return;
  for (const AP_MAC_SCAN& r : rows) new QTreeWidgetItem(cloneList_, {QString::number(r.index), FieldText(r.mac)});
}

void CWirelessPage::OnSurveyClicked(QTreeWidgetItem* item) {
  const int m = SelectedMode();
  // Client and repeater take the channel (if listed) and the SSID, cut to the maximum length, from
  // the clicked row.
  if (m == kModeClient || m == kModeRepeater) {
    const int i = channel_->findText(item->text(0));
    if (i >= 0) channel_->setCurrentIndex(i);
    ssid_->setText(item->text(4).left(kSsidMaxLength));
    ApplyControlRules();
    return;
  }
  if (m != kModeWdsWithAp && m != kModeWds) return;
  QStringList peers;
  for (int i = 0; i < 4; ++i) {
    const QString text = peerBoxes_[static_cast<size_t>(i)]->text();
    peers << (text.isEmpty() ? QString::fromLatin1(kZeroMac) : MacToCompact(text));
  }
  // A BSSID with colons is compacted directly; one without is first put into display form, so both
  // shapes end up compact.
  const QString bssid = MacToCompact(item->text(2).contains(QLatin1Char(':')) ? item->text(2)
                                                                               : MacToDisplay(item->text(2)));
  if (peers.contains(bssid, Qt::CaseInsensitive)) {
    Warn(QString::fromLatin1(kSameMac), true);
    return;
  }
  // The first zero slot takes the address in upper case; when all four slots are taken, nothing
  // changes.
  const int free = peers.indexOf(QString::fromLatin1(kZeroMac));
  if (free < 0) return;
  peers[free] = bssid.toUpper();
  ShowPeers(peers);
}

void CWirelessPage::NoteRuleChanges() {
  // The control rules may show a value other than the device's (the width
  // WEP, TKIP, 802.1x or a mode without 802.11n allows, the channel
  // selection and visibility a mode fixes); Save writes what is shown, so
  // the operator is told before pressing it.
  const struct {
    const char* label;
    const QComboBox* box;
    const QString& read;
  } kRuled[] = {{"SSID Visibility", visibility_, readVisibility_},
                {"Auto Channel Selection", autoChannel_, readAutoChannel_},
                {"Channel Width", width_, readWidth_}};
  // For example, width read as "Auto 20/40MHz" but shown as "20MHz" under TKIP yields one sentence
  // naming both values.
  QStringList notes;
  for (const auto& r : kRuled)
    if (r.box->currentText() != r.read)
      notes << QStringLiteral("%1 is %2 on the device and %3 with these settings.")
                   .arg(QLatin1String(r.label), r.read, r.box->currentText());
  if (notes.isEmpty()) return;
  const QString text = notes.join(QLatin1Char(' ')) + QStringLiteral(" Save writes what is shown.");
  SetStatusText(text);
  ShowStatus(text);
}

void CWirelessPage::ApplyCloneRules() {
  // The source is enabled only while the clone is on; the address and its scan only for a manual
  // source (index 1).
  const bool on = cloneEnable_->isChecked();
  const bool manual = cloneSource_->currentIndex() == 1;
  cloneSource_->setEnabled(on);
  cloneMac_->setEnabled(on && manual);
  cloneScan_->setEnabled(on && manual);
}

// ---- 802.11 mode of the band and NAP of the other band ----

void CWirelessPage::ReadWirelessMode(int b) {
  // The band's 802.11 mode decides whether 40 MHz channels are possible.
  AP_PERFORMANCE record{};
  // True only if the performance read succeeds and the mode lacks 802.11n; a failed read leaves 40
  // MHz allowed. The first argument is the band count.
  noN_ = CheckResult(apWirelessGetPerformance(Handle(), b, 0, &record)) &&
         WirelessModeLacksN(apWirelessGetBandCount(Handle()), record.wirelessMode);
}

void CWirelessPage::WarnOtherBandNap(int b) {
  // Applies only to a dual-band device using WPA-Enterprise on this band. It reads the other
  // band's security and warns when the NAP flags differ; a failed read stays silent.
  if (bandCount_ != 2 || security_->AuthCode() != kAuthWpaEnterprise) return;
  auto other = std::make_unique<AP_SECURITY_DETAIL>();
  AP_SECURITY_REQUEST request{};
  request.detail = other.get();
  int32_t auth = 0;
  if (apWirelessGetSecurity(Handle(), b == kBand24 ? kBand5 : kBand24, 0, &auth, &request) < 0) return;
  if ((other->radius.nap != 0) != (security_->Nap() != 0))
    Warn(QStringLiteral("NAP of the other band will enabled/disabled like this band!"));
}

// ---- multiple SSIDs: the band's shared WEP keys and the WDS with AP rule ----

void CWirelessPage::ReadSsidKeys(int b) {
  // For each SSID whose state reads 1 and whose authentication is WEP-based (open to
  // open-or-shared) with encryption on, records its key index and key; all other slots stay at 0
  // and empty.
  AP_HANDLE h = Handle();
  ssidKeyIndex_.fill(0);
  for (QString& text : ssidKeyText_) text.clear();
  auto detail = std::make_unique<AP_SECURITY_DETAIL>();
  for (int i = 0; i < kMaxSsids; ++i) {
    int32_t state = 0, auth = 0;
    if (apWirelessGetMssIndividualState(h, b, i, &state) != AP_OK || state != 1) continue;
    *detail = AP_SECURITY_DETAIL{};
    AP_SECURITY_REQUEST request{};
    request.detail = detail.get();
    apWirelessGetSecurity(h, b, i, &auth, nullptr);
    if (apWirelessGetSecurity(h, b, i, &auth, &request) < 0) continue;
    if (request.authentication < kAuthOpen || request.authentication > kAuthOpenOrShared || !detail->wep.encryption)
      continue;
    ssidKeyIndex_[static_cast<size_t>(i)] = detail->wep.keyIndex;
    ssidKeyText_[static_cast<size_t>(i)] = FieldText(detail->wep.key);
  }
}

void CWirelessPage::WarnSharedKey(int auth) {
  // Applies only to WEP-based authentication with encryption on and a changed key. SSIDs from 1
  // upward are compared, so the primary SSID edited here does not match itself.
  if (auth < kAuthOpen || auth > kAuthOpenOrShared || !security_->WepEncryptionOn() || !security_->KeyChanged()) return;
  const int key = security_->WepKeyIndex();
  for (int i = 1; i < kMaxSsids; ++i)
    if (ssidKeyIndex_[static_cast<size_t>(i)] == key) {
      Warn(QStringLiteral("Key value is used by SSID!\r\nTo Change Key value affects other SSID settings."));
      return;
    }
}

void CWirelessPage::CheckMultiSsidAuthRule(int m) {
  // The flag is reset on every call; it is only set with multiple SSIDs on and WDS with AP chosen,
  // when any SSID from 1 upward uses an enterprise code (5, 7, 9 or 10).
  multiSsidAuthRule_ = false;
  if (!multiSsid_ || m != kModeWdsWithAp) return;
  ssidAuthCodes_.fill(0);
  // The band shown, also on a one-radio device (its only band).
  if (!CheckResult(apWirelessGetMultiSsidAuthentication(Handle(), ssidAuthCodes_.data(), CurrentBand())))
    return;
  for (int i = 1; i < kMaxSsids; ++i)
    if (IsEnterpriseSummary(ssidAuthCodes_[static_cast<size_t>(i)])) multiSsidAuthRule_ = true;
  if (multiSsidAuthRule_)
    Warn(QStringLiteral("WPA-Enterprise and 802.1x in multi-ssid rules would set to Open System with Encryption "
                        "disabled if mode is WDS with AP!"));
}

bool CWirelessPage::WriteMultiSsidAuthRule(int b, int m) {
  // Writes only when the rule was flagged. Entry 0, the primary SSID, stays 0, and entries 1 to 3
  // are 1 where that SSID's code is enterprise.
  if (!multiSsidAuthRule_ || m != kModeWdsWithAp) return true;
  std::array<int32_t, 4> resets{};
  for (size_t i = 1; i < resets.size(); ++i) resets[i] = IsEnterpriseSummary(ssidAuthCodes_[i]) ? 1 : 0;
  return CheckResult(apWirelessSetMultiSsidAuthentication(Handle(), resets.data(), b));
}
