// The security panel on its own: what a loaded record shows, the lists of
// each operation mode, and what Collect checks and fills.
#include "pages/shared/security_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <memory>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/device_text.h"
#include "shell/shell_ui_recorder.h"

namespace {

// Exercises CSecurityPanel through its public calls and its child widgets, found by object name:
// each test loads a detail record, edits widgets the way a user would, and checks what Collect
// reports and fills. The fixture hosts a basic-wireless panel, counts calls to its width rule, and
// records message boxes with CShellUiRecorder. Collect always writes into a fresh zeroed record
// and request, so a refused Collect must show exactly one warning and leave request.detail null.
// Tests follow the header's cycle: SetMultiSsid and RebuildAuthList or Load first, then widget
// edits, then Collect.
QStringList Items(QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

// A new host widget per test owns the panel as its Qt child, so the raw panel pointer needs no
// delete: the host's unique_ptr destroys both when the test ends.
class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called before any widget is built, since Qt allows no QWidget before an application object
    // exists.
    kav::testing::ensureApp();
    host = std::make_unique<QWidget>();
    host->resize(600, 500);
    panel = new CSecurityPanel(CSecurityPanel::Host::kBasicWireless, host.get());
    // The width rule only counts calls, so a test can see whether the panel invoked the host's
    // channel-width rule at all.
    panel->SetWidthRule([this] { ++widthRules; });
    // make_unique value-initializes, so the record starts all zero; fields a test does not set
    // load as zero.
    detail = std::make_unique<AP_SECURITY_DETAIL>();
  }
  template <typename T = QWidget>
  T* W(const char* name) {
    auto* w = panel->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Writes raw numbers straight into the WEP block, so a test can feed codes no list holds.
  void Wep(int encryption, int type, int size, int index, const char* key) {
    detail->wep.encryption = encryption;
    detail->wep.keyType = type;
    detail->wep.keySize = size;
    detail->wep.keyIndex = index;
    std::strcpy(detail->wep.key, key);
  }
  // Sets both boxes, because Collect compares the key with its confirmation.
  void Keys(const QString& key, const QString& confirm) {
    W<QLineEdit>("networkKey")->setText(key);
    W<QLineEdit>("confirmKey")->setText(confirm);
  }
  // Collects into a fresh record; the message shown, or "" when it passed.
  QString Collect() {
    // Created before the call so it captures every message box the panel shows during this
    // Collect, and only those.
    CShellUiRecorder ui;
    // Fresh zeroed record and request each time: a field still zero afterwards proves Collect did
    // not write it.
    out = std::make_unique<AP_SECURITY_DETAIL>();
    request = AP_SECURITY_REQUEST{};
    const bool ok = panel->Collect(*out, request);
    // Success and silence must agree; a false return with no message, or a true one with a
    // message, fails here.
    EXPECT_EQ(ok, ui.Calls().empty());
    if (ui.Calls().empty()) return {};
    // A refusal shows exactly one warning with the fixed caption; only its text goes back to the
    // test.
    EXPECT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(ui.Calls()[0].caption, "KAV-7420");
    return ui.Calls()[0].text;
  }

  std::unique_ptr<QWidget> host;
  CSecurityPanel* panel = nullptr;
  std::unique_ptr<AP_SECURITY_DETAIL> detail, out;
  AP_SECURITY_REQUEST request{};
  int widthRules = 0;
};

TEST_F(Panel, LoadingOpenOrSharedSelectsOpenSystemWithTheKeyAsRead) {
  // Key type 2 and stored size 26 are what the library reports for a 128-bit HEX key.
  Wep(1, 2, 26, 3, "0123456789abcdef0123456789");
  // Code 3 is not a list entry of its own; it shows as "Open System".
  panel->Load(3, *detail);
  EXPECT_EQ(W<QComboBox>("authentication")->currentText(), "Open System");
  EXPECT_EQ(W<QGroupBox>("securityGroup")->title(), "Key Settings");
  EXPECT_FALSE(W<QWidget>("wepPanel")->isHidden());
  EXPECT_TRUE(W<QWidget>("wpaPersonalPanel")->isHidden());
  EXPECT_TRUE(W<QRadioButton>("wepEnable")->isChecked());
  EXPECT_EQ(W<QComboBox>("keyType")->currentText(), "HEX");
  EXPECT_EQ(W<QComboBox>("keySize")->currentText(), "128 Bits");
  EXPECT_EQ(W<QComboBox>("keyIndex")->currentText(), "3");
  EXPECT_EQ(W<QLineEdit>("networkKey")->text(), "0123456789abcdef0123456789");
  // Loading changed the WEP state, so the width rule ran at least once.
  EXPECT_GT(widthRules, 0);
  // Unchanged, it collects as it was read.
  EXPECT_EQ(Collect(), "");
  // The code 3 read is written back as 1, the "Open System" code, and size 26 goes back as 128.
  EXPECT_EQ(request.authentication, 1);
  EXPECT_EQ(request.detail, &out->wep);
  EXPECT_EQ(out->wep.encryption, 1);
  EXPECT_EQ(out->wep.keyType, 2);
  EXPECT_EQ(out->wep.keySize, 128);
  EXPECT_EQ(out->wep.keyIndex, 3);
  EXPECT_STREQ(out->wep.key, "0123456789abcdef0123456789");
  EXPECT_FALSE(panel->KeyChanged());
}

// Codes the list lacks, and records out of every set, select the first
// entries and never break the panel.
TEST_F(Panel, UnknownCodesSelectFirstEntries) {
  // Encryption, type, size and index are all outside their lists.
  Wep(7, 9, 999, 17, "");
  detail->wpaPersonal.cipher = 42;
  detail->wpaPersonal.wpaMode = -3;
  // With no terminator, Load must bound its read to the array; the hour falls back to "00".
  std::memset(detail->wpaPersonal.renewalTime, 'x', sizeof detail->wpaPersonal.renewalTime);  // no terminator
  std::memset(detail->radius.server, '9', sizeof detail->radius.server);
  // 77 matches no authentication code, so the first entry is selected.
  panel->Load(77, *detail);
  EXPECT_EQ(W<QComboBox>("authentication")->currentIndex(), 0);
  EXPECT_EQ(W<QComboBox>("keyIndex")->currentIndex(), 0);
  EXPECT_EQ(W<QComboBox>("keyType")->currentIndex(), 0);
  EXPECT_EQ(W<QComboBox>("cipherType")->currentIndex(), 0);
  EXPECT_EQ(W<QComboBox>("renewHour")->currentText(), "00");
}

TEST_F(Panel, SharedKeyCannotBeSavedWithEncryptionOff) {
  // Encryption 0 under "Shared key" code 2: the panel must override the record.
  Wep(0, 1, 64, 1, "");
  panel->Load(2, *detail);
  EXPECT_EQ(panel->AuthText(), "Shared key");
  EXPECT_TRUE(W<QRadioButton>("wepEnable")->isChecked());
  // "Shared key" forces encryption on and disables the off button.
  EXPECT_FALSE(W<QRadioButton>("wepDisable")->isEnabled());
  EXPECT_TRUE(W<QLineEdit>("networkKey")->isEnabled());
  // With encryption forced on, an empty key is refused.
  EXPECT_EQ(Collect(), "The filed can not be blank");
  Keys("abcde", "abcde");
  EXPECT_EQ(Collect(), "");
  EXPECT_EQ(out->wep.encryption, 1);
  // "abcde" differs from the empty key loaded, so KeyChanged turns true.
  EXPECT_TRUE(panel->KeyChanged());
  // Back to "Open System": encryption may be turned off, keys greyed.
  auto* auth = W<QComboBox>("authentication");
  auth->setCurrentIndex(auth->findText("Open System"));
  // setCurrentIndex emits no activated signal, which Qt sends only for a user pick, so the test
  // emits it to run the panel's reaction.
  emit auth->activated(auth->currentIndex());
  EXPECT_TRUE(W<QRadioButton>("wepDisable")->isEnabled());
  W<QRadioButton>("wepDisable")->setChecked(true);
  EXPECT_FALSE(W<QLineEdit>("networkKey")->isEnabled());
  Keys("", "");
  // With encryption off the empty key boxes pass and encryption is written as 0.
  EXPECT_EQ(Collect(), "");
  EXPECT_EQ(out->wep.encryption, 0);
}

// Key checks in their order, with the key length of each type and size.
TEST_F(Panel, WepKeyChecks) {
  Wep(1, 1, 64, 1, "");
  // Code 1 is "Open System" with encryption on, so every key check applies.
  panel->Load(1, *detail);
  const struct {
    const char* type;
    const char* size;
    const char *key, *confirm;
    const char* message;
  } cases[] = {
      {"ASCII", "64 Bits", "abcde", "abcde", ""},
      {"ASCII", "64 Bits", "abcd", "abcd", "The Lenth of key must be 5 ASCII number "},
      {"ASCII", "128 Bits", "abcdefghijklm", "abcdefghijklm", ""},
      {"ASCII", "128 Bits", "abcde", "abcde", "The Lenth of key must be 13 ASCII number "},
      {"HEX", "64 Bits", "0123456789", "0123456789", ""},
      {"HEX", "64 Bits", "012345678", "012345678", "The Lenth of key must be 10 hexadecimal number "},
      {"HEX", "128 Bits", "0123456789ABCDEFabcdef0123", "0123456789ABCDEFabcdef0123", ""},
      {"HEX", "64 Bits", "012345678g", "012345678g", "The legal characters are 0~9 , A~F , a~f."},
      {"ASCII", "64 Bits", " abcd", " abcd", "The first character and last character can't be blank."},
      {"ASCII", "64 Bits", "", "", "The filed can not be blank"},
      {"ASCII", "64 Bits", "abcde", "abcdf", "The Network Key and Confirm Key are not matched."},
  };
  // Rows share one panel; each row resets type and size before typing, so LimitKeyLength has
  // already set the box's maximum.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Type and size come before the keys because QLineEdit::setText cuts text to maxLength; typed
    // the other way round, a long key would be truncated and the row would test a different key.
    W<QComboBox>("keyType")->setCurrentText(c.type);
    W<QComboBox>("keySize")->setCurrentText(c.size);
    Keys(c.key, c.confirm);
    EXPECT_EQ(Collect(), QString::fromLatin1(c.message));
    if (!*c.message) {
      EXPECT_STREQ(out->wep.key, c.key);
      // The expected size comes from the label: "64 Bits".left(3) is "64 ", trimmed to 64; "128
      // Bits" gives 128.
      EXPECT_EQ(out->wep.keySize, QString::fromLatin1(c.size).left(3).trimmed().toInt());
    }
  }
  // The boxes take no more than the key length.
  W<QComboBox>("keyType")->setCurrentText("HEX");
  W<QComboBox>("keySize")->setCurrentText("64 Bits");
  // HEX at 64 Bits is 10 digits, matching the length the HEX 64 row's message names.
  EXPECT_EQ(W<QLineEdit>("networkKey")->maxLength(), 10);
}

TEST_F(Panel, ListsByOperationMode) {
  const struct {
    int mode;
    bool multiSsid;
    QStringList auth, wpaModes, ciphers;
  } cases[] = {
      {0, false, {"Open System", "Shared key", "WPA-Personal", "WPA-Enterprise", "802.1x"},
       {"AUTO(WPA or WPA2)", "WPA2 only", "WPA only"}, {"Auto", "AES", "TKIP"}},
      {0, true, {"Open System", "WPA-Personal", "WPA-Enterprise", "802.1x"},
       {"AUTO(WPA or WPA2)", "WPA2 only", "WPA only"}, {"Auto", "AES", "TKIP"}},
      {1, false, {"Open System", "WPA-Personal"}, {"AUTO(WPA or WPA2)", "WPA2 only"}, {"Auto", "AES"}},
      {3, false, {"Open System", "WPA-Personal"}, {"AUTO(WPA or WPA2)", "WPA2 only", "WPA only"},
       {"Auto", "AES", "TKIP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The flag is set before the rebuild, which reads it; the cases also reuse one panel, so each
    // rebuild starts from the previous case's lists.
    panel->SetMultiSsid(c.multiSsid);
    panel->RebuildAuthList(c.mode);
    // Multi-SSID drops "Shared key"; modes 1 and 3 keep only "Open System" and "WPA-Personal", and
    // mode 1 also drops "WPA only" and "TKIP".
    EXPECT_EQ(Items(W<QComboBox>("authentication")), c.auth);
    EXPECT_EQ(Items(W<QComboBox>("wpaMode")), c.wpaModes);
    EXPECT_EQ(Items(W<QComboBox>("cipherType")), c.ciphers);
    // The group key interval is editable only in modes 0 to 2.
    EXPECT_EQ(W<QLineEdit>("groupKeyInterval")->isEnabled(), c.mode < 3);
    // The periodic key change rows exist only in mode 0, the access point.
    EXPECT_EQ(W<QWidget>("keyRenewalPanel")->isHidden(), c.mode != 0);
  }
}

// In mode 2 the WPA mode and cipher are fixed to "WPA2 only" and "AES".
TEST_F(Panel, WdsModeFixesWpa2AndAes) {
  detail->wpaPersonal.wpaMode = 0;
  detail->wpaPersonal.cipher = 3;
  detail->wpaPersonal.groupKeyInterval = 3600;
  std::strcpy(detail->wpaPersonal.passphrase, "secret-phrase");
  // Load comes first; RebuildAuthList(2) then keeps "WPA-Personal" by its text and forces both
  // lists, overriding the loaded wpaMode 0 and cipher 3.
  panel->Load(4, *detail);
  panel->RebuildAuthList(2);
  auto* wpaMode = W<QComboBox>("wpaMode");
  auto* cipher = W<QComboBox>("cipherType");
  EXPECT_EQ(panel->AuthText(), "WPA-Personal");
  EXPECT_EQ(wpaMode->currentText(), "WPA2 only");
  EXPECT_EQ(cipher->currentText(), "AES");
  EXPECT_FALSE(wpaMode->isEnabled() || cipher->isEnabled());
  EXPECT_EQ(Collect(), "");
  EXPECT_EQ(request.authentication, 4);
  EXPECT_EQ(request.detail, &out->wpaPersonal);
  // The forced "WPA2 only" is written as 1 and "AES" as 2, the same codes the RADIUS test loads
  // for those texts.
  EXPECT_EQ(out->wpaPersonal.wpaMode, 1);
  EXPECT_EQ(out->wpaPersonal.cipher, 2);
  EXPECT_EQ(out->wpaPersonal.groupKeyInterval, 3600);
  // opMode is taken from the panel's current mode, not from the record.
  EXPECT_EQ(out->wpaPersonal.opMode, 2);
  EXPECT_STREQ(out->wpaPersonal.passphrase, "secret-phrase");
  EXPECT_EQ(out->wpaPersonal.keyRenewal, 0);  // not written outside access point mode
}

TEST_F(Panel, PassPhraseAndPeriodicKeyChange) {
  std::strcpy(detail->wpaPersonal.passphrase, "old-phrase");
  std::strcpy(detail->wpaPersonal.currentKey, "GENERATED-KEY");
  std::strcpy(detail->wpaPersonal.renewalTime, "07:45");
  detail->wpaPersonal.groupKeyInterval = 1800;
  // keyRenewal 1 with renewal day, time and hours makes the Periodical choice.
  detail->wpaPersonal.keyRenewal = 1;
  detail->wpaPersonal.renewalDay = 3;
  detail->wpaPersonal.renewalHours = 24;
  panel->Load(4, *detail);
  auto* phrase = W<QLineEdit>("passphrase");
  // Periodical: the key in force in plain text, nothing to confirm, and an
  // empty pass phrase is accepted.
  EXPECT_EQ(phrase->text(), "GENERATED-KEY");
  EXPECT_FALSE(phrase->isEnabled());
  EXPECT_TRUE(W<QLineEdit>("confirmPassphrase")->isHidden());
  EXPECT_EQ(W<QComboBox>("renewHour")->currentText(), "07");
  EXPECT_EQ(W<QComboBox>("renewMinute")->currentText(), "45");
  // An empty confirmation box and an unchanged phrase pass when renewal is periodical.
  EXPECT_EQ(Collect(), "");
  EXPECT_EQ(out->wpaPersonal.keyRenewal, 1);
  EXPECT_EQ(out->wpaPersonal.renewalDay, 3);
  EXPECT_STREQ(out->wpaPersonal.renewalTime, "07:45");
  EXPECT_EQ(out->wpaPersonal.renewalHours, 24);
  // The pass phrase written is the one read, not the box's text, which shows the current key.
  EXPECT_STREQ(out->wpaPersonal.passphrase, "old-phrase");
  // The key in force is only shown; Collect leaves currentKey zero.
  EXPECT_EQ(out->wpaPersonal.currentKey[0], 0);
  W<QLineEdit>("renewInterval")->setText("169");
  // Outside 1 to 168 the renewal interval is refused, even with every other field valid.
  EXPECT_EQ(Collect(), "Please enter an integer between 1 and 168.");

  // Manual: the pass phrase boxes are back and checked in order.
  W<QRadioButton>("renewManual")->setChecked(true);
  EXPECT_EQ(phrase->text(), "old-phrase");
  EXPECT_TRUE(phrase->isEnabled());
  EXPECT_FALSE(W<QComboBox>("renewDay")->isEnabled());
  // Rows follow the check order: length, edge blanks, match, then interval, each row passing the
  // checks before its own.
  const struct {
    const char *phrase, *confirm, *interval, *message;
  } cases[] = {
      {"short", "short", "1800", "The length of the passphrase should be 8~63"},
      {" leading blank", " leading blank", "1800", "The first character and last character can't be blank."},
      {"12345678", "12345679", "1800", "The PassPhrase and Confirm PassPhrase are not matched "},
      {"12345678", "12345678", "299", "Please enter an integer between 300 and 9999999."},
      {"12345678", "12345678", "300", ""},
  };
  // The last row passes, so out holds its values when the loop ends.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phrase);
    phrase->setText(c.phrase);
    W<QLineEdit>("confirmPassphrase")->setText(c.confirm);
    W<QLineEdit>("groupKeyInterval")->setText(c.interval);
    EXPECT_EQ(Collect(), QString::fromLatin1(c.message));
  }
  EXPECT_STREQ(out->wpaPersonal.passphrase, "12345678");
  EXPECT_EQ(out->wpaPersonal.keyRenewal, 0);
}

TEST_F(Panel, RadiusChecksAndBlocks) {
  std::strcpy(detail->radius.server, "0.0.0.0");
  detail->radius.port = 1812;
  detail->radius.wpaMode = 1;
  detail->radius.cipher = 2;
  detail->radius.groupKeyInterval = 1800;
  detail->radius.keyInterval = 600;
  detail->radius.nap = 1;
  panel->Load(5, *detail);
  EXPECT_EQ(W<QGroupBox>("securityGroup")->title(), "Radius Server Settings");
  EXPECT_EQ(W<QLineEdit>("radiusServer")->text(), "");
  EXPECT_TRUE(W<QRadioButton>("napEnable")->isChecked());
  // The RADIUS checks run secret empty, secret length 1 to 64, then port 1 to 65535.
  EXPECT_EQ(Collect(), "The shared secret of RADIUS server can not be empty");
  W<QLineEdit>("radiusSecret")->setText(QString(65, 'x'));
  EXPECT_EQ(Collect(), "The length of the password should be 1~64");
  W<QLineEdit>("radiusSecret")->setText("s3cret");
  W<QLineEdit>("radiusPort")->setText("0");
  EXPECT_EQ(Collect(), "Please enter an integer between 1 and 65535.");
  W<QLineEdit>("radiusPort")->setText("1645");
  // The server is typed only after the port passes, so the port row fails on the port alone.
  W<QLineEdit>("radiusServer")->setText("10.0.0.5");
  EXPECT_EQ(Collect(), "");
  EXPECT_EQ(request.authentication, 5);
  EXPECT_EQ(request.detail, &out->radius);
  EXPECT_STREQ(out->radius.server, "10.0.0.5");
  EXPECT_EQ(out->radius.port, 1645);
  EXPECT_EQ(out->radius.nap, 1);
  EXPECT_EQ(out->radius.wpaMode, 1);
  EXPECT_EQ(out->radius.cipher, 2);

  // 802.1x: the interval read from 16 is written at 12 (and 16).
  panel->Load(6, *detail);
  EXPECT_EQ(W<QLineEdit>("keyUpdateInterval")->text(), "600");
  // The 802.1x sub-panel has its own secret box, refilled by Load from the record's empty secret.
  W<QLineEdit>("dot1xRadiusSecret")->setText("s3cret");
  EXPECT_EQ(Collect(), "");
  EXPECT_EQ(request.authentication, 6);
  EXPECT_EQ(out->radius.groupKeyInterval, 600);
  EXPECT_EQ(out->radius.keyInterval, 600);
  EXPECT_STREQ(out->radius.server, "0.0.0.0");
}

// Each Load shows its record whole, whatever the one before showed: the
// radio pairs turn back off, an interval of 0 is an empty box, a stored key
// longer than the key size allows is shown uncut in both boxes, and the WPA
// parameters of the method in use are shown in both WPA sub-panels.
TEST_F(Panel, EachLoadShowsItsRecordWhole) {
  auto* first = detail.get();
  Wep(1, 2, 26, 4, "0123456789abcdef0123456789");
  first->wpaPersonal.wpaMode = 2;
  // This cipher code is never shown: under code 5 both WPA sub-panels take the RADIUS block's
  // values.
  first->wpaPersonal.cipher = 3;
  first->wpaPersonal.groupKeyInterval = 0;
  std::strcpy(first->wpaPersonal.passphrase, "phrase-one");
  first->wpaPersonal.keyRenewal = 1;
  first->wpaPersonal.renewalDay = 5;
  std::strcpy(first->wpaPersonal.renewalTime, "23:59");
  first->wpaPersonal.renewalHours = 0;
  first->radius.nap = 1;
  first->radius.wpaMode = 1;
  first->radius.cipher = 2;
  first->radius.groupKeyInterval = 0;
  first->radius.keyInterval = 0;
  std::strcpy(first->radius.server, "10.0.0.9");
  first->radius.port = 1645;
  std::strcpy(first->radius.secret, "secret-one");
  // The first load fills every block with values the second will differ from, so leftovers are
  // visible.
  panel->Load(5, *first);
  const auto text = [this](const char* name) { return W<QLineEdit>(name)->text(); };
  const auto combo = [this](const char* name) { return W<QComboBox>(name)->currentText(); };
  EXPECT_EQ(combo("wpaMode"), "WPA2 only") << "taken from the RADIUS block";
  EXPECT_EQ(combo("cipherType"), "AES");
  EXPECT_EQ(text("groupKeyInterval"), "");
  EXPECT_EQ(combo("entWpaMode"), "WPA2 only");
  EXPECT_EQ(combo("entCipherType"), "AES");
  EXPECT_EQ(text("entGroupKeyInterval"), "");
  EXPECT_EQ(text("keyUpdateInterval"), "");
  EXPECT_EQ(text("renewInterval"), "");
  EXPECT_TRUE(W<QRadioButton>("renewPeriodical")->isChecked());
  // renewalDay 5 selects index 5: the day code is the list position.
  EXPECT_EQ(W<QComboBox>("renewDay")->currentIndex(), 5);
  EXPECT_EQ(combo("renewHour"), "23");
  EXPECT_EQ(combo("renewMinute"), "59");
  EXPECT_TRUE(W<QRadioButton>("napEnable")->isChecked());
  EXPECT_EQ(text("radiusServer"), "10.0.0.9");
  // Both RADIUS sub-panels show the one radius block's server, port and secret.
  EXPECT_EQ(text("dot1xRadiusServer"), "10.0.0.9");
  EXPECT_EQ(text("radiusPort"), "1645");
  EXPECT_EQ(text("dot1xRadiusPort"), "1645");
  EXPECT_EQ(text("radiusSecret"), "secret-one");
  EXPECT_EQ(text("dot1xRadiusSecret"), "secret-one");
  EXPECT_TRUE(W<QRadioButton>("wepEnable")->isChecked());
  EXPECT_EQ(combo("keyIndex"), "4");

  auto second = std::make_unique<AP_SECURITY_DETAIL>();
  second->wep.encryption = 0;
  second->wep.keyType = 1;
  second->wep.keySize = 64;
  second->wep.keyIndex = 2;
  std::strcpy(second->wep.key, "abcdefghijklmnop");
  second->wpaPersonal.wpaMode = 0;
  second->wpaPersonal.cipher = 1;
  second->wpaPersonal.groupKeyInterval = 3600;
  std::strcpy(second->wpaPersonal.passphrase, "phrase-two");
  second->wpaPersonal.renewalHours = 12;
  second->radius.keyInterval = 900;
  std::strcpy(second->radius.server, "0.0.0.0");
  second->radius.port = 1812;
  // Under code 4 the WPA-Personal block now feeds both WPA sub-panels.
  panel->Load(4, *second);
  EXPECT_EQ(combo("entWpaMode"), "AUTO(WPA or WPA2)") << "taken from the WPA-Personal block";
  EXPECT_EQ(combo("entCipherType"), "Auto");
  EXPECT_EQ(text("entGroupKeyInterval"), "3600");
  EXPECT_EQ(text("groupKeyInterval"), "3600");
  EXPECT_TRUE(W<QRadioButton>("renewManual")->isChecked());
  EXPECT_EQ(text("passphrase"), "phrase-two");
  EXPECT_EQ(text("confirmPassphrase"), "phrase-two");
  EXPECT_EQ(text("renewInterval"), "12");
  EXPECT_EQ(text("keyUpdateInterval"), "900");
  EXPECT_TRUE(W<QRadioButton>("napDisable")->isChecked());
  EXPECT_EQ(text("radiusServer"), "");
  EXPECT_EQ(text("dot1xRadiusSecret"), "");
  // Both radio buttons of the WEP pair are checked against this record, none left over from the
  // first load.
  EXPECT_TRUE(W<QRadioButton>("wepDisable")->isChecked());
  EXPECT_FALSE(W<QRadioButton>("wepEnable")->isChecked());
  EXPECT_EQ(combo("keyType"), "ASCII");
  EXPECT_EQ(combo("keySize"), "64 Bits");
  EXPECT_EQ(combo("keyIndex"), "2");
  // Sixteen characters under ASCII 64 Bits, which allows 5.
  EXPECT_EQ(text("networkKey"), "abcdefghijklmnop");
  EXPECT_EQ(text("confirmKey"), "abcdefghijklmnop");
  // Collected unchanged, the key goes back as it came.
  auto* auth = W<QComboBox>("authentication");
  auth->setCurrentIndex(auth->findText("Open System"));
  emit auth->activated(auth->currentIndex());
  // With encryption off the long key passes and is written back byte for byte; KeyChanged stays
  // false since the text equals the one loaded.
  EXPECT_EQ(Collect(), "");
  EXPECT_STREQ(out->wep.key, "abcdefghijklmnop");
  EXPECT_EQ(out->wep.encryption, 0);
  EXPECT_FALSE(panel->KeyChanged());
}

TEST_F(Panel, MultiSsidVariantFollowsTheHostList) {
  // On the stack with host as parent: Qt detaches a child destroyed first, so the host does not
  // delete it again.
  CSecurityPanel multi(CSecurityPanel::Host::kMultiSsid, host.get());
  int rules = 0;
  multi.SetWidthRule([&] { ++rules; });
  auto* auth = multi.findChild<QComboBox*>("authentication");
  EXPECT_TRUE(auth->isHidden());
  // The multi-SSID list is built at construction without "Shared key" and starts on "Open System".
  EXPECT_EQ(auth->currentText(), "Open System");
  EXPECT_EQ(Items(auth), QStringList({"Open System", "WPA-Personal", "WPA-Enterprise", "802.1x"}));
  // The host list's text carries a trailing blank, which still maps to code 5.
  multi.ShowFor("WPA-Enterprise ");
  EXPECT_EQ(multi.AuthCode(), 5);
  // NAP is hidden for this host even with "WPA-Enterprise" shown.
  EXPECT_TRUE(multi.findChild<QWidget*>("napPanel")->isHidden());
  multi.RebuildAuthList(1);
  EXPECT_EQ(Items(auth), QStringList({"Open System", "WPA-Personal"}));
  // Neither the list switch nor the rebuild calls the width rule of a multi-SSID panel.
  EXPECT_EQ(rules, 0);
}

// A key, pass phrase or RADIUS secret with a character the device cannot
// store is refused naming its field, and nothing is collected; lengths are
// the device's bytes, one per Latin-1 character, so 63 "é" make a pass
// phrase and 64 do not.  A RADIUS server address with a number over 255 is
// refused naming its box.
TEST_F(Panel, SecretsTheDeviceCannotStoreAreRefusedNamingTheField) {
  Wep(1, 1, 64, 1, "");
  // Valid intervals, port and secret, so in each case the edited box is the only fault.
  detail->wpaPersonal.groupKeyInterval = 1800;
  detail->radius.port = 1812;
  detail->radius.groupKeyInterval = 1800;
  detail->radius.keyInterval = 600;
  std::strcpy(detail->radius.secret, "s3cret");
  const QString euro = QString::fromUtf8("\xe2\x82\xac");
  const QString key = QString::fromUtf8("\xf0\x9f\x94\x91");  // outside the basic plane: two UTF-16 units
  const struct {
    int auth;
    const char* box;
    const char* confirm;
    QString text;
    QString message;
  } cases[] = {
      {1, "networkKey", "confirmKey", "abcd" + euro, DeviceTextMessage("Network Key")},
      {4, "passphrase", "confirmPassphrase", "pass" + euro + "word", DeviceTextMessage("PassPhrase")},
      {4, "passphrase", "confirmPassphrase", "pass" + key + "word", DeviceTextMessage("PassPhrase")},
      {5, "radiusSecret", nullptr, "s3" + euro + "cret", DeviceTextMessage("RADIUS Secret")},
      {6, "dot1xRadiusSecret", nullptr, "s3" + euro + "cret", DeviceTextMessage("RADIUS Secret")},
      {5, "radiusServer", nullptr, "10.0.0.300",
       "RADIUS Server: \"300\" is not a number from 0 to 255.\nEach of the four numbers of an address is 0 to 255."},
      {4, "passphrase", "confirmPassphrase", QString(64, QChar(0xE9)), "The length of the passphrase should be 8~63"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    // Every case reloads the same record under its own code, undoing the previous case's edits.
    panel->Load(c.auth, *detail);
    W<QLineEdit>(c.box)->setText(c.text);
    // The confirmation gets the same text, so a mismatch check cannot fire before the character
    // check.
    if (c.confirm) W<QLineEdit>(c.confirm)->setText(c.text);
    EXPECT_EQ(Collect(), c.message);
    // request is reset per Collect, so null shows this Collect never filled it.
    EXPECT_EQ(request.detail, nullptr) << "nothing collected";
    EXPECT_EQ(W<QLineEdit>(c.box)->text(), c.text) << "left as typed";
  }
  panel->Load(4, *detail);
  W<QLineEdit>("passphrase")->setText(QString(63, QChar(0xE9)));
  W<QLineEdit>("confirmPassphrase")->setText(QString(63, QChar(0xE9)));
  EXPECT_EQ(Collect(), "");
  // Each of the 63 characters QChar(0xE9) becomes the single byte 0xE9, making 63 bytes, inside
  // the 8 to 63 limit.
  EXPECT_EQ(QByteArray(out->wpaPersonal.passphrase), QByteArray(63, '\xe9'));
}

}  // namespace
