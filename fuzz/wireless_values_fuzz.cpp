// Device answers as the wireless value sets and the table reader take them:
// any codes, channel and rate lists without a terminator, and table counts
// a device (or a faulty library) may report, including negative, huge, and
// a second call that claims more records than the first.  Nothing may read
// past a table or a buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "pages/wireless/value_sets.h"
#include "shell/record_fields.h"
#include "shell/table_pair.h"

namespace {

int32_t Take(const uint8_t*& data, size_t& size) {
  int32_t v = 0;
  const size_t n = size < sizeof v ? size : sizeof v;
  std::memcpy(&v, data, n);
  data += n;
  size -= n;
  return v;
}

struct Row {
  int32_t band;
  char text[12];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav::wireless;
  const int32_t a = Take(data, size), b = Take(data, size), c = Take(data, size);
  for (const CValueSet* set : {&kBand, &kApMode, &kWpaMode, &kCipher, &kKeyType, &kKeyIndex, &kKeySize,
                               &kChannelWidth, &kSsidBroadcast, &kAutoChannel, &kRadioOnOff, &kDisableEnable,
                               &kTxPower, &kActivationDay}) {
    (void)set->TextOf(a);
    (void)set->CodeAt(b);
  }
  (void)BandText(a);
  (void)ApModeFrameText(a);
  (void)ApModeMessageText(a);
  (void)AuthText(a);
  (void)AuthPanelCaption(a);
  (void)SecuritySummaryText(a, b & 1);
  (void)WepKeyLength(a, b);
  (void)KeySizeIndexOfStored(a, b);
  (void)WirelessModeCode(a, b);
  (void)WirelessModeIndex(a, b);
  (void)ApplicationIndex(a, b);
  (void)ApplicationToWrite(a, b);
  (void)SsidText(a);

  // The rest of the input is a list buffer of the library's width, as the
  // library might leave it: not necessarily terminated.
  char list[kListBufferSize];
  std::memset(list, 'x', sizeof list);
  std::memcpy(list, data, size < sizeof list ? size : sizeof list);
  const QStringList entries = SplitList(list);
  (void)ChannelIndexIn(entries, c);
  (void)ApModeOfSelection(entries, b);
  (void)ApModeIndexIn(entries, a);
  (void)AuthIndexIn(entries, a);
  (void)ParseActivationTime(QString::fromLatin1(list, 8));

  // A table whose count the input decides, on both calls.
  std::vector<Row> rows;
  ReadTablePair(rows, [&](AP_TABLE_PAIR* pair) {
    if (!pair->buffer) {
      pair->count = a % 10000;
      return 0;
    }
    // The library writes no more than it was given room for, then reports b.
    std::memset(pair->buffer, 0x41, static_cast<size_t>(pair->count) * sizeof(Row));
    pair->count = b;
    return 0;
  });
  for (const Row& r : rows) (void)FieldText(r.text);
  return 0;
}
