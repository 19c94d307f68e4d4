// Texts as the device stores them: which characters it can hold, the
// message that names the field, and lengths counted in the device's bytes.
#include "shell/device_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "platform/testing/qt_wait.h"
#include "shell/data_exchange.h"
#include "shell/record_fields.h"
#include "shell/shell_ui_recorder.h"
#include "shell/validators.h"

namespace {

class DeviceText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kav::testing::ensureApp(); }
  CShellUiRecorder ui;
  QWidget page;
};

TEST_F(DeviceText, CharactersTheDeviceCanHold) {
  const struct {
    const char* what;
    QString text;
    bool storable;
  } cases[] = {
      {"empty", QString(), true},
      {"seven-bit", QStringLiteral("Office-5G ~!@#"), true},
      {"Latin-1 letters", QString::fromUtf8("caf\xc3\xa9 \xc3\x9f\xc3\xbf"), true},
      {"euro sign", QString::fromUtf8("pass\xe2\x82\xacword"), false},
      {"first past Latin-1", QString(QChar(0x100)), false},
      {"surrogate pair", QString::fromUtf8("key\xf0\x9f\x94\x91"), false},
      {"NUL inside", QString::fromLatin1("ab\0cd", 5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsDeviceText(c.text), c.storable);
    if (c.storable) {
      EXPECT_EQ(DeviceLength(c.text), c.text.size());
    }
  }
  // One byte per character: "é" is 0xE9, not a UTF-8 pair.
  const QString e = QString::fromUtf8("\xc3\xa9");
  EXPECT_EQ(DeviceBytes(e), QByteArray("\xe9"));
  char field[8];
  SetField(field, e + e);
  EXPECT_STREQ(field, "\xe9\xe9");
}

TEST_F(DeviceText, FieldNamesComeFromTheControlOrItsLabel) {
  auto* named = new QLineEdit(&page);
  named->setObjectName("a");
  named->setAccessibleName(" AP Array Name ");
  auto* labelled = new QLineEdit(&page);
  labelled->setObjectName("b");
  (new QLabel(QStringLiteral("&Location : "), &page))->setBuddy(labelled);
  auto* bare = new QLineEdit(&page);
  bare->setObjectName("systemName");
  EXPECT_EQ(FieldName(named), "AP Array Name");
  EXPECT_EQ(FieldName(labelled), "Location");
  EXPECT_EQ(FieldName(bare), "systemName");
}

// The validator refuses with the field named; a length limit counts bytes,
// so 63 "é" are a pass phrase and 64 are one too many.
TEST_F(DeviceText, RefusedNamingTheFieldAndLengthsInBytes) {
  {
    CDataExchange dx(&page, true);
    EXPECT_FALSE(ValidateDeviceText(dx, QString::fromUtf8("s\xe2\x82\xac"), QStringLiteral("RADIUS Secret")));
    EXPECT_TRUE(dx.Failed());
  }
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, DeviceTextMessage("RADIUS Secret"));
  EXPECT_TRUE(ui.Calls()[0].text.startsWith("RADIUS Secret holds a character the device cannot store."));
  EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
  EXPECT_EQ(ui.Calls()[0].caption, "KAV-7420");
  ui.ClearCalls();

  const QString e = QString::fromUtf8("\xc3\xa9");
  const struct {
    int count;
    bool fits;
  } lengths[] = {{7, false}, {8, true}, {63, true}, {64, false}};
  for (const auto& l : lengths) {
    SCOPED_TRACE(l.count);
    CDataExchange dx(&page, true);
    EXPECT_EQ(ValidateLengthRange(dx, e.repeated(l.count), 8, 63, 61716), l.fits);
  }
  EXPECT_EQ(ui.Calls().size(), 2u);
  // Loading never checks.
  CDataExchange loading(&page, false);
  EXPECT_TRUE(ValidateDeviceText(loading, QString(QChar(0x20AC)), "x"));
}

}  // namespace
