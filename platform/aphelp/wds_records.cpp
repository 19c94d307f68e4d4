/*
 * Turns the device's WDS peer table and the per-band channel and frequency values into the records
 * callers exchange. The static asserts pin each field to the byte offset the bindings write to.
 * kPeer maps each peer object onto an AP_WDS_PEER, and wdsPeers builds one record per table row.
 * kHead maps the head block's band-1 pair and steps by a fixed stride to reach band 2's pair. Both
 * tables are also published by name through kWdsBindings.
 */
#include "platform/aphelp/wds_records.h"

#include <cstddef>

namespace kav::aphelp {

static_assert(offsetof(AP_WDS_PEER, index) == 4);
static_assert(offsetof(AP_WDS_PEER, mac) == 8);
static_assert(offsetof(AP_WDS_PEER, authentication) == 32);
static_assert(offsetof(AP_WDS_PEER, signal) == 1056);
static_assert(offsetof(AP_WDS_PEER, name) == 1060);
static_assert(offsetof(AP_WDS_PEER, status) == 2092);
static_assert(sizeof(AP_WDS_PEER) == 3116);
// The head block starts like AP_TABLE_PAIR; after the buffer pointer the
// fields sit where they would on a 32-bit build, moved by what a wider
// pointer (and its alignment) adds.
constexpr size_t kPointerShift = offsetof(AP_WDS_PEER_QUERY, buffer) + sizeof(void*) - 8;
static_assert(offsetof(AP_WDS_PEER_QUERY, count) == offsetof(AP_TABLE_PAIR, count));
static_assert(offsetof(AP_WDS_PEER_QUERY, buffer) == offsetof(AP_TABLE_PAIR, buffer));
// For example, a 4-byte pointer at offset 4 gives a shift of 4+4-8 = 0, so channel sits at 8; an
// 8-byte pointer aligned to offset 8 gives a shift of 8, so channel sits at 16.
static_assert(offsetof(AP_WDS_PEER_QUERY, channel) == 8 + kPointerShift);
static_assert(offsetof(AP_WDS_PEER_QUERY, frequency) == 12 + kPointerShift);
static_assert(offsetof(AP_WDS_PEER_QUERY, channel2) == 1036 + kPointerShift);
static_assert(offsetof(AP_WDS_PEER_QUERY, frequency2) == 1040 + kPointerShift);

namespace {

using enum FieldKind;

// Expands to two initializer values, offset then size, so each Binding row says where its member
// lies and how many bytes it may take.
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

const Binding kPeer[] = {
    {"wdsPeerBand", 0, FIELD(AP_WDS_PEER, band), Int32},
    {"wdsPeerLink", 0, FIELD(AP_WDS_PEER, index), Int32},
    {"wdsPeerMac", 0, FIELD(AP_WDS_PEER, mac), Text},
    {"wdsPeerAuth", 0, FIELD(AP_WDS_PEER, authentication), Text},
    {"wdsPeerSignal", 0, FIELD(AP_WDS_PEER, signal), Int32},
    {"wdsPeerName", 0, FIELD(AP_WDS_PEER, name), Text},
    {"wdsPeerStatus", 0, FIELD(AP_WDS_PEER, status), Text},
};

// Per radio, slot by band: band 2's pair follows band 1's.
constexpr size_t kBandStride = offsetof(AP_WDS_PEER_QUERY, channel2) - offsetof(AP_WDS_PEER_QUERY, channel);
// The fill steps from band 1's slot to band 2's by one stride, so the frequency pair must be
// spaced like the channel pair; by the asserts above both gaps are 1028 (1036 minus 8, and 1040
// minus 12).
static_assert(offsetof(AP_WDS_PEER_QUERY, frequency2) - offsetof(AP_WDS_PEER_QUERY, frequency) == kBandStride);
const Binding kHead[] = {
    {"wdsChannel", 0, FIELD(AP_WDS_PEER_QUERY, channel), Int32, false, kBandStride},
    {"wdsFrequency", 0, FIELD(AP_WDS_PEER_QUERY, frequency), Text, false, kBandStride},
};

#undef FIELD

}  // namespace

// tableRecords is given "wdsPeerBand" as the object whose rows stand for the peers, with kPeer
// mapping each row into a record.
std::vector<AP_WDS_PEER> wdsPeers(const LocalCopy& v) { return tableRecords<AP_WDS_PEER>(kPeer, v, "wdsPeerBand"); }

// The sizeof bound keeps every write inside the head block; count and buffer have no binding, so
// they keep what the caller put there.
void fillWdsHead(const LocalCopy& v, AP_WDS_PEER_QUERY* head) { fill(kHead, v, head, sizeof *head); }

namespace {

// Each binding table is listed under its record's name and size, so other code can find or check
// it by that name.
const BindingTable kTables[] = {
    {"AP_WDS_PEER", kPeer, sizeof(AP_WDS_PEER)},
    {"AP_WDS_PEER_QUERY", kHead, sizeof(AP_WDS_PEER_QUERY)},
};

}  // namespace

// extern gives this const namespace-scope span external linkage, which a const variable would
// otherwise lack.
extern const std::span<const BindingTable> kWdsBindings = kTables;

}  // namespace kav::aphelp
