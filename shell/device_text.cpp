/*
 * Checks and converts operator text for an 8-bit device. IsDeviceText accepts only U+0001 to
 * U+00FF, and DeviceBytes and DeviceLength convert through Latin-1, so lengths count device bytes.
 * ValidateDeviceText fails a saving data exchange with a message naming the field, which FieldName
 * finds.
 */
#include "shell/device_text.h"

#include <QLabel>
#include <QWidget>

#include "shell/data_exchange.h"

bool IsDeviceText(const QString& text) {
  for (QChar c : text)
    if (c.unicode() == 0 || c.unicode() > 0xFF) return false;
  return true;
}

QByteArray DeviceBytes(const QString& text) { return text.toLatin1(); }

qsizetype DeviceLength(const QString& text) { return DeviceBytes(text).size(); }

namespace {

// A label's text as a field name: without its mnemonic marker, blanks at
// its ends and a closing ":".
QString LabelName(QString text) {
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  // "&Location : " becomes "Location :", then "Location ", then "Location".
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text.trimmed();
}

}  // namespace

QString FieldName(const QWidget* control) {
  if (!control) return QString();
  if (!control->accessibleName().trimmed().isEmpty()) return control->accessibleName().trimmed();
  if (const QWidget* parent = control->parentWidget()) {
    // Only the parent's direct child labels are searched; a buddy label whose cleaned text is
    // empty is skipped.
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (label->buddy() == control && !LabelName(label->text()).isEmpty()) return LabelName(label->text());
  }
  return control->objectName();
}

QString DeviceTextMessage(const QString& field) {
  return QStringLiteral(
             "%1 holds a character the device cannot store.\n"
             "Use only the letters, digits and signs of Western European text (Latin-1).")
      .arg(field);
}

bool ValidateDeviceText(CDataExchange& dx, const QString& value, const QString& field) {
  // Loading never checks, and an exchange that already failed raises no second message.
  if (dx.IsLoading() || dx.Failed()) return true;
  if (IsDeviceText(value)) return true;
  dx.Fail(DeviceTextMessage(field), 0);
  return false;
}
