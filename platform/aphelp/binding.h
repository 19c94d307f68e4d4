// Records as data: a binding ties one field of a fixed-layout record to one
// object of the device model.  One generic fill copies a handle's local copy
// into a record through a table of bindings, one generic take copies the
// writable fields back; a family's records are tables, not code.
//
// Rows.  A binding reads a scalar (row 0), a fixed row, or - with a stride -
// every radio present, at offset + slot * stride where the slot is the
// radio's band (0 for 2.4 GHz, 1 for 5 GHz): the device information record
// keeps per-band pairs whichever row a band's radio has.
//
// Absent values.  A text field whose value was not read is emptied; a
// number field is left as the caller cleared it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/model.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

enum class FieldKind : uint8_t {
  Text,      // zero-terminated text, cut to width - 1
  Int32,     // 32-bit integer
  RowIndex,  // the row number itself (table records); object unused
};

// A value transform between what the device carries and what the record
// holds; null functions copy unchanged.
struct Transform {
  int64_t (*toRecord)(int64_t device) = nullptr;
  int64_t (*toDevice)(int64_t record) = nullptr;
};

struct Binding {
  const char* object;      // name of the model object
  uint32_t row;            // 0 for a scalar, a fixed row, or ignored with a stride
  size_t offset;           // byte offset of the field in the record
  size_t width;            // bytes of the field
  FieldKind kind;
  bool writable = false;   // taken back by take()
  size_t stride = 0;       // non-zero: per radio, slot by band
  Transform transform{};
};

// Per-radio bindings visit these rows.
inline constexpr uint32_t kRadioRows = 2;

// Fills record (recordSize bytes) from values.  Table records (bindings of
// table columns without stride) take their row from tableRow.
void fill(std::span<const Binding> bindings, const LocalCopy& values, void* record, size_t recordSize,
          uint32_t tableRow = 0);
// Takes the writable fields of record into values as changes to write.
// Table columns take their row from tableRow, as in fill.  With
// onlyChanges a field equal to the value last read is not marked for
// writing, so that a set carries what the caller changed and nothing else.
void take(std::span<const Binding> bindings, LocalCopy& values, const void* record, size_t recordSize,
          uint32_t tableRow = 0, bool onlyChanges = false);

// One record per row of a table the values hold, rows found by column.
template <typename Record>
std::vector<Record> tableRecords(std::span<const Binding> bindings, const LocalCopy& values, const char* column) {
  std::vector<Record> out;
  for (uint32_t row : values.rows(column)) {
    Record r{};
    fill(bindings, values, &r, sizeof r, row);
    out.push_back(r);
  }
  return out;
}

// Problems of a binding table: a name that does not resolve, a field that
// does not fit the record or is narrower than its object, a number field
// bound to a text object without a transform.  Empty when sound.
std::string checkBindings(std::span<const Binding> bindings, size_t recordSize);

// A field's text: up to its first zero byte or its width, never past it.
std::string fieldText(const char* field, size_t width);

// Copies text into a fixed-width field: cut to width - 1 bytes, always
// terminated, the rest of the field zeroed.
void copyField(char* field, size_t width, const std::string& text);
template <size_t N>
void copyField(char (&field)[N], const std::string& text) {
  copyField(field, N, text);
}

// Every binding table of the library by name, for the model check.
struct BindingTable {
  const char* name;
  std::span<const Binding> bindings;
  size_t recordSize;
};
std::span<const BindingTable> bindingTables();

}  // namespace kav::aphelp
