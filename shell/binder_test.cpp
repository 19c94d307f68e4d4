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

#include "platform/testing/qt_wait.h"
#include "shell/shell_ui_recorder.h"
#include "shell/validators.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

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

// Rows a page checks without a record field, a text the page judges
// itself, and a check that warns: each in its place in the order.
TEST_F(Binder, CheckOnlyRowsOwnTextChecksAndWarnings) {
  CRecordBinder<Record> b(&page);
  b.Text("name", &Record::name).NoDeviceTextCheck().Check(ValidateSevenBit, 61451);
  b.CheckOnly("ip").Check(ValidateNotBlank, 61446);
  b.CheckOnly(on, [this] { return on->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); })
      .Check([](CDataExchange& dx, const QString& text) { return ValidateTrue(dx, text == "1", 61756); });
  b.CheckOnly("ip").Warn([](const QString& text) { return !text.startsWith(u' '); },
                         QStringLiteral("The first character can't be blank!"));
  EXPECT_TRUE(b.Missing().isEmpty());

  const struct {
    const char* name;
    const char* nameText;
    const char* ipText;
    bool on;
    const char* text;
    const char* caption;
    int help;
    QWidget* focus;
  } cases[] = {
      // The page's own check speaks for a text the device cannot store.
      {"not device text", "\u0101p", "x", true, "There are some invalid characters !", "KAV-7420", 61451, name},
      {"blank check-only box", "ap", "  ", true, "The filed can not be blank", "KAV-7420", 61446, ip},
      {"unchecked box", "ap", "x", false, "Please Select Day(s) !", "KAV-7420", 61756, on},
      {"warning", "ap", " x", true, "The first character can't be blank!", "Warning", 0, ip},
      // The warning comes last: an earlier failure shows only its own message.
      {"warning after a failure", "ap", " x", false, "Please Select Day(s) !", "KAV-7420", 61756, on},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    port->setFocus();
    name->setText(QString::fromUtf8(c.nameText));
    ip->setText(c.ipText);
    on->setChecked(c.on);
    Record r = Sample();
    EXPECT_FALSE(b.Save(r));
    const Record before = Sample();
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.text);
    EXPECT_EQ(ui.Calls()[0].caption, c.caption);
    EXPECT_EQ(ui.Calls()[0].helpContext, c.help);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(page.focusWidget(), c.focus);
    // The warning leaves the text as typed, unselected.
    if (c.focus == ip && !c.help) EXPECT_FALSE(ip->hasSelectedText());
  }

  // Everything passes: the bound field is taken, the check-only rows take
  // nothing and Load leaves their controls alone.
  ui.ClearCalls();
  name->setText("ok");
  ip->setText("x");
  on->setChecked(true);
  Record r = Sample();
  ASSERT_TRUE(b.Save(r));
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_STREQ(r.name, "ok");
  EXPECT_STREQ(r.ip, Sample().ip);
  EXPECT_EQ(r.on, Sample().on);
  b.Load(Sample());
  EXPECT_EQ(name->text(), "ap");
  EXPECT_EQ(ip->text(), "x");
  EXPECT_TRUE(on->isChecked());
}

// One binder per panel: panels that use the same control names, each bound
// to a record of its own, find only their own controls.
TEST_F(Binder, EachPanelBindsItsOwnControls) {
  QWidget* panels[2] = {new QWidget(&page), new QWidget(&page)};
  QLineEdit* names[2];
  QLineEdit* ports[2];
  std::vector<std::unique_ptr<CRecordBinder<Record>>> binders;
  for (int i = 0; i < 2; ++i) {
    names[i] = new QLineEdit(panels[i]);
    names[i]->setObjectName("name");
    ports[i] = new QLineEdit(panels[i]);
    ports[i]->setObjectName("port");
    auto b = std::make_unique<CRecordBinder<Record>>(panels[i]);
    b->Text("name", &Record::name).Check(ValidateNotBlank, 61446);
    b->Int("port", &Record::port).Range(1, 65535);
    EXPECT_TRUE(b->Missing().isEmpty());
    binders.push_back(std::move(b));
  }
  Record a = Sample(), b = Sample();
  std::strcpy(b.name, "other");
  b.port = 99;
  binders[0]->Load(a);
  binders[1]->Load(b);
  EXPECT_EQ(names[0]->text(), "ap");
  EXPECT_EQ(names[1]->text(), "other");
  EXPECT_EQ(ports[1]->text(), "99");
  EXPECT_EQ(name->text(), "");  // the page's own box is no panel's

  ports[1]->setText("0");
  Record taken = Sample();
  ASSERT_TRUE(binders[0]->Save(taken));
  EXPECT_EQ(taken.port, 1812);
  EXPECT_FALSE(binders[1]->Save(taken));
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "Please enter an integer between 1 and 65535.");
  EXPECT_EQ(page.focusWidget(), ports[1]);
}

}  // namespace
