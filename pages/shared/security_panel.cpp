/*
 * A Qt panel for editing a wireless device's security settings. An Authentication list picks which
 * of four sub-panels is shown inside one group box: WEP keys, WPA-Personal, WPA-Enterprise or
 * 802.1x. The constructor builds every widget and wires user signals, and DeclareRows binds each
 * sub-panel's widgets to its record block through CRecordBinder. Load then fills the widgets from
 * an AP_SECURITY_DETAIL, and Collect checks and writes back only the block of the chosen method.
 * The operating mode in mode_, set by RebuildAuthList or SetOpMode, decides which entries and WPA
 * choices exist and whether periodic key renewal shows. Each time a sub-panel is shown, the panel
 * resizes and calls the host's restack_ and widthRule_ callbacks.
 */
#include "pages/shared/security_panel.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QButtonGroup>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <type_traits>

#include "pages/wireless/value_sets.h"
#include "shell/page_widgets.h"
#include "shell/data_exchange.h"
#include "shell/device_text.h"
#include "shell/form_rows.h"
#include "shell/ip_address_ctrl.h"
#include "shell/message_catalogue.h"
#include "shell/record_fields.h"
#include "shell/text_checks.h"
#include "shell/validators.h"

using namespace kav::wireless;

namespace {

// Message ids handed to the validators as the error to show when a check fails; the hex-digit rule
// is the one message given directly as text.
constexpr int kMsgBlank = 61446;
constexpr int kMsgKeyLength = 61448;
constexpr int kMsgKeyMismatch = 61449;
constexpr int kMsgEdgeBlank = 61452;
constexpr int kMsgPassphraseLength = 61716;
constexpr int kMsgPassphraseMismatch = 61717;
constexpr int kMsgSecretEmpty = 61718;
constexpr int kMsgPasswordLength = 61750;
constexpr const char* kHexCharsText = "The legal characters are 0~9 , A~F , a~f.";

// Sizes in pixels; kPanelWidth is also the smallest width ShowSubPanel keeps when it resizes the
// panel.
constexpr int kPanelWidth = 560;
constexpr int kGroupLeft = 20;
constexpr int kAuthTop = 8;  // above the Authentication row
constexpr int kAuthWidth = 180;
constexpr int kIntervalWidth = 100;
constexpr int kHoursWidth = 60;
constexpr int kPortWidth = 80;

// The Authentication entries are built from these strings, and ShowSubPanel and Collect match the
// current text against the same strings, so entries and matching stay in step.
const char* const kOpen = "Open System";
const char* const kShared = "Shared key";
const char* const kPersonal = "WPA-Personal";
const char* const kEnterprise = "WPA-Enterprise";
const char* const kDot1x = "802.1x";

// Radio buttons are auto-exclusive among siblings in Qt, so each on/off pair is kept under one
// parent widget to act as one choice.
QRadioButton* Radio(QWidget* parent, const char* name, const char* text) {
  auto* b = Named<QRadioButton>(parent, name);
  b->setText(QString::fromLatin1(text));
  return b;
}

// A heading on its light grey band.
QLabel* Heading(QWidget* parent, const char* text) { return HeadingBand(QString::fromLatin1(text), parent); }

// The rows of a sub-panel: labels, their controls at the width they had,
// and a unit after some; what is left of the row stays empty.
class Rows {
 public:
  // Column 0 holds the labels at a fixed minimum width, and column 3 takes all spare width so
  // controls and units stay packed to the left.
  explicit Rows(QGridLayout* grid) : grid_(grid) {
    grid_->setColumnMinimumWidth(0, kLabelWidth);
    grid_->setColumnStretch(3, 1);
  }
  // Fills the next row with label, control and optional unit, and returns the label so a caller
  // can hide it later, as confirmLabel_ is. A width of 0 keeps the control's own width; the
  // radio-pair rows use this.
  QLabel* Row(const char* label, QWidget* control, int width = kFieldWidth, const char* unit = nullptr) {
    QLabel* l = FieldLabel(QString::fromLatin1(label), control);
    grid_->addWidget(l, row_, 0);
    if (width) control->setFixedWidth(width);
    grid_->addWidget(control, row_, 1);
    if (unit) grid_->addWidget(new QLabel(QString::fromLatin1(unit)), row_, 2);
    ++row_;
    return l;
  }
  // A widget over the whole row.
  void Wide(QWidget* w) { grid_->addWidget(w, row_++, 0, 1, 4); }
  // Leaves a row to what the caller placed there.
  void Skip() { ++row_; }

 private:
  static constexpr int kLabelWidth = 180;
  static constexpr int kFieldWidth = 170;
  QGridLayout* grid_;
  int row_ = 0;
};

// No margins and a trailing stretch, so the widgets sit side by side at the left edge.
QHBoxLayout* LeftRow(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch();
  return row;
}

// Selects the entry of `text`, else the first entry.
void SelectText(QComboBox* combo, const QString& text) {
  // findText gives -1 when the text is absent; the first entry is then chosen, or -1 on an empty
  // combo. Example: asking for "WPA-Enterprise" in a list of only Open System and WPA-Personal
  // selects Open System.
  const int i = combo->findText(text);
  combo->setCurrentIndex(i >= 0 ? i : (combo->count() ? 0 : -1));
}

// Replaces the entries, keeping the selection by text (first entry when gone).
void Refill(QComboBox* combo, const QStringList& entries) {
  const QString previous = combo->currentText();
  // Signals stay blocked through clear, addItems and reselection, so no listener sees the empty or
  // intermediate list; callers apply their own rules afterwards.
  QSignalBlocker block(combo);
  combo->clear();
  combo->addItems(entries);
  SelectText(combo, previous);
}

// Capped by both count and the set's size; Texts(kWpaMode, 2) yields only the first two texts.
QStringList Texts(const CValueSet& set, int count) {
  QStringList out;
  for (int i = 0; i < count && i < set.Size(); ++i) out << set.TextAt(i);
  return out;
}

// An interval box is empty for 0.
QString IntervalShown(const QString& decimal) { return decimal == QLatin1String("0") ? QString() : decimal; }
// A value of 0 shows as an empty box; any other value shows as its decimal.
QString IntervalText(int value) { return IntervalShown(QString::number(value)); }

// Two radio buttons as one switch: `on` checked is 1, else 0; loading checks
// `on` for any value but 0.  The buttons' signals wait while the record goes
// in: the panel applies its rules once, after the whole load.
template <typename Block>
void Switch(CRecordBinder<Block>& rows, QRadioButton* off, QRadioButton* on, int32_t Block::*field) {
  rows.Custom({off, on}, [off, on, field](CDataExchange& dx, Block& b, QString& text) {
    dx.SetCurrent(on);
    if (dx.IsLoading()) {
      QSignalBlocker blockOff(off), blockOn(on);
      (b.*field ? on : off)->setChecked(true);
    } else {
      b.*field = on->isChecked() ? 1 : 0;
    }
    // In both directions the binder receives the switch's state after the exchange as "1" or "0".
    text = on->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  });
}

}  // namespace

// Every masked box is created here so that this panel's eventFilter sees its focus events; callers
// cast the result back, which holds because the widget is always a QLineEdit.
QWidget* CSecurityPanel::Password(QWidget* parent, const char* name) {
  auto* e = Named<QLineEdit>(parent, name);
  e->setEchoMode(QLineEdit::Password);
  e->installEventFilter(this);
  return e;
}

// Order matters: all sub-panels are built hidden, then the Authentication row, then signals.
// DeclareRows runs after every widget it refers to exists, and RebuildAuthList last fills the
// lists and shows the first sub-panel.
CSecurityPanel::CSecurityPanel(Host host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("securityPanel"));
  authLabel_ = new QLabel(QStringLiteral("Authentication"), this);
  authLabel_->setObjectName(QStringLiteral("label_authentication"));
  auth_ = Named<QComboBox>(this, "authentication");
  auth_->setFixedWidth(kAuthWidth);
  group_ = Named<QGroupBox>(this, "securityGroup");

  // ---- WEP keys ----
  wep_ = Named<QWidget>(group_, "wepPanel");
  {
    // The grid is owned by wep_; Rows only places widgets in it.
    Rows rows(new QGridLayout(wep_));
    auto* radios = new QWidget(wep_);
    radios->setObjectName(QStringLiteral("wepEncryption"));
    wepOff_ = Radio(radios, "wepDisable", kWepDisableText);
    wepOn_ = Radio(radios, "wepEnable", kWepEnableText);
    radios->setLayout(LeftRow({wepOff_, wepOn_}));
    // Width 0 keeps the radio pair at its natural size.
    rows.Row("Encryption", radios, 0);
    keyType_ = Named<QComboBox>(wep_, "keyType");
    kKeyType.Fill(keyType_);
    rows.Row("Key Type", keyType_);
    keySize_ = Named<QComboBox>(wep_, "keySize");
    kKeySize.Fill(keySize_);
    rows.Row("Key Size", keySize_);
    keyIndex_ = Named<QComboBox>(wep_, "keyIndex");
    kKeyIndex.Fill(keyIndex_);
    rows.Row("Key Index(1~4)", keyIndex_);
    key_ = static_cast<QLineEdit*>(Password(wep_, "networkKey"));
    rows.Row("Network Key", key_);
    confirmKey_ = static_cast<QLineEdit*>(Password(wep_, "confirmKey"));
    rows.Row("Confirm Key", confirmKey_);
  }

  // ---- WPA-Personal: WPA parameters, periodic key change, pass phrase ----
  personal_ = Named<QWidget>(group_, "wpaPersonalPanel");
  {
    Rows rows(new QGridLayout(personal_));
    wpaMode_ = Named<QComboBox>(personal_, "wpaMode");
    kWpaMode.Fill(wpaMode_);
    rows.Row("WPA Mode", wpaMode_);
    cipher_ = Named<QComboBox>(personal_, "cipherType");
    kCipher.Fill(cipher_);
    rows.Row("Cipher Type", cipher_);
    groupInterval_ = Named<QLineEdit>(personal_, "groupKeyInterval");
    rows.Row("Group Key Update Interval", groupInterval_, kIntervalWidth, "(Seconds)");
    // Default shown until Load puts in the device's value.
    groupInterval_->setText(QString::number(kGroupKeyIntervalDefault));

    renewal_ = Named<QWidget>(personal_, "keyRenewalPanel");
    {
      auto* grid = new QGridLayout(renewal_);
      grid->setContentsMargins(0, 0, 0, 0);
      manual_ = Radio(renewal_, "renewManual", kRenewManualText);
      periodical_ = Radio(renewal_, "renewPeriodical", kRenewPeriodicText);
      grid->addWidget(manual_, 0, 0);
      grid->addWidget(periodical_, 0, 1, 1, 3);
      Rows r(grid);
      // Row 0 holds the two radio buttons placed directly on the grid, so the labelled rows start
      // at row 1.
      r.Skip();  // the radio buttons' row
      auto* when = new QWidget(renewal_);
      when->setObjectName(QStringLiteral("activatedFrom"));
      day_ = Named<QComboBox>(when, "renewDay");
      kActivationDay.Fill(day_);
      hour_ = Named<QComboBox>(when, "renewHour");
      hour_->addItems(HourTexts());
      minute_ = Named<QComboBox>(when, "renewMinute");
      minute_->addItems(MinuteTexts());
      when->setLayout(LeftRow({day_, hour_, minute_}));
      r.Row("Activated From", when, 0);
      renewHours_ = Named<QLineEdit>(renewal_, "renewInterval");
      r.Row("Time Interval ", renewHours_, kHoursWidth, "(1~168)hour(s)");
      renewHours_->setText(QString::number(kRenewIntervalMin));
      // Manual is the starting choice; the binder overrides it on load.
      manual_->setChecked(true);
    }
    rows.Wide(renewal_);
    passphraseBox_ = static_cast<QLineEdit*>(Password(personal_, "passphrase"));
    rows.Row("PassPhrase", passphraseBox_);
    confirmPassphrase_ = static_cast<QLineEdit*>(Password(personal_, "confirmPassphrase"));
    // The label is kept so ApplyRenewalRules can hide and show it together with the confirm box.
    confirmLabel_ = rows.Row("Confirm PassPhrase", confirmPassphrase_);
  }

  // ---- WPA-Enterprise: RADIUS server, WPA parameters, NAP ----
  enterprise_ = Named<QWidget>(group_, "wpaEnterprisePanel");
  {
    Rows rows(new QGridLayout(enterprise_));
    rows.Wide(Heading(enterprise_, "Primary RADIUS Server Setting"));
    radiusServer_ = Named<CIpAddressCtrl>(enterprise_, "radiusServer");
    rows.Row("RADIUS Server ", radiusServer_);
    radiusPort_ = Named<QLineEdit>(enterprise_, "radiusPort");
    rows.Row("RADIUS Port   ", radiusPort_, kPortWidth);
    // 1812 is the standard RADIUS authentication port, shown until Load replaces it.
    radiusPort_->setText(QStringLiteral("1812"));
    radiusSecret_ = static_cast<QLineEdit*>(Password(enterprise_, "radiusSecret"));
    rows.Row("RADIUS Secret", radiusSecret_);
    entWpaMode_ = Named<QComboBox>(enterprise_, "entWpaMode");
    kWpaMode.Fill(entWpaMode_);
    rows.Row("WPA Mode", entWpaMode_);
    entCipher_ = Named<QComboBox>(enterprise_, "entCipherType");
    kCipher.Fill(entCipher_);
    rows.Row("Cipher Type", entCipher_);
    entInterval_ = Named<QLineEdit>(enterprise_, "entGroupKeyInterval");
    rows.Row("Group Key Update Interval", entInterval_, kIntervalWidth, "(Seconds)");
    entInterval_->setText(QString::number(kGroupKeyIntervalDefault));
    nap_ = Named<QWidget>(enterprise_, "napPanel");
    {
      auto* grid = new QGridLayout(nap_);
      grid->setContentsMargins(0, 0, 0, 0);
      Rows r(grid);
      r.Wide(Heading(nap_, "Network Access Protection"));
      napOff_ = Radio(nap_, "napDisable", "Disable");
      napOn_ = Radio(nap_, "napEnable", "Enable");
      auto* choice = new QWidget(nap_);
      choice->setLayout(LeftRow({napOff_, napOn_}));
      r.Row("Network Access Protection", choice, 0);
      napOff_->setChecked(true);
    }
    rows.Wide(nap_);
  }

  // ---- 802.1x: key update interval, RADIUS server ----
  dot1x_ = Named<QWidget>(group_, "dot1xPanel");
  {
    Rows rows(new QGridLayout(dot1x_));
    keyUpdate_ = Named<QLineEdit>(dot1x_, "keyUpdateInterval");
    rows.Row("Key Update Interval", keyUpdate_, kIntervalWidth, "(Seconds)");
    keyUpdate_->setText(QString::number(kKeyUpdateIntervalDefault));
    rows.Wide(Heading(dot1x_, "Primary RADIUS Server Setting"));
    dotServer_ = Named<CIpAddressCtrl>(dot1x_, "dot1xRadiusServer");
    rows.Row("RADIUS Server ", dotServer_);
    dotPort_ = Named<QLineEdit>(dot1x_, "dot1xRadiusPort");
    rows.Row("RADIUS Port   ", dotPort_, kPortWidth);
    dotPort_->setText(QStringLiteral("1812"));
    dotSecret_ = static_cast<QLineEdit*>(Password(dot1x_, "dot1xRadiusSecret"));
    rows.Row("RADIUS Secret", dotSecret_);
  }
  auto* inGroup = new QVBoxLayout(group_);
  // All four sub-panels start hidden; ShowSubPanel shows at most one.
  for (QWidget* w : {wep_, personal_, enterprise_, dot1x_}) {
    inGroup->addWidget(w);
    w->hide();
  }

  // The Authentication row above the group box (the multi-SSID host has
  // its own list instead).
  auto* panel = new QVBoxLayout(this);
  // The multi-SSID host gets no top margin, since its Authentication row is hidden there.
  panel->setContentsMargins(kGroupLeft, host_ == Host::kMultiSsid ? 0 : kAuthTop, kGroupLeft, 6);
  auto* authRow = new QHBoxLayout;
  authRow->setContentsMargins(10, 0, 0, 0);
  authRow->addWidget(authLabel_);
  authRow->addSpacing(10);
  authRow->addWidget(auth_);
  authRow->addStretch();
  panel->addLayout(authRow);
  panel->addWidget(group_);
  setMinimumWidth(kPanelWidth);
  // Encryption off by default; LimitKeyLength then sets the key boxes' limits from the initial
  // type and size before any load.
  wepOff_->setChecked(true);
  LimitKeyLength();

  if (host_ == Host::kMultiSsid) {
    authLabel_->hide();
    auth_->hide();
    // The multi-SSID host also has no Network Access Protection choice.
    nap_->hide();
  }

  // User changes only: a program's selection goes through ShowSubPanel itself.
  connect(auth_, &QComboBox::activated, this, [this] { ShowSubPanel(); });
  // toggled on wepOn_ fires on every change of its state, so both enabling and disabling
  // encryption reach ApplyWepRules.
  connect(wepOn_, &QRadioButton::toggled, this, [this] {
    ApplyWepRules();
    NotifyWidth();
  });
  // currentIndexChanged, unlike activated, also fires on programmatic changes, so loading the key
  // type or size resets the length limit; the key's Shown hook, declared after both combos, can
  // then widen it.
  connect(keyType_, &QComboBox::currentIndexChanged, this, [this] { LimitKeyLength(); });
  connect(keySize_, &QComboBox::currentIndexChanged, this, [this] { LimitKeyLength(); });
  // Picking another key index by hand empties both key boxes, so the key is retyped for the chosen
  // slot.
  connect(keyIndex_, &QComboBox::activated, this, [this] {
    key_->clear();
    confirmKey_->clear();
  });
  connect(cipher_, &QComboBox::activated, this, [this] { NotifyWidth(); });
  connect(entCipher_, &QComboBox::activated, this, [this] { NotifyWidth(); });
  connect(periodical_, &QRadioButton::toggled, this, [this] { ApplyRenewalRules(); });

  DeclareRows();
  RebuildAuthList(0);
  // The multi-SSID host explicitly starts on Open System.
  if (host_ == Host::kMultiSsid) ShowFor(QString::fromLatin1(kOpen));
}

// Only enabled, masked boxes are cleared; the passphrase box during periodic renewal is unmasked
// and disabled, so the device key it shows stays. The event still goes on to the base filter.
bool CSecurityPanel::eventFilter(QObject* watched, QEvent* event) {
  // A masked value is retyped whole: a password box empties on focus.
  if (event->type() == QEvent::FocusIn)
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && e->isEnabled() && e->echoMode() == QLineEdit::Password)
      e->clear();
  return QWidget::eventFilter(watched, event);
}

// Changes only the mode and the renewal state; the lists are not rebuilt.
void CSecurityPanel::SetOpMode(int mode) {
  mode_ = mode;
  ApplyRenewalRules();
}

// Example on the basic wireless host: in access point mode the list is Open System, Shared key
// (left out when multiSsid_ is set), WPA-Personal, WPA-Enterprise and 802.1x; in any other mode it
// is Open System and WPA-Personal. Other hosts get Open System and WPA-Personal, plus
// WPA-Enterprise and 802.1x except in WDS-with-AP mode.
void CSecurityPanel::RebuildAuthList(int mode) {
  mode_ = mode;
  const bool reduced = mode != kModeAccessPoint;
  QStringList entries;
  if (host_ == Host::kBasicWireless) {
    entries << kOpen;
    if (!reduced) {
      if (!multiSsid_) entries << kShared;
      entries << kPersonal << kEnterprise << kDot1x;
    } else {
      entries << kPersonal;
    }
  } else {
    entries << kOpen << kPersonal;
    if (mode != kModeWdsWithAp) entries << kEnterprise << kDot1x;
  }
  Refill(auth_, entries);

  if (host_ == Host::kBasicWireless) {
    // Everything is re-enabled first, so each mode branch starts from the same state and only
    // disables what it needs.
    for (QComboBox* c : {wpaMode_, cipher_}) c->setEnabled(true);
    groupInterval_->setEnabled(true);
    // WDS with AP offers the first two WPA modes and ciphers; WDS fixes the mode coded 1 and AES
    // and locks both; the other modes get the full lists, and client and repeater also lock the
    // interval box.
    if (mode == kModeWdsWithAp) {
      Refill(wpaMode_, Texts(kWpaMode, 2));
      Refill(cipher_, Texts(kCipher, 2));
    } else if (mode == kModeWds) {
      SelectText(wpaMode_, kWpaMode.TextOf(1));
      SelectText(cipher_, kCipher.TextOf(kCipherAes));
      wpaMode_->setEnabled(false);
      cipher_->setEnabled(false);
    } else {
      Refill(wpaMode_, Texts(kWpaMode, kWpaMode.Size()));
      Refill(cipher_, Texts(kCipher, kCipher.Size()));
      if (mode == kModeClient || mode == kModeRepeater) groupInterval_->setEnabled(false);
    }
  }
  if (reduced) manual_->setChecked(true);  // periodical key change is for access points only
  // Renewal rules run before ShowSubPanel so the renewal block's visibility is settled when the
  // panel measures its height.
  ApplyRenewalRules();
  ShowSubPanel();
}

void CSecurityPanel::ShowFor(const QString& securityText) {
  // Surrounding blanks are ignored; an unknown text selects the first entry.
  SelectText(auth_, securityText.trimmed());
  ShowSubPanel();
}

QString CSecurityPanel::AuthText() const { return auth_->currentText(); }

int CSecurityPanel::AuthCode() const { return AuthCodeOfText(auth_->currentText()); }

void CSecurityPanel::ShowSubPanel() {
  const QString text = auth_->currentText();
  QWidget* shown = nullptr;
  // Shared key forces encryption on and locks the Disable button; Open System unlocks it without
  // changing the choice. ApplyWepRules is called directly because toggled does not fire when the
  // state is already set.
  if (text == kOpen || text == kShared) {
    shown = wep_;
    const bool shared = text == kShared;
    if (shared) wepOn_->setChecked(true);
    wepOff_->setEnabled(!shared);
    ApplyWepRules();
  } else if (text == kPersonal) {
    shown = personal_;
    if (host_ == Host::kBasicWireless) {
      // A switch from WPA-Enterprise keeps its parameters.
      if (mode_ != kModeWds) {
        SelectText(wpaMode_, entWpaMode_->currentText());
        SelectText(cipher_, entCipher_->currentText());
      }
      groupInterval_->setText(entInterval_->text());
    }
  } else if (text == kEnterprise) {
    shown = enterprise_;
  } else if (text == kDot1x) {
    shown = dot1x_;
  }
  for (QWidget* w : {wep_, personal_, enterprise_, dot1x_}) w->setVisible(w == shown);
  group_->setTitle(AuthPanelCaption(AuthCodeOfText(text)));
  // The panel is as tall as the sub-panel shown needs, at once: the host
  // stacks what follows by this height.
  for (QLayout* l : {group_->layout(), layout()}) l->invalidate();
  // Forces the layouts to recompute now, so sizeHint reflects the newly visible sub-panel rather
  // than the previous one.
  layout()->activate();
  const int height = sizeHint().height();
  // The width never drops below kPanelWidth; the height is exactly the hint and also becomes the
  // minimum, so the host cannot squeeze the panel.
  resize(std::max(width(), kPanelWidth), height);
  setMinimumHeight(height);
  NotifyWidth();
  // restack_ is optional; the host sets it to move what it stacks below.
  if (restack_) restack_();
}

void CSecurityPanel::NotifyWidth() {
  // Only the basic wireless host is told about width changes.
  if (host_ == Host::kBasicWireless && widthRule_) widthRule_();
}

void CSecurityPanel::ApplyWepRules() {
  const bool on = wepOn_->isChecked();
  // All five key controls follow the switch; while disabled, the key boxes are also spared the
  // clear on focus.
  for (QWidget* w : std::initializer_list<QWidget*>{keyType_, keySize_, keyIndex_, key_, confirmKey_})
    w->setEnabled(on);
}

void CSecurityPanel::LimitKeyLength() {
  // The type code and the size index give the one allowed length, set on both boxes alike.
  const int n = WepKeyLength(kKeyType.CodeAt(keyType_->currentIndex()), keySize_->currentIndex());
  key_->setMaxLength(n);
  confirmKey_->setMaxLength(n);
}

void CSecurityPanel::ApplyRenewalRules() {
  // Periodic means access point mode with Periodical checked; in any other mode the renewal block
  // is hidden and the typed passphrase applies.
  const bool ap = mode_ == kModeAccessPoint;
  renewal_->setVisible(ap);
  const bool periodic = ap && periodical_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{day_, hour_, minute_, renewHours_}) w->setEnabled(periodic);
  if (periodic) {
    // The key the device generated is shown as it is; there is nothing to confirm.
    if (passphraseBox_->echoMode() == QLineEdit::Password) passphrase_ = passphraseBox_->text();
    passphraseBox_->setEchoMode(QLineEdit::Normal);
    passphraseBox_->setText(currentKey_);
    passphraseBox_->setEnabled(false);
    confirmPassphrase_->hide();
    confirmLabel_->hide();
  } else {
    // Restored only when coming back from the unmasked state, so repeated calls keep what the user
    // typed. Example: type "abcdefgh", pick Periodical, pick Manual: both boxes show "abcdefgh"
    // again.
    if (passphraseBox_->echoMode() == QLineEdit::Normal) {
      passphraseBox_->setEchoMode(QLineEdit::Password);
      passphraseBox_->setText(passphrase_);
      confirmPassphrase_->setText(passphrase_);
    }
    passphraseBox_->setEnabled(true);
    confirmPassphrase_->show();
    confirmLabel_->show();
  }
}

// The binders load first; then the cross-copies go into the other WPA sub-panel; then the list
// selection and the WEP block. The renewal rules and ShowSubPanel run once at the end, since the
// switches load with signals blocked and SelectText emits no activated signal.
void CSecurityPanel::Load(int authentication, const AP_SECURITY_DETAIL& d) {
  personalRows_->Load(d.wpaPersonal);
  // WPA-Enterprise and 802.1x show the same RADIUS block.
  enterpriseRows_->Load(d.radius);
  dot1xRows_->Load(d.radius);
  // Both WPA sub-panels show the WPA parameters of the method in use, the
  // other's from a block not its own: by hand, after each took its block.
  const AP_WPA_PERSONAL_SETTINGS& p = d.wpaPersonal;
  const AP_RADIUS_SETTINGS& r = d.radius;
  if (authentication == kAuthWpaPersonal) {
    // Loaded as WPA-Personal: the WPA-Enterprise boxes get the personal values, which ShowSubPanel
    // copies back into the WPA-Personal boxes unchanged.
    SelectText(entWpaMode_, kWpaMode.TextOf(p.wpaMode));
    SelectText(entCipher_, kCipher.TextOf(p.cipher));
    entInterval_->setText(IntervalText(p.groupKeyInterval));
  } else if (authentication == kAuthWpaEnterprise) {
    SelectText(wpaMode_, kWpaMode.TextOf(r.wpaMode));
    SelectText(cipher_, kCipher.TextOf(r.cipher));
    groupInterval_->setText(IntervalText(r.groupKeyInterval));
  }

  // The Authentication list ("Open System/Shared Key" is in no list: the
  // first entry).
  SelectText(auth_, kav::wireless::AuthText(authentication));

  wepRows_->Load(d.wep);
  // From here on Collect compares the key box with loadedKey_, which the key's Shown hook just
  // set.
  keyChanged_ = false;

  ApplyRenewalRules();
  ShowSubPanel();
}

bool CSecurityPanel::WepEncryptionOn() const { return wepOn_->isChecked(); }
// Returns the code of the selected entry, not the combo index.
int CSecurityPanel::WepKeyIndex() const { return kKeyIndex.CodeAt(keyIndex_->currentIndex()); }
bool CSecurityPanel::PeriodicalKeyChange() const { return periodical_->isChecked(); }
int CSecurityPanel::Nap() const { return napOn_->isChecked() ? 1 : 0; }

int CSecurityPanel::CipherCode() const {
  // The WPA-Enterprise combo is read only while that method is selected; every other method reads
  // the WPA-Personal combo. Unknown text gives kCipherAuto.
  const QComboBox* c = AuthCode() == kAuthWpaEnterprise ? entCipher_ : cipher_;
  return kCipher.CodeOfText(c->currentText(), kCipherAuto);
}

// Each sub-panel's rows on its block: what Load shows, and what Save checks
// (in the order of the checks) and takes.  Only Load's borrowing between
// the two WPA sub-panels is by hand.
void CSecurityPanel::DeclareRows() {
  const QString hexChars = QString::fromLatin1(kHexCharsText);
  // Both helpers read the widgets when a check runs, not when the rows are declared.
  auto wepOn = [this] { return wepOn_->isChecked(); };
  auto keyType = [this] { return kKeyType.CodeAt(keyType_->currentIndex()); };

  // WEP keys.  The key is stored, and must be a device text, even while
  // encryption is off.
  wepRows_ = std::make_unique<CRecordBinder<AP_WEP_SETTINGS>>(wep_);
  CRecordBinder<AP_WEP_SETTINGS>& wep = *wepRows_;
  Switch(wep, wepOff_, wepOn_, &AP_WEP_SETTINGS::encryption);
  wep.Combo("keyIndex", &AP_WEP_SETTINGS::keyIndex, kKeyIndex);
  // The device reads the size back in bits or as the key's length.
  wep.Custom({keySize_}, [this](CDataExchange& dx, AP_WEP_SETTINGS& b, QString& text) {
    if (dx.IsLoading()) {
      // An index at or past the list's end falls back to the first entry; saving stores the bit
      // count parsed from the entry's text.
      const int size = KeySizeIndexOfStored(b.keyType, b.keySize);
      keySize_->setCurrentIndex(size < keySize_->count() ? size : 0);
      return;
    }
    text = keySize_->currentText();
    b.keySize = KeySizeBits(text);
  });
  wep.Combo("keyType", &AP_WEP_SETTINGS::keyType, kKeyType);
  // The key as read is remembered (to tell a changed key) and shown in both
  // boxes; their limit, just set by the key type and size, must not cut a
  // stored key that is longer than the list's sizes.
  wep.Text("networkKey", &AP_WEP_SETTINGS::key)
      .Shown([this](const QString& key) {
        loadedKey_ = key;
        // The limit only grows: with a limit of 10 and a stored 13-character key, both boxes take
        // 13 characters, so the shown key is not cut.
        key_->setMaxLength(std::max<int>(key_->maxLength(), key.size()));
        confirmKey_->setMaxLength(key_->maxLength());
        confirmKey_->setText(key);
        return key;
      })
      .CheckWhen(wepOn)
      .Check(ValidateNoEdgeBlank, kMsgEdgeBlank)
      .Check(ValidateNotBlank, kMsgBlank)
      .Check([this, keyType](CDataExchange& dx, const QString& key) {
        // The key must have exactly the length the current type and size allow; the message names
        // the key format.
        const int type = keyType();
        return ValidateExactLength(dx, key, WepKeyLength(type, keySize_->currentIndex()), KeyFormatName(type),
                                   kMsgKeyLength);
      });
  wep.CheckOnly("confirmKey").CheckWhen(wepOn).Check([this](CDataExchange& dx, const QString& confirm) {
    // The confirm box must equal the key box, checked only while encryption is on.
    return ValidateMatch(dx, key_->text(), confirm, kMsgKeyMismatch);
  });
  // Runs only for hex keys with encryption on; the first character that is not a hex digit fails
  // with the hex-digit message.
  wep.CheckOnly(key_, [this] { return key_->text(); })
      .CheckWhen([wepOn, keyType] { return wepOn() && keyType() == kKeyTypeHex; })
      .Check([hexChars](CDataExchange& dx, const QString& key) {
        for (QChar c : key)
          if (!IsHexDigit(c)) {
            dx.Fail(hexChars, 0);
            return false;
          }
        return true;
      });

  // The WPA parameters, checked and written also while the interval box is
  // disabled (modes 3 and 4): the value is the device's, never replaced.
  auto wpaParams = [](auto& rows, QComboBox* wpaMode, QComboBox* cipher, const char* interval) {
    using Block = typename std::remove_reference_t<decltype(rows)>::RecordType;
    // Saving stores the code of the shown text: 0 for an unknown WPA mode, kCipherAuto for an
    // unknown cipher.
    rows.Custom({wpaMode}, [wpaMode](CDataExchange& dx, Block& b, QString& text) {
      if (dx.IsLoading()) return SelectText(wpaMode, kWpaMode.TextOf(b.wpaMode));
      text = wpaMode->currentText();
      b.wpaMode = kWpaMode.CodeOfText(text, 0);
    });
    rows.Custom({cipher}, [cipher](CDataExchange& dx, Block& b, QString& text) {
      if (dx.IsLoading()) return SelectText(cipher, kCipher.TextOf(b.cipher));
      text = cipher->currentText();
      b.cipher = kCipher.CodeOfText(text, kCipherAuto);
    });
    // An empty box stands for 0 when loaded; the saved value must lie within the group key
    // interval range.
    rows.Int(interval, &Block::groupKeyInterval)
        .Shown(IntervalShown)
        .Range(kGroupKeyIntervalMin, kGroupKeyIntervalMax);
  };
  // A RADIUS server: port, address (empty: "0.0.0.0", both ways), secret.
  auto radius = [](CRecordBinder<AP_RADIUS_SETTINGS>& rows, const char* port, CIpAddressCtrl* server,
                   const char* secret) {
    // The port must lie within the RADIUS port range.
    rows.Int(port, &AP_RADIUS_SETTINGS::port).Range(kRadiusPortMin, kRadiusPortMax);
    rows.Custom({server}, [server](CDataExchange& dx, AP_RADIUS_SETTINGS& b, QString& text) {
      dx.SetCurrent(server);
      if (dx.IsLoading()) {
        const QString address = FieldText(b.server, sizeof b.server);
        server->setText(address == QLatin1String("0.0.0.0") ? QString() : address);
        return;
      }
      text = server->text().trimmed();
      SetField(b.server, text.isEmpty() ? QStringLiteral("0.0.0.0") : text);
    }).Check([server](CDataExchange& dx, const QString&) { return ValidateAddressBox(dx, server); });
    rows.Text(secret, &AP_RADIUS_SETTINGS::secret)
        .Check([](CDataExchange& dx, const QString& text) {
          // A secret must be present and then be 1 to 64 characters long.
          return ValidateTrue(dx, !text.isEmpty(), kMsgSecretEmpty);
        })
        .Length(1, 64, kMsgPasswordLength);
  };

  // WPA-Personal: the WPA parameters, the pass phrase (the one read while
  // the device changes the key periodically), the periodic key change.
  personalRows_ = std::make_unique<CRecordBinder<AP_WPA_PERSONAL_SETTINGS>>(personal_);
  CRecordBinder<AP_WPA_PERSONAL_SETTINGS>& personal = *personalRows_;
  wpaParams(personal, wpaMode_, cipher_, "groupKeyInterval");
  // The pass phrase is checked only when the user types it, that is, outside periodic renewal.
  auto typed = [this] { return !PeriodicRenewal(); };
  // Loading keeps the key in force for the box to show while the device
  // changes the key periodically (ApplyRenewalRules).
  personal.Custom({passphraseBox_}, [this](CDataExchange& dx, AP_WPA_PERSONAL_SETTINGS& p, QString& phrase) {
    if (dx.IsLoading()) {
      passphrase_ = FieldText(p.passphrase, sizeof p.passphrase);
      currentKey_ = FieldText(p.currentKey, sizeof p.currentKey);
      // The box is reset to masked so that ApplyRenewalRules, which tests the echo mode, treats
      // the box as holding the typed phrase; if renewal is periodic it then shows currentKey_.
      passphraseBox_->setEchoMode(QLineEdit::Password);
      passphraseBox_->setText(passphrase_);
      confirmPassphrase_->setText(passphrase_);
      return;
    }
    // During periodic renewal the loaded pass phrase is written back unchanged, not the device key
    // the box shows. Checks run in order: device text, 8 to 63 characters, no edge blanks, match
    // with the confirm box.
    if (PeriodicRenewal()) phrase = passphrase_;
    else dx.Text(passphraseBox_, phrase);
    SetField(p.passphrase, phrase);
  })
      .CheckWhen(typed)
      .Check([this](CDataExchange& dx, const QString& phrase) {
        return ValidateDeviceText(dx, phrase, FieldName(passphraseBox_));
      })
      .Length(8, 63, kMsgPassphraseLength)
      .Check(ValidateNoEdgeBlank, kMsgEdgeBlank)
      .Check([this](CDataExchange& dx, const QString& phrase) {
        return ValidateMatch(dx, phrase, confirmPassphrase_->text(), kMsgPassphraseMismatch);
      });
  // The periodic key change is an access point's only: other modes write
  // none of it, and a manual key change only its choice.  Loading leaves
  // the choice's signal waiting: the renewal rules run after the load.
  personal.Custom({manual_, periodical_}, [this](CDataExchange& dx, AP_WPA_PERSONAL_SETTINGS& p, QString&) {
    if (dx.IsLoading()) {
      QSignalBlocker b1(manual_), b2(periodical_);
      (p.keyRenewal == 1 ? periodical_ : manual_)->setChecked(true);
    } else if (mode_ == kModeAccessPoint) {
      p.keyRenewal = PeriodicRenewal() ? 1 : 0;
    }
  });
  personal.Custom({day_}, [this](CDataExchange& dx, AP_WPA_PERSONAL_SETTINGS& p, QString&) {
    if (dx.IsLoading()) day_->setCurrentIndex(kActivationDay.IndexOf(p.renewalDay));
    else if (PeriodicRenewal()) p.renewalDay = kActivationDay.CodeAt(day_->currentIndex());
  });
  personal.Custom({hour_, minute_}, [this](CDataExchange& dx, AP_WPA_PERSONAL_SETTINGS& p, QString&) {
    if (dx.IsLoading()) {
      // The stored time text becomes hour and minute indices; saving joins the two combo texts
      // with a colon, only during periodic renewal.
      const ActivationTime t = ParseActivationTime(FieldText(p.renewalTime, sizeof p.renewalTime));
      hour_->setCurrentIndex(t.hour);
      minute_->setCurrentIndex(t.minute);
    } else if (PeriodicRenewal()) {
      SetField(p.renewalTime, sizeof p.renewalTime, hour_->currentText() + QLatin1Char(':') + minute_->currentText());
    }
  });
  personal.Custom({renewHours_}, [this](CDataExchange& dx, AP_WPA_PERSONAL_SETTINGS& p, QString& text) {
    if (dx.IsLoading()) return renewHours_->setText(IntervalText(p.renewalHours));
    if (!PeriodicRenewal()) return;
    int hours = 0;
    // A failed parse leaves renewalHours as it was; the trimmed text goes on to the range check.
    dx.Int(renewHours_, hours);
    if (!dx.Failed()) p.renewalHours = hours;
    text = renewHours_->text().trimmed();
  })
      .CheckWhen([this] { return PeriodicRenewal(); })
      .Range(kRenewIntervalMin, kRenewIntervalMax);

  // WPA-Enterprise: the RADIUS server, then the WPA parameters.
  enterpriseRows_ = std::make_unique<CRecordBinder<AP_RADIUS_SETTINGS>>(enterprise_);
  // The WPA-Enterprise block holds, in order, the RADIUS server, the WPA parameters and the NAP
  // switch.
  radius(*enterpriseRows_, "radiusPort", radiusServer_, "radiusSecret");
  wpaParams(*enterpriseRows_, entWpaMode_, entCipher_, "entGroupKeyInterval");
  Switch(*enterpriseRows_, napOff_, napOn_, &AP_RADIUS_SETTINGS::nap);

  // 802.1x: the key update interval, then the RADIUS server.
  dot1xRows_ = std::make_unique<CRecordBinder<AP_RADIUS_SETTINGS>>(dot1x_);
  // The 802.1x interval is shown empty for 0 and must lie in its own range.
  dot1xRows_->Int("keyUpdateInterval", &AP_RADIUS_SETTINGS::keyInterval)
      .Shown(IntervalShown)
      .Range(kKeyUpdateIntervalMin, kKeyUpdateIntervalMax);
  radius(*dot1xRows_, "dot1xRadiusPort", dotServer_, "dot1xRadiusSecret");
}

// A checked Periodical button counts only in access point mode.
bool CSecurityPanel::PeriodicRenewal() const { return mode_ == kModeAccessPoint && periodical_->isChecked(); }

// Only the block of the selected method is saved. A failed check returns false before the request
// is touched. On success the request points into detail, which must outlive its use; for text
// matching no method the block stays null.
bool CSecurityPanel::Collect(AP_SECURITY_DETAIL& detail, AP_SECURITY_REQUEST& request) {
  const QString text = auth_->currentText();
  const int code = AuthCodeOfText(text);
  void* block = nullptr;
  if (text == kOpen || text == kShared) {
    if (!wepRows_->Save(detail.wep)) return false;
    // A key differing from the one last loaded marks a change; if encryption is off the key boxes
    // are disabled, so the loaded key stays.
    keyChanged_ = key_->text() != loadedKey_;
    block = &detail.wep;
  } else if (text == kPersonal) {
    AP_WPA_PERSONAL_SETTINGS& p = detail.wpaPersonal;
    if (!personalRows_->Save(p)) return false;
    // The personal block carries the current operating mode alongside its settings.
    p.opMode = mode_;
    block = &p;
  } else if (text == kEnterprise) {
    if (!enterpriseRows_->Save(detail.radius)) return false;
    block = &detail.radius;
  } else if (text == kDot1x) {
    AP_RADIUS_SETTINGS& r = detail.radius;
    if (!dot1xRows_->Save(r)) return false;
    // Written at 12, where the library takes it, and at 16, where it is read.
    r.groupKeyInterval = r.keyInterval;
    block = &r;
  }
  request.authentication = code;
  request.detail = block;
  return true;
}
