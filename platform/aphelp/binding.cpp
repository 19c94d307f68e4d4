/*
 * Moves values between a handle's local copy and fixed-layout C records. Each Binding names an
 * object, a record offset and width, a kind, and an optional stride that makes it per-radio. fill
 * writes every binding into a record, and take reads the writable ones back into the copy.
 * checkBindings returns the layout's problems as text, one line each; put relies on those checks
 * but still never writes past the record's size.
 */
#include "platform/aphelp/binding.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kav::aphelp {

void copyField(char* field, size_t width, const std::string& text) {
  // Width 0 writes nothing. Otherwise the text is cut to width-1 bytes and the rest is
  // zero-filled, so "abcdef" into width 4 gives "abc" and a zero.
  if (width == 0) return;
  size_t n = std::min(text.size(), width - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, width - n);
}

namespace {

// Chooses slot 0 or 1 for a per-radio field: a row whose dot11Band is 1 goes to slot 1. With no
// dot11Band the fallback is row minus one, so row 2 goes to slot 1.
int bandSlot(const LocalCopy& v, uint32_t row) { return v.number("dot11Band", row, row - 1) == 1 ? 1 : 0; }

// def: the binding's object, looked up once by the caller (null for a row
// number, or a name the model lacks).
void put(const Binding& b, const device::ObjectDef* def, const LocalCopy& v, char* base, size_t size, uint32_t row,
         size_t at) {
  if (at + b.width > size) return;  // checked by checkBindings; never write past the record
  char* field = base + at;
  // A row-index field holds the row number itself and reads nothing from the copy.
  if (b.kind == FieldKind::RowIndex) {
    const int32_t n = static_cast<int32_t>(row);
    std::memcpy(field, &n, sizeof n);
    return;
  }
  const Value* value = def ? v.find(def, row) : nullptr;
  if (b.kind == FieldKind::Text) {
    // A missing text value still clears its field, while a missing number leaves the record's
    // bytes as they were.
    copyField(field, b.width, value ? LocalCopy::textOf(*value) : std::string());
    return;
  }
  if (!value) return;
  int64_t n = LocalCopy::numberOf(*value);
  // toRecord may remap the device value before it is truncated to 32 bits.
  if (b.transform.toRecord) n = b.transform.toRecord(n);
  const int32_t n32 = static_cast<int32_t>(n);
  std::memcpy(field, &n32, sizeof n32);
}

}  // namespace

// Reads up to width bytes and stops at the first zero, so an unterminated field is taken whole.
std::string fieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

void fill(std::span<const Binding> bindings, const LocalCopy& v, void* record, size_t size, uint32_t tableRow) {
  char* base = static_cast<char*>(record);
  for (const Binding& b : bindings) {
    // Row-index and nameless bindings get a null def, and so does a name the model lacks; for
    // those, only text fields are cleared.
    const device::ObjectDef* def = b.kind == FieldKind::RowIndex || !b.object ? nullptr : device::findByName(b.object);
    if (b.stride == 0) {
      // Table objects bound at row 0 follow the caller's tableRow, while scalars and explicit rows
      // use b.row.
      const uint32_t row = b.kind == FieldKind::RowIndex || (def && def->table && b.row == 0) ? tableRow : b.row;
      put(b, def, v, base, size, row, b.offset);
      continue;
    }
    // Visits every radio row present and places each at offset plus slot times stride, so values
    // map by band rather than by row order.
    for (uint32_t row = 1; row <= kRadioRows; ++row) {
      if (!def || !v.find(def, row)) continue;
      put(b, def, v, base, size, row, b.offset + static_cast<size_t>(bandSlot(v, row)) * b.stride);
    }
  }
}

void take(std::span<const Binding> bindings, LocalCopy& v, const void* record, size_t size, uint32_t tableRow,
          bool onlyChanges) {
  const char* base = static_cast<const char*>(record);
  for (const Binding& b : bindings) {
    // Skips read-only bindings, per-radio bindings and fields that do not fit in size; unknown
    // names are skipped next.
    if (!b.writable || b.stride != 0 || b.offset + b.width > size) continue;
    const device::ObjectDef* def = device::findByName(b.object);
    if (!def) continue;
    const uint32_t row = def->table && b.row == 0 ? tableRow : b.row;
    const char* field = base + b.offset;
    if (b.kind == FieldKind::Text) {
      // onlyChanges selects change() instead of setText or setNumber.
      if (onlyChanges) v.change(b.object, row, fieldText(field, b.width));
      else v.setText(b.object, row, fieldText(field, b.width));
    } else if (b.kind == FieldKind::Int32) {
      int32_t n;
      std::memcpy(&n, field, sizeof n);
      // toDevice maps the record value back; without it, the 32-bit number is stored as it is.
      const int64_t value = b.transform.toDevice ? b.transform.toDevice(n) : n;
      if (onlyChanges) v.change(b.object, row, value);
      else v.setNumber(b.object, row, value);
    }
  }
}

std::string checkBindings(std::span<const Binding> bindings, size_t recordSize) {
  std::string problems;
  auto complain = [&](const Binding& b, const std::string& what) {
    problems += std::string(b.object ? b.object : "(row)") + " at " + std::to_string(b.offset) + ": " + what + "\n";
  };
  for (const Binding& b : bindings) {
    const size_t slots = b.stride ? 2 : 1;
    // A per-radio binding has two slots, so the second must also fit: offset + stride + width must
    // not exceed the record size.
    if (b.offset + (slots - 1) * b.stride + b.width > recordSize) complain(b, "past the end of the record");
    if (b.kind == FieldKind::RowIndex) {
      if (b.width != 4) complain(b, "a row number is four bytes");
      continue;
    }
    const device::ObjectDef* def = device::findByName(b.object ? b.object : "");
    if (!def) {
      complain(b, "no such object in the device model");
      continue;
    }
    // Per-radio fields read a table whose rows are the radios (the radio
    // table, or another one numbered like it).
    const device::TableDef* table = def->table ? device::findTable(def->table) : nullptr;
    if (b.stride && (!table || table->fixedRows != kRadioRows))
      complain(b, "a per-radio field needs a radio column");
    if (b.kind == FieldKind::Int32) {
      if (b.width != 4) complain(b, "a number is four bytes");
      if (device::isString(def->syntax) && !b.transform.toRecord) complain(b, "a number field for a text object");
    } else {
      if (b.width < 2) complain(b, "a text field needs room for its terminator");
      // The width must exceed maxLength to leave room for the terminator; for example, maxLength
      // 32 needs a width of 33 or more.
      if (def->maxLength && b.width <= def->maxLength) complain(b, "narrower than its object");
    }
    if (b.writable && def->access != device::Access::ReadWrite) complain(b, "writable field of a read-only object");
  }
  return problems;
}

}  // namespace kav::aphelp
