// Ties a page's controls, found by the object names they carry, to the
// fields of one library record, with the checks (and their message numbers)
// that run on Save, in the order the rows are declared.  A settings page
// becomes a table of rows plus its enabling rules:
//
//   CRecordBinder<AP_LAN_INFO> b(this);
//   b.ComboIndex("getIpFrom", &AP_LAN_INFO::addressMode);
//   b.Text("ipAddress", &AP_LAN_INFO::ipAddress)
//       .EnabledWhen(manual).CheckWhen(manual).Check(ValidateIp, 61719);
//   b.Text("gateway", &AP_LAN_INFO::gateway)
//       .Shown([](QString t) { return t == "N/A" ? QString() : t; })
//       .Check(ValidateGateway, 61721);
//   ...
//   b.Load(record);                    // controls from the record, then the rules
//   if (!b.Save(record)) return;       // first failing check: its message, nothing taken
//
// Load fills every control and applies the enabling rules.  Save exchanges
// the rows in order into a copy of the record, running each row's checks
// right after its exchange (and an optional page check after the last row,
// in the same exchange); the first failure shows its message, puts the focus
// on its control and leaves the record as it was.  Only a Save that passes
// copies the values into the record.
//
// A check on a control that moves no field (CheckOnly) and a check that
// warns in a box of its own (Row::Warn) take their place in the same order.
// A form whose values the page sends some other way has only such rows, on
// a CCheckBinder: its Check() runs them as Save would.
// A page with several panels or records gives each its own binder, on the
// panel's widget: each finds only its panel's controls.
//
// Enabling rules: EnabledWhen on a row (or EnableWhen on any other widget)
// runs on Load and whenever a bound combo box, check box or radio button
// changes.
//
// A name that matches no control of the right kind is a fault of the page:
// the row does nothing and Missing() lists the name, so a page test that
// checks Missing() is empty catches a misspelt name.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "shell/data_exchange.h"
#include "shell/device_text.h"
#include "shell/ip_address_ctrl.h"
#include "shell/mac_edit.h"
#include "shell/record_fields.h"
#include "shell/value_set.h"

// The record-independent part: rows, checks, rules.
class CBinderBase {
 public:
  using Predicate = std::function<bool()>;
  using Checker = std::function<bool(CDataExchange&, const QString&)>;
  using Validator = bool (*)(CDataExchange&, const QString&, int);

  class Row {
   public:
    // A check on the row's text, run right after the row is taken.
    Row& Check(Checker check);
    // One of the shared validators with its message number (ValidateIp,
    // ValidateNotBlank, ValidateNoEdgeBlank, ...).
    Row& Check(Validator validator, int msg);
    // A check with a message of the page's own: when `ok` refuses the row's
    // text, the error box shows `text` (no help context).
    Row& Require(std::function<bool(const QString&)> ok, const QString& text);
    // A check whose failure shows a plain box (CDataExchange::FailWarning):
    // `text` under `caption` when `ok` refuses the row's text.  The focus
    // stays where it was, as on pages whose warnings never moved it.
    Row& WarnInPlace(std::function<bool(const QString&)> ok, const QString& text,
                     const QString& caption = QStringLiteral("Warning"));
    // The same box, after which the focus goes to the row's control without
    // selecting its text.
    Row& Warn(std::function<bool(const QString&)> ok, const QString& text,
              const QString& caption = QStringLiteral("Warning"));
    // ValidateLengthRange(min, max, msg).
    Row& Length(int min, int max, int msg);
    // An integer row's range: "Please enter an integer between %1 and %2.".
    Row& Range(long long min, long long max);
    // The row's checks run only while `when` holds.
    Row& CheckWhen(Predicate when);
    // The row's controls are enabled only while `when` holds.
    Row& EnabledWhen(Predicate when);
    // Text and Int rows: what the control shows on Load for the record's
    // text (an Int row's value as its decimal text).
    Row& Shown(std::function<QString(const QString&)> map);
    // Text rows: Save leaves out the check for a text the device cannot
    // store, because the page runs that check itself (at another point of
    // its order).  The field then takes whatever passed the page's checks.
    Row& NoDeviceTextCheck();

   private:
    friend class CBinderBase;
    template <typename>
    friend class CRecordBinder;
    // Moves the value between the record and the controls; `text` is what
    // the checks see.
    using Exchange = std::function<void(CDataExchange&, void* record, QString& text, const Row& row)>;

    std::vector<QWidget*> controls;
    Exchange exchange;
    std::vector<Checker> checks;
    Predicate checkWhen;
    Predicate enabledWhen;
    std::function<QString(const QString&)> shown;
    long long min = 0, max = -1;  // Range; max < min: none
    bool deviceText = true;
  };

  explicit CBinderBase(QWidget* page) : CBinderBase(page, page) {}
  // A binder for one panel of the page (one record of several): its rows
  // find their controls among the panel's descendants only, so panels may
  // carry the same names; messages and focus still belong to the page.
  CBinderBase(QWidget* page, QWidget* panel) : page_(page), panel_(panel), watcher_(std::make_unique<QObject>()) {}
  virtual ~CBinderBase() = default;
  CBinderBase(const CBinderBase&) = delete;
  CBinderBase& operator=(const CBinderBase&) = delete;

  // A line edit whose text is only checked on Save, never moved to a field
  // (a confirmation box, a value the page sends some other way).  The
  // checks see its text as typed; Load leaves it alone.
  Row& CheckOnly(const char* name);
  // The same for any control: the checks see what `value` gives, and a
  // failure blames `control`.
  Row& CheckOnly(QWidget* control, std::function<QString()> value);

  // An enabling rule for a widget that is not a bound row (a button, a label).
  void EnableWhen(QWidget* widget, Predicate when);
  // Runs every enabling rule now.
  void ApplyRules();
  // Names of rows that found no control.
  const QStringList& Missing() const { return missing_; }
  QWidget* Page() const { return page_; }

 protected:
  template <typename Control>
  Control* Find(const char* name) {
    auto* c = panel_->findChild<Control*>(QString::fromLatin1(name));
    if (!c) missing_ << QString::fromLatin1(name);
    return c;
  }
  Row& AddRow(std::vector<QWidget*> controls, Row::Exchange exchange);
  void LoadRows(const void* record);
  bool SaveRows(void* record, const std::function<void(CDataExchange&)>& more);

 private:
  void Watch(QWidget* control);

  QWidget* page_;
  QWidget* panel_;  // where the rows' controls are found
  // The receiver of the controls' change signals: the connections end with
  // the binder, even when the page's controls outlive it for a moment.
  std::unique_ptr<QObject> watcher_;
  std::vector<std::unique_ptr<Row>> rows_;
  std::vector<std::pair<QWidget*, Predicate>> rules_;
  QStringList missing_;
};

// A binder of check-only rows, for a form whose values the page sends some
// other way (an entry added to a list): no record, nothing to load.
class CCheckBinder : public CBinderBase {
 public:
  using CBinderBase::CBinderBase;
  // The rows' checks in order, as Save runs them: the first failure shows
  // its message, the focus goes where its row says, and the answer is false.
  bool Check() { return SaveRows(nullptr, {}); }
};

template <typename Record>
class CRecordBinder : public CBinderBase {
  static_assert(std::is_trivially_copyable_v<Record>, "library records are plain bytes");

 public:
  // For helpers that declare the same rows on binders of several records.
  using RecordType = Record;
  using CBinderBase::CBinderBase;

  // A line edit (or address box) and a text field.  Saving refuses, before
  // the row's checks, a text the device cannot store (device_text.h) and,
  // while the row's checks run, an address box holding a number over 255.
  template <std::size_t N>
  Row& Text(const char* name, char (Record::*field)[N]) {
    auto* c = Find<QLineEdit>(name);
    return AddRow({c}, [c, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      char* f = (static_cast<Record*>(rec)->*field);
      if (dx.IsLoading()) text = row.shown ? row.shown(FieldText(f, N)) : FieldText(f, N);
      dx.Text(c, text);
      if (!dx.IsSaving()) return;
      if (row.deviceText) ValidateDeviceText(dx, text, FieldName(c));
      if (!row.checkWhen || row.checkWhen()) ValidateAddressBox(dx, qobject_cast<CIpAddressCtrl*>(c));
      SetField(f, N, text);
    });
  }
  // A line edit holding a decimal number and an integer field.
  Row& Int(const char* name, int32_t Record::*field) {
    auto* c = Find<QLineEdit>(name);
    return AddRow({c}, [c, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      int value = static_cast<Record*>(rec)->*field;
      dx.Int(c, value);
      if (dx.IsLoading() && row.shown) c->setText(row.shown(c->text()));
      text = c->text().trimmed();
      if (dx.IsSaving() && !dx.Failed()) static_cast<Record*>(rec)->*field = value;
    });
  }
  // A combo box whose index is the value.
  Row& ComboIndex(const char* name, int32_t Record::*field) {
    auto* c = Find<QComboBox>(name);
    return AddRow({c}, [c, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      int value = static_cast<Record*>(rec)->*field;
      dx.ComboIndex(c, value);
      if (dx.IsSaving()) static_cast<Record*>(rec)->*field = value;
      text = QString::number(value);
    });
  }
  // A combo box holding a value set (the set outlives the binder).
  Row& Combo(const char* name, int32_t Record::*field, const CValueSet& set) {
    auto* c = Find<QComboBox>(name);
    return AddRow({c}, [c, field, &set](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      int value = static_cast<Record*>(rec)->*field;
      dx.ComboCode(c, set, value);
      if (dx.IsSaving()) static_cast<Record*>(rec)->*field = value;
      text = QString::number(value);
    });
  }
  // A combo box selected by text and a text field (a channel list, a
  // reduced list): loading selects the entry with the field's text, else
  // the first; saving takes the current text.
  template <std::size_t N>
  Row& ComboText(const char* name, char (Record::*field)[N]) {
    auto* c = Find<QComboBox>(name);
    return AddRow({c}, [c, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      char* f = (static_cast<Record*>(rec)->*field);
      if (dx.IsLoading()) text = FieldText(f, N);
      dx.ComboText(c, text);
      if (dx.IsSaving()) SetField(f, N, text);
    });
  }
  // A row of the page's own translation, in its place among the others:
  // `exchange` moves the value between `controls` and the record (loading
  // or saving, as dx says) and leaves in `text` what the row's checks see.
  Row& Custom(std::vector<QWidget*> controls,
              std::function<void(CDataExchange& dx, Record& record, QString& text)> exchange) {
    return AddRow(std::move(controls), [exchange = std::move(exchange)](CDataExchange& dx, void* rec, QString& text,
                                                                        const Row&) {
      exchange(dx, *static_cast<Record*>(rec), text);
    });
  }
  // A check box: checked is 1, unchecked 0 (any non-zero value checks it).
  Row& CheckBox(const char* name, int32_t Record::*field) {
    auto* c = Find<QAbstractButton>(name);
    return AddRow({c}, [c, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      bool on = (static_cast<Record*>(rec)->*field) != 0;
      dx.Check(c, on);
      if (dx.IsSaving()) static_cast<Record*>(rec)->*field = on ? 1 : 0;
      text = on ? QStringLiteral("1") : QStringLiteral("0");
    });
  }
  // Radio buttons, the index of the checked one being the value.
  Row& Radio(std::initializer_list<const char*> names, int32_t Record::*field) {
    std::vector<QWidget*> controls;
    std::vector<QAbstractButton*> buttons;
    for (const char* n : names) {
      auto* b = Find<QAbstractButton>(n);
      controls.push_back(b);
      buttons.push_back(b);
    }
    return AddRow(controls, [buttons, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      for (auto* b : buttons)
        if (!b) return;
      int value = static_cast<Record*>(rec)->*field;
      dx.Radio(buttons, value);
      if (dx.IsSaving()) static_cast<Record*>(rec)->*field = value;
      text = QString::number(value);
    });
  }
  // A MAC address entry and a compact text field.
  template <std::size_t N>
  Row& Mac(const char* name, char (Record::*field)[N]) {
    auto* c = Find<CMacEdit>(name);
    return AddRow({c}, [c, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      char* f = (static_cast<Record*>(rec)->*field);
      if (dx.IsLoading()) text = FieldText(f, N);
      dx.MacCompact(c, text);
      if (dx.IsSaving()) SetField(f, N, text);
    });
  }
  // A label showing a text field (never taken back).
  template <std::size_t N>
  Row& Static(const char* name, char (Record::*field)[N]) {
    auto* c = Find<QLabel>(name);
    return AddRow({c}, [c, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      text = FieldText(static_cast<Record*>(rec)->*field, N);
      dx.Static(c, text);
    });
  }
  // A label showing an integer field as "%d".
  Row& Static(const char* name, int32_t Record::*field) {
    auto* c = Find<QLabel>(name);
    return AddRow({c}, [c, field](CDataExchange& dx, void* rec, QString& text, const Row& row) {
      if (!c) return;
      text = QString::number(static_cast<Record*>(rec)->*field);
      dx.Static(c, text);
    });
  }

  void Load(const Record& record) { LoadRows(&record); }
  // See above.  `more` runs after the last row in the same exchange (the
  // page's own cross-field checks), with the values taken so far.
  bool Save(Record& record, const std::function<void(CDataExchange&, const Record&)>& more = {}) {
    auto copy = std::make_unique<Record>(record);
    const Record* taken = copy.get();
    if (!SaveRows(copy.get(), more ? std::function<void(CDataExchange&)>([&](CDataExchange& dx) { more(dx, *taken); })
                                   : std::function<void(CDataExchange&)>()))
      return false;
    std::memcpy(static_cast<void*>(&record), copy.get(), sizeof(Record));
    return true;
  }
};
