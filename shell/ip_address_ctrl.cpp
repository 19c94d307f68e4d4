#include "shell/ip_address_ctrl.h"

#include <QRegularExpressionValidator>
#include <algorithm>

#include "shell/data_exchange.h"
#include "shell/device_text.h"

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QLineEdit(parent) {
  // Digits in up to four groups.  Neither the number of digits of a group
  // nor the length of the text is limited here: a keystroke that makes a
  // group too big is taken, and the page refuses the number on Save,
  // instead of the box dropping the keystroke and showing another address.
  static const QRegularExpression kDotted(QStringLiteral("^[0-9]*(\\.[0-9]*){0,3}$"));
  setValidator(new QRegularExpressionValidator(kDotted, this));
}

bool CIpAddressCtrl::IsBlank() const { return text().trimmed().isEmpty(); }

QString CIpAddressCtrl::OversizedPart() const {
  for (const QString& part : text().trimmed().split(QLatin1Char('.'))) {
    QStringView digits(part);
    // Other texts (set by the program) are for the page's own checks.
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) continue;
    while (digits.size() > 1 && digits.front() == u'0') digits = digits.mid(1);
    // More than three digits after leading zeros is over 255 whatever they are.
    if (digits.size() > 3 || (digits.size() == 3 && digits.toInt() > 255)) return part;
  }
  return QString();
}

bool ValidateAddressBox(CDataExchange& dx, CIpAddressCtrl* box) {
  if (!box || dx.IsLoading() || dx.Failed()) return true;
  const QString part = box->OversizedPart();
  if (part.isEmpty()) return true;
  dx.SetCurrent(box);
  dx.Fail(QStringLiteral("%1: \"%2\" is not a number from 0 to 255.\n"
                         "Each of the four numbers of an address is 0 to 255.")
              .arg(FieldName(box), part),
          0);
  return false;
}

bool CheckAddressBoxes(QWidget* page, std::initializer_list<CIpAddressCtrl*> boxes) {
  CDataExchange dx(page, true);
  for (CIpAddressCtrl* box : boxes) ValidateAddressBox(dx, box);
  return dx.Finish();
}
