// The binder: controls found by name, loading, the enabling rules, and a
// Save that takes everything or nothing.
#include "shell/binder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <cstring>
#include <memory>
#include <ostream>

#include "platform/testing/qt_print.h"
#include "platform/testing/qt_wait.h"
#include "shell/device_text.h"
#include "shell/shell_ui_recorder.h"
#include "shell/validators.h"

namespace {

struct Record {
  int32_t mode;
  char name[8];
  char ip[20];
  int32_t port;
  int32_t width;
  int32_t on;
  int32_t renewal;
  char mac[13];
  char model[16];
  char channel[4];
  int32_t tens;
};

constexpr CValueEntry kWidthEntries[] = {{1, "20MHz"}, {2, "Auto 20/40MHz"}};
constexpr CValueSet kWidth{kWidthEntries, 1, 1};

class Binder : public ::testing::Test {
 public:
  static void SetUpTestSuite() { kav::testing::ensureApp(); }

  Binder() : binder(&page) {
    mode = Make<QComboBox>("mode");
    mode->addItems({"Static", "Dynamic"});
    name = Make<QLineEdit>("name");
    ip = Make<QLineEdit>("ip");
    port = Make<QLineEdit>("port");
    width = Make<QComboBox>("width");
    kWidth.Fill(width);
    on = Make<QCheckBox>("on");
    manual = Make<QRadioButton>("manual");
    periodic = Make<QRadioButton>("periodic");
    mac = Make<CMacEdit>("mac");
    model = Make<QLabel>("model");
    channel = Make<QComboBox>("channel");
    channel->addItems({"1", "6", "11"});
    tens = Make<QComboBox>("tens");
    tens->addItems({"0", "10", "20"});

    auto isStatic = [this] { return mode->currentIndex() == 0; };
    binder.ComboIndex("mode", &Record::mode);
    binder.Text("name", &Record::name).Check(ValidateNotBlank, 61446).Check(ValidateNoEdgeBlank, 61452);
    binder.Text("ip", &Record::ip).EnabledWhen(isStatic).CheckWhen(isStatic).Check(ValidateIp, 61719);
    binder.Int("port", &Record::port).Range(1, 65535);
    binder.Combo("width", &Record::width, kWidth);
    binder.CheckBox("on", &Record::on);
    binder.Radio({"manual", "periodic"}, &Record::renewal);
    binder.Mac("mac", &Record::mac);
    binder.Static("model", &Record::model);
    binder.ComboText("channel", &Record::channel);
    // A translation of the page's own: the value is ten times the index.
    binder.Custom({tens}, [this](CDataExchange& dx, Record& r, QString& text) {
      int index = r.tens / 10;
      dx.ComboIndex(tens, index);
      if (dx.IsSaving()) r.tens = index * 10;
      text = QString::number(r.tens);
    });
    page.show();
  }

  template <typename W>
  W* Make(const char* objectName) {
    auto* w = new W(&page);
    w->setObjectName(objectName);
    return w;
  }

  static Record Sample() {
    Record r{};
    r.mode = 0;
    std::strcpy(r.name, "ap");
    std::strcpy(r.ip, "192.168.0.50");
    r.port = 1812;
    r.width = 7;  // outside the set: reads as "Auto 20/40MHz"
    r.on = 5;
    r.renewal = 1;
    std::strcpy(r.mac, "00AABBCCDDEE");
    std::memcpy(r.model, "KAV-7420-UNTERMINATED", sizeof r.model);  // no terminator
    std::strcpy(r.channel, "11");
    r.tens = 10;
    return r;
  }

  CShellUiRecorder ui;
  QWidget page;
  CRecordBinder<Record> binder;
  QComboBox *mode, *width;
  QLineEdit *name, *ip, *port;
  QCheckBox* on;
  QRadioButton *manual, *periodic;
  CMacEdit* mac;
  QLabel* model;
  QComboBox *channel, *tens;
};

TEST_F(Binder, LoadFillsTheControlsAndAppliesTheRules) {
  EXPECT_TRUE(binder.Missing().isEmpty());
  binder.Load(Sample());
  EXPECT_EQ(name->text(), "ap");
  EXPECT_EQ(ip->text(), "192.168.0.50");
  EXPECT_EQ(port->text(), "1812");
  EXPECT_EQ(width->currentIndex(), 1);
  EXPECT_TRUE(on->isChecked());
  EXPECT_FALSE(manual->isChecked());
  EXPECT_TRUE(periodic->isChecked());
  EXPECT_EQ(mac->text(), "00:AA:BB:CC:DD:EE");
  EXPECT_EQ(model->text(), "KAV-7420-UNTERMI");  // cut at the field's width
  EXPECT_EQ(channel->currentText(), "11");
  EXPECT_EQ(tens->currentIndex(), 1);
  EXPECT_TRUE(ip->isEnabled());
  mode->setCurrentIndex(1);  // a choice of the user runs the rules
  EXPECT_FALSE(ip->isEnabled());

  // Everything passes: the record takes the values, texts cut to fit.
  mode->setCurrentIndex(0);
  name->setText("a-very-long-name");
  port->setText(" 1813 ");
  width->setCurrentIndex(0);
  on->setChecked(false);
  manual->setChecked(true);
  mac->SetMac("02ffeeddccbb");
  channel->setCurrentIndex(1);
  tens->setCurrentIndex(2);
  Record r = Sample();
  ASSERT_TRUE(binder.Save(r));
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_STREQ(r.name, "a-very-");
  EXPECT_EQ(r.port, 1813);
  EXPECT_EQ(r.width, 1);
  EXPECT_EQ(r.on, 0);
  EXPECT_EQ(r.renewal, 0);
  EXPECT_STREQ(r.mac, "02FFEEDDCCBB");
  EXPECT_STREQ(r.channel, "6");
  EXPECT_EQ(r.tens, 20);
  EXPECT_EQ(std::memcmp(r.model, Sample().model, sizeof r.model), 0);  // a static text is never taken
  // A check that does not apply (dynamic mode) is skipped.
  mode->setCurrentIndex(1);
  ip->setText("127.0.0.1");
  EXPECT_TRUE(binder.Save(r));

  // A misspelt name is listed and its row does nothing.
  CRecordBinder<Record> other(&page);
  other.Text("nmae", &Record::name);
  EXPECT_EQ(other.Missing(), QStringList{"nmae"});
  other.Load(Sample());
  Record untouched = Sample();
  EXPECT_TRUE(other.Save(untouched));
}

// The first failing check shows its message; nothing of the Save reaches the
// record, not even the rows before the failure.
TEST_F(Binder, FailingCheckShowsItsMessageAndTakesNothing) {
  const struct {
    const char* name;
    std::function<void(Binder&)> edit;
    const char* text;
    int help;
    const char* focus;
  } cases[] = {
      {"address", [](Binder& b) { b.ip->setText("127.0.0.1"); }, "Invalid IP Address!", 61719, "ip"},
      {"blank name", [](Binder& b) { b.name->setText("  "); }, "The filed can not be blank", 61446, "name"},
      // Two failures: the first row's message only.
      {"edge blank and address",
       [](Binder& b) {
         b.name->setText(" ap");
         b.ip->setText("0.1.2.3");
       },
       "The first character and last character can't be blank.", 61452, "name"},
      {"port", [](Binder& b) { b.port->setText("70000"); }, "Please enter an integer between 1 and 65535.", 0, "port"},
      {"port text", [](Binder& b) { b.port->setText("12a"); }, "Please enter an integer.", 0, "port"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    binder.Load(Sample());
    width->setCurrentIndex(0);  // a row before the failure that changed
    c.edit(*this);
    Record r = Sample();
    EXPECT_FALSE(binder.Save(r));
    const Record before = Sample();
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.text);
    EXPECT_EQ(ui.Calls()[0].helpContext, c.help);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(page.focusWidget(), page.findChild<QWidget*>(c.focus));
  }

  // The page's own check after the rows, in the same exchange.
  ui.ClearCalls();
  binder.Load(Sample());
  const Record before = Sample();
  Record r = Sample();
  EXPECT_FALSE(binder.Save(r, [](CDataExchange& dx, const Record& taken) {
    ValidateTrue(dx, taken.port != 1812, 61720);
  }));
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "Invalid Time Internal Range!");

  // A check that shows a message of its own: that message only, nothing
  // taken, and the focus stays where it was.
  ui.ClearCalls();
  binder.Load(Sample());
  name->setFocus();
  port->setText("80");
  r = Sample();
  EXPECT_FALSE(binder.Save(r, [](CDataExchange& dx, const Record&) {
    CShellUi::Show(dx.Dialog(), QStringLiteral("Not now."), QMessageBox::Warning);
    dx.FailShown();
    ValidateTrue(dx, false, 61720);
  }));
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "Not now.");
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  EXPECT_EQ(page.focusWidget(), name);
}

// A check-only row: its checks run in their place among the rows and blame
// its box, but Load leaves the box alone and Save moves nothing from it.
TEST_F(Binder, CheckOnlyRowChecksInItsPlaceAndMovesNothing) {
  auto* confirm = Make<QLineEdit>("confirm");
  confirm->show();  // made after the page was shown
  CRecordBinder<Record> b(&page);
  b.Text("name", &Record::name);
  b.CheckOnly("confirm").Check([this](CDataExchange& dx, const QString& text) {
    return ValidateTrue(dx, text == name->text(), 61720);
  });
  b.Int("port", &Record::port).Range(1, 65535);
  EXPECT_TRUE(b.Missing().isEmpty());
  confirm->setText("kept");
  b.Load(Sample());
  EXPECT_EQ(confirm->text(), "kept");

  const struct {
    const char* name;
    const char* confirm;
    const char* port;
    const char* message;  // nullptr: passes
    QWidget* focus;
  } cases[] = {
      {"matches", "ap", "80", nullptr, nullptr},
      {"differs", "ap ", "80", "Invalid Time Internal Range!", confirm},
      // A later row is checked only once this one passes.
      {"differs, bad port", "other", "0", "Invalid Time Internal Range!", confirm},
      {"matches, bad port", "ap", "0", "Please enter an integer between 1 and 65535.", port},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    b.Load(Sample());
    confirm->setText(c.confirm);
    port->setText(c.port);
    Record r = Sample();
    const Record before = Sample();
    if (!c.message) {
      EXPECT_TRUE(b.Save(r));
      EXPECT_TRUE(ui.Calls().empty());
      EXPECT_EQ(r.port, 80);
      EXPECT_STREQ(r.name, "ap");
      continue;
    }
    EXPECT_FALSE(b.Save(r));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(page.focusWidget(), c.focus);
    EXPECT_EQ(confirm->text(), c.confirm);
  }
}

// A row that leaves the device-text check to the page: the check runs where
// the page puts it (here after every row), the other rows keep theirs.
TEST_F(Binder, RowWithItsNoDeviceTextCheck) {
  CRecordBinder<Record> b(&page);
  b.Text("name", &Record::name).NoDeviceTextCheck().Check(ValidateNotBlank, 61446);
  b.Text("ip", &Record::ip);
  auto last = [this](CDataExchange& dx, const Record&) {
    dx.SetCurrent(name);
    ValidateDeviceText(dx, name->text(), FieldName(name));
  };
  const QString omega = QString(QChar(0x03A9));
  const struct {
    const char* name;
    QString nameText, ipText;
    QString message;  // empty: passes
    QWidget* focus;
  } cases[] = {
      {"both pass", "ab", "x", {}, nullptr},
      {"blank name before the address's text", "", omega, "The filed can not be blank", name},
      {"the address's text before the name's", "a" + omega, omega, DeviceTextMessage("ip"), ip},
      {"the name's text, checked last", "a" + omega, "x", DeviceTextMessage("name"), name},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    b.Load(Sample());
    name->setText(c.nameText);
    ip->setText(c.ipText);
    Record r = Sample();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(b.Save(r, last));
      EXPECT_TRUE(ui.Calls().empty());
      EXPECT_STREQ(r.name, "ab");
      EXPECT_STREQ(r.ip, "x");
      continue;
    }
    EXPECT_FALSE(b.Save(r, last));
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(page.focusWidget(), c.focus);
  }
}

// Checks with the page's own texts: a plain "Warning" (or other caption)
// box, or the error box without help context.  Either way that box only and
// nothing taken; WarnInPlace leaves the focus where it was, Warn and an
// error put it on the row's control.
TEST_F(Binder, ChecksWithThePagesOwnTexts) {
  CRecordBinder<Record> b(&page);
  b.Text("ip", &Record::ip)
      .WarnInPlace([](const QString& t) { return !t.isEmpty(); }, "Please input valid IP address");
  b.Int("port", &Record::port)
      .WarnInPlace([](const QString& t) { return t.toInt() <= 254; }, "Invalid IP range!", "Error");
  b.Text("name", &Record::name)
      .Require([](const QString& t) { return !t.startsWith(' '); }, "The first character can't be blank!")
      .Check(ValidateNotBlank, 61446)
      .Warn([](const QString& t) { return t.size() <= 4; }, "The name is too long!");
  // A check-only row on a control that is no line edit: its value comes from
  // the page, a failure blames that control.
  b.CheckOnly(on, [this] { return on->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); })
      .Check([](CDataExchange& dx, const QString& t) { return ValidateTrue(dx, t == "1", 61756); });
  EXPECT_TRUE(b.Missing().isEmpty());
  const struct {
    const char* name;
    const char* ip;
    const char* port;
    const char* nameText;
    bool on;
    const char* message;  // nullptr: passes
    const char* caption;
    int help;
    QWidget* focus;
  } cases[] = {
      {"passes", "10.0.0.1", "254", "ap", true, nullptr, nullptr, 0, nullptr},
      {"first warning", "", "255", "", false, "Please input valid IP address", "Warning", 0, mode},
      {"second, its caption", "10.0.0.1", "255", "", false, "Invalid IP range!", "Error", 0, mode},
      {"an error box of its own text", "10.0.0.1", "254", " a", false, "The first character can't be blank!",
       "KAV-7420", 0, name},
      {"a catalogue message after it", "10.0.0.1", "254", "", false, "The filed can not be blank", "KAV-7420", 61446,
       name},
      // The warning that moves the focus leaves the text as typed, unselected.
      {"a warning on the row's control", "10.0.0.1", "254", "apxyz", false, "The name is too long!", "Warning", 0,
       name},
      {"the check-only box, last", "10.0.0.1", "254", "ap", false, "Please Select Day(s) !", "KAV-7420", 61756, on},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    b.Load(Sample());
    ip->setText(c.ip);
    port->setText(c.port);
    name->setText(c.nameText);
    on->setChecked(c.on);
    mode->setFocus();
    Record r = Sample();
    const Record before = Sample();
    if (!c.message) {
      EXPECT_TRUE(b.Save(r));
      EXPECT_TRUE(ui.Calls().empty());
      EXPECT_EQ(r.port, 254);
      continue;
    }
    EXPECT_FALSE(b.Save(r));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].caption, c.caption);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(ui.Calls()[0].helpContext, c.help);
    EXPECT_EQ(page.focusWidget(), c.focus);
    if (c.focus == name && !c.help && QString(c.caption) == "Warning") {
      EXPECT_FALSE(name->hasSelectedText());
    }
  }
}

// What Load shows may differ from the record: a Text or Int row's mapping
// runs on Load only, and Save takes what the box holds.
TEST_F(Binder, ShownMapsOnlyWhatLoadShows) {
  CRecordBinder<Record> b(&page);
  b.Text("name", &Record::name).Shown([](const QString& t) { return t.toUpper(); });
  b.Int("port", &Record::port).Shown([](const QString& t) { return t == "0" ? QString() : t; });
  Record r = Sample();
  r.port = 0;
  b.Load(r);
  EXPECT_EQ(name->text(), "AP");
  EXPECT_EQ(port->text(), "");
  r.port = 1812;
  b.Load(r);
  EXPECT_EQ(port->text(), "1812");
  port->setText("80");
  ASSERT_TRUE(b.Save(r));
  EXPECT_STREQ(r.name, "AP");
  EXPECT_EQ(r.port, 80);
  EXPECT_TRUE(ui.Calls().empty());
}

// A form of check-only rows with no record: the rows run in their order,
// each check sees what its row gives, and the first failure ends Check.
TEST_F(Binder, CheckBinderChecksWithoutARecord) {
  CCheckBinder b(&page);
  b.CheckOnly("name").Warn([](const QString& t) { return !t.trimmed().isEmpty(); }, "Please Input Name!");
  b.CheckOnly(ip, [this] { return ip->text().trimmed(); })
      .WarnInPlace([](const QString& t) { return t != "10.0.0.1"; }, "Already listed!");
  b.CheckOnly("port").Require([](const QString& t) { return t == t.toUpper(); }, "Capitals only!");
  EXPECT_TRUE(b.Missing().isEmpty());
  const struct {
    const char *name, *ip, *port;
    const char* message;  // nullptr: passes
    QWidget* focus;
  } cases[] = {
      {"ap", " 10.0.0.2 ", "AB", nullptr, mode},
      {"  ", " 10.0.0.1", "ab", "Please Input Name!", name},
      {"ap", " 10.0.0.1 ", "ab", "Already listed!", mode},
      {"ap", "10.0.0.2", "ab", "Capitals only!", port},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "passes");
    ui.ClearCalls();
    name->setText(c.name);
    ip->setText(c.ip);
    port->setText(c.port);
    mode->setFocus();
    EXPECT_EQ(b.Check(), c.message == nullptr);
    ASSERT_EQ(ui.Calls().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(ui.Calls()[0].text, c.message);
    }
    EXPECT_EQ(page.focusWidget(), c.focus);
    EXPECT_EQ(name->text(), c.name);
    EXPECT_EQ(ip->text(), c.ip);
  }
}

// Two panels of one page, each with its own record and binder, carrying the
// same control names: each binder moves only its panel's controls, runs only
// its own rules, and blames its own control.
TEST_F(Binder, OneBinderPerPanel) {
  struct Entry {
    char name[8];
    int32_t on;
  };
  auto panel = [this](const char* objectName) {
    auto* p = Make<QWidget>(objectName);
    auto* n = new QLineEdit(p);
    n->setObjectName("name");
    auto* c = new QCheckBox(p);
    c->setObjectName("on");
    p->show();
    return std::make_pair(n, c);
  };
  const auto [nameA, onA] = panel("panelA");
  const auto [nameB, onB] = panel("panelB");
  CRecordBinder<Record> a(&page, page.findChild<QWidget*>("panelA"));
  CRecordBinder<Entry> b(&page, page.findChild<QWidget*>("panelB"));
  a.Text("name", &Record::name).EnabledWhen([onA = onA] { return onA->isChecked(); });
  a.CheckBox("on", &Record::on);
  b.Text("name", &Entry::name).EnabledWhen([onB = onB] { return onB->isChecked(); }).Check(ValidateNotBlank, 61446);
  b.CheckBox("on", &Entry::on);
  EXPECT_TRUE(a.Missing().isEmpty());
  EXPECT_TRUE(b.Missing().isEmpty());

  name->setText("page's own");
  Record r = Sample();
  r.on = 0;
  a.Load(r);
  const Entry e{"bx", 1};
  b.Load(e);
  EXPECT_EQ(nameA->text(), "ap");
  EXPECT_EQ(nameB->text(), "bx");
  EXPECT_EQ(name->text(), "page's own");
  EXPECT_FALSE(nameA->isEnabled());
  EXPECT_TRUE(nameB->isEnabled());
  onA->setChecked(true);
  onB->setChecked(false);
  EXPECT_TRUE(nameA->isEnabled());
  EXPECT_FALSE(nameB->isEnabled());

  // A failure in one panel leaves the other's Save alone.
  onB->setChecked(true);
  nameB->setText("");
  nameA->setText("new");
  Entry taken = e;
  EXPECT_FALSE(b.Save(taken));
  EXPECT_STREQ(taken.name, "bx");
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].helpContext, 61446);
  EXPECT_EQ(page.focusWidget(), nameB);
  ASSERT_TRUE(a.Save(r));
  EXPECT_STREQ(r.name, "new");
  EXPECT_EQ(r.on, 1);
}

}  // namespace
