// An entry box for a dotted IPv4 address or mask, standing in for the
// address controls of the pages: the user can type at most four groups of
// digits separated by "."; text set by the program is taken as it is.  A
// blank box has an empty text.
//
// A group is never cut to fit while typing ("300" stays "300", it does not
// become "30"): a number over 255 is refused when the page takes the box
// (ValidateAddressBox, CheckAddressBoxes), with a message naming the
// field (FieldName, device_text.h), the focus on the box and nothing
// written.
#pragma once

#include <QLineEdit>
#include <initializer_list>

class CDataExchange;

class CIpAddressCtrl : public QLineEdit {
  Q_OBJECT
 public:
  explicit CIpAddressCtrl(QWidget* parent = nullptr);
  bool IsBlank() const;
  // The first group of the text whose number is over 255, or an empty
  // text when there is none.
  QString OversizedPart() const;
};

// Validator (see validators.h): fails, blaming the box, when a group of
// its text is over 255.
bool ValidateAddressBox(CDataExchange& dx, CIpAddressCtrl* box);
// The same for pages that check outside an exchange: the first box of
// `boxes` (null ones skipped) with a group over 255 gets the message and
// the focus, and the answer is false.
bool CheckAddressBoxes(QWidget* page, std::initializer_list<CIpAddressCtrl*> boxes);
