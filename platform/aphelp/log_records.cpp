/*
 * Maps the e-mail notification record onto the scalar log-mail objects. The static asserts pin the
 * record's size and field offsets. A single binding table gives each field's object, offset, width
 * and kind, and both directions run through the generic fill and take. The table is also exported
 * with its name and record size, so the model checks can test it.
 */
#include "platform/aphelp/log_records.h"

#include <cstddef>

namespace kav::aphelp {

// The build fails if the record's layout moves, so the offsets the bindings take from offsetof
// keep matching what callers lay out.
static_assert(sizeof(AP_LOG_EMAIL) == 1076);
static_assert(offsetof(AP_LOG_EMAIL, authentication) == 20);
static_assert(offsetof(AP_LOG_EMAIL, user) == 24);
static_assert(offsetof(AP_LOG_EMAIL, password) == 280);
static_assert(offsetof(AP_LOG_EMAIL, schedule) == 536);
static_assert(offsetof(AP_LOG_EMAIL, port) == 548);
static_assert(offsetof(AP_LOG_EMAIL, ssl) == 552);
static_assert(offsetof(AP_LOG_EMAIL, kind) == 556);
static_assert(offsetof(AP_LOG_EMAIL, enabled) == 560);
static_assert(offsetof(AP_LOG_EMAIL, from) == 564);
static_assert(offsetof(AP_LOG_EMAIL, to) == 820);

namespace {

using enum FieldKind;
// Expands to the offset and width pair a Binding expects, so each width is the member's real size.
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

// Every object here is a scalar (row 0) and every field is writable, so the whole record can be
// taken back as changes.
const Binding kEmail[] = {
    {"logMailServer", 0, FIELD(AP_LOG_EMAIL, server), Text, true},
    {"logMailAuth", 0, FIELD(AP_LOG_EMAIL, authentication), Int32, true},
    {"logMailUser", 0, FIELD(AP_LOG_EMAIL, user), Text, true},
    {"logMailPassword", 0, FIELD(AP_LOG_EMAIL, password), Text, true},
    {"logMailSchedule", 0, FIELD(AP_LOG_EMAIL, schedule), Text, true},
    {"logMailPort", 0, FIELD(AP_LOG_EMAIL, port), Int32, true},
    {"logMailSsl", 0, FIELD(AP_LOG_EMAIL, ssl), Int32, true},
    {"logMailKind", 0, FIELD(AP_LOG_EMAIL, kind), Int32, true},
    {"logMailEnable", 0, FIELD(AP_LOG_EMAIL, enabled), Int32, true},
    {"logMailFrom", 0, FIELD(AP_LOG_EMAIL, from), Text, true},
    {"logMailTo", 0, FIELD(AP_LOG_EMAIL, to), Text, true},
};

#undef FIELD

}  // namespace

void fillLogEmail(const LocalCopy& v, AP_LOG_EMAIL* r) { fill(kEmail, v, r, sizeof *r); }
// Row 0 for the scalar objects; per its header, only fields that differ from the held values
// become changes.
void takeLogEmail(LocalCopy& v, const AP_LOG_EMAIL& r) { take(kEmail, v, &r, sizeof r, 0, true); }

namespace {

const BindingTable kTables[] = {
    {"AP_LOG_EMAIL", kEmail, sizeof(AP_LOG_EMAIL)},
};

}  // namespace

// The namespace-scope const needs extern to have external linkage, so other files can reach the
// table.
extern const std::span<const BindingTable> kLogBindings = kTables;

}  // namespace kav::aphelp
