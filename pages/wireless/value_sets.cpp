/*
 * Tables of device codes paired with the texts the wireless controls show, wrapped into the shared
 * CValueSet objects, plus free functions that translate between codes, texts and control indexes.
 * Reads are forgiving: an index or code outside a table falls back to a fixed entry, usually the
 * first, instead of failing. Lookups scan a whole table or index one whose bounds have already
 * been checked. The hour and minute lists are built once and reused by both the parsing and the
 * formatting of activation times.
 */
#include "pages/wireless/value_sets.h"

#include <cstring>
#include <iterator>

namespace kav::wireless {

namespace {

// The order gives combo index = code - 1 (1 "2.4GHz", 2 "5GHz").
constexpr CValueEntry kBandEntries[] = {{kBand24, "2.4GHz"}, {kBand5, "5GHz"}};

// Listed in code order 0 to 4; ApModeIndexIn relies on this when it takes the text at position
// `mode`.
constexpr CValueEntry kApModeEntries[] = {
    {kModeAccessPoint, "Access Point"}, {kModeWdsWithAp, "WDS with AP"}, {kModeWds, "WDS"},
    {kModeClient, "Wireless Client"},   {kModeRepeater, "AP Repeater"},
};

// Includes the device-only code 3 so that AuthText can show it; AuthText scans this table
// linearly.
constexpr CValueEntry kAuthEntries[] = {
    {kAuthOpen, "Open System"},         {kAuthShared, "Shared key"},
    {kAuthOpenOrShared, "Open System/Shared Key"},
    {kAuthWpaPersonal, "WPA-Personal"}, {kAuthWpaEnterprise, "WPA-Enterprise"},
    {kAuth8021x, "802.1x"},
};
// Only these texts turn into a code when settings are collected.
constexpr CValueEntry kAuthCollected[] = {
    {kAuthOpen, "Open System"},         {kAuthShared, "Shared key"},        {kAuthWpaPersonal, "WPA-Personal"},
    {kAuthWpaEnterprise, "WPA-Enterprise"}, {kAuth8021x, "802.1x"},
};

// Indexed directly by summary code, 0 to 10 (11 texts); SecuritySummaryText bounds the code by
// this size.
constexpr const char* kSummaryTexts[] = {
    "None",           "Open System",     "Shared Key",         "Open System and Shared Key",
    "WPA-Personal",   "WPA-Enterprise",  "WPA2-Personal",      "WPA2-Enterprise",
    "WPA2-Auto-Personal", "WPA2-Auto-Enterprise", "802.1x",
};

constexpr CValueEntry kWpaModeEntries[] = {{0, "AUTO(WPA or WPA2)"}, {1, "WPA2 only"}, {2, "WPA only"}};
constexpr CValueEntry kCipherEntries[] = {{kCipherAuto, "Auto"}, {kCipherAes, "AES"}, {kCipherTkip, "TKIP"}};
constexpr CValueEntry kKeyTypeEntries[] = {{kKeyTypeAscii, "ASCII"}, {kKeyTypeHex, "HEX"}};
constexpr CValueEntry kKeyIndexEntries[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}};
constexpr CValueEntry kKeySizeEntries[] = {{64, "64 Bits"}, {128, "128 Bits"}};
constexpr CValueEntry kWidthEntries[] = {{1, "20MHz"}, {2, "Auto 20/40MHz"}};
// Enable comes first here and Disable first in kDisableFirst, so the same two texts map to
// different indexes in the two sets.
constexpr CValueEntry kEnableFirst[] = {{1, "Enable"}, {0, "Disable"}};
constexpr CValueEntry kOnOff[] = {{1, "On"}, {0, "Off"}};
constexpr CValueEntry kDisableFirst[] = {{0, "Disable"}, {1, "Enable"}};
constexpr CValueEntry kTxPowerEntries[] = {{1, "100%"}, {2, "50%"}, {3, "25%"}, {4, "12.5%"}};
// Code 0 is Sunday; day codes run to 6 (Saturday).
constexpr CValueEntry kDayEntries[] = {{0, "Sun"}, {1, "Mon"}, {2, "Tue"}, {3, "Wed"},
                                       {4, "Thu"}, {5, "Fri"}, {6, "Sat"}};

// Wireless mode entries per band: text and device code.
constexpr CValueEntry kMode24[] = {
    {6, "Mixed 802.11n,802.11g and 802.11b"}, {3, "Mixed 802.11g and 802.11b"}, {2, "802.11n Only"}};
// Each mode table needs three entries: WirelessModeCode and WirelessModeIndex index up to 2
// without checking the table size.
constexpr CValueEntry kMode5[] = {{9, "Mixed 802.11n, 802.11a"}, {7, "802.11a only"}, {8, "802.11n Only"}};

// Key lengths in characters: [size index][0 ASCII, 1 HEX].
constexpr int kKeyLengths[3][2] = {{5, 10}, {13, 26}, {16, 32}};

// Built from the reduced table, so the text "Open System/Shared Key" finds no code and
// AuthCodeOfText returns kAuthNone for it.
const CValueSet kAuthCollectedSet{kAuthCollected};

// Any band other than 1 gets the 5 GHz table.
const CValueEntry* ModeEntries(int band) { return band == kBand24 ? kMode24 : kMode5; }

QStringList TwoDigitTexts(int count) {
  QStringList out;
  // Width 2, base 10, fill '0': 7 becomes "07", 23 stays "23".
  for (int i = 0; i < count; ++i) out << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  return out;
}

}  // namespace

const CValueSet kBand{kBandEntries, 0, kBand24};
const CValueSet kApMode{kApModeEntries, 0, kModeAccessPoint};
const CValueSet kWpaMode{kWpaModeEntries, 0, 0};
const CValueSet kCipher{kCipherEntries, 0, kCipherAuto};
const CValueSet kKeyType{kKeyTypeEntries, 0, kKeyTypeAscii};
const CValueSet kKeyIndex{kKeyIndexEntries, 0, 1};
const CValueSet kKeySize{kKeySizeEntries, 0, 64};
// The numbers after each table come from the exported set's constructor; the header's comments
// give the resulting read rules.
const CValueSet kChannelWidth{kWidthEntries, 1, 1};
const CValueSet kSsidBroadcast{kEnableFirst, 0, 1};
const CValueSet kAutoChannel{kEnableFirst, 0, 1};
const CValueSet kRadioOnOff{kOnOff, 1, 0};
const CValueSet kDisableEnable{kDisableFirst, 0, 0};
const CValueSet kTxPower{kTxPowerEntries, 0, 1};
const CValueSet kActivationDay{kDayEntries, 0, 0};

QString BandText(int band) { return QString::fromLatin1(band == kBand24 ? "2.4GHz" : "5GHz"); }

QString BandShortText(int band) { return QString::fromLatin1(band == kBand24 ? "2.4G" : "5G"); }

// Collapses an unexpected band code to 1, so later band tests only need two cases.
int NormalBand(int band) { return band == kBand5 ? kBand5 : kBand24; }

int BandOfText(const QString& text) { return text == QLatin1String("5GHz") ? kBand5 : kBand24; }

QString ApModeFrameText(int mode) {
  switch (mode) {
    case kModeClient: return QStringLiteral("Wireless client");
    case kModeRepeater: return QStringLiteral("Wireless repeater");
    // Every mode other than 3 and 4 has no frame text.
    default: return QString();  // the frame's rules look for these two only
  }
}

QString ApModeMessageText(int mode) {
  // Messages name the client mode "APC"; every other mode uses its list text.
  if (mode == kModeClient) return QStringLiteral("APC");
  return kApMode.TextOf(mode);
}

// -1 marks a text that no mode has.
int ApModeOfText(const QString& text) { return kApMode.CodeOfText(text, -1); }

int ApModeOfSelection(const QStringList& entries, int index) {
  // A two-entry list is the reduced access point/client list, so only the index matters: index 1
  // gives 3, anything else 0.
  if (entries.size() == 2) return index == 1 ? kModeClient : kModeAccessPoint;
  if (index < 0 || index >= entries.size()) return kModeAccessPoint;
  const int mode = ApModeOfText(entries[index]);
  // An unknown text falls back to 0 rather than passing on -1.
  return mode < 0 ? kModeAccessPoint : mode;
}

int ApModeIndexIn(const QStringList& entries, int mode) {
  // Guards TextAt: a mode outside 0 to Size()-1 selects entry 0 without a lookup.
  if (mode < 0 || mode >= kApMode.Size()) return 0;
  const QString wanted = kApMode.TextAt(mode);
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].trimmed() == wanted) return i;
  return 0;
}

QString AuthText(int code) {
  for (const CValueEntry& e : kAuthEntries)
    if (e.code == code) return QString::fromLatin1(e.text);
  // Code 0 has no entry, so it gets an empty text like any unknown code.
  return QString();
}

int AuthCodeOfText(const QString& text) { return kAuthCollectedSet.CodeOfText(text, kAuthNone); }

int AuthIndexIn(const QStringList& entries, int code) {
  const QString wanted = AuthText(code);
  // An empty text would otherwise match an empty entry; returning 0 first keeps unknown codes on
  // the first entry.
  if (wanted.isEmpty()) return 0;
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i] == wanted) return i;
  return 0;
}

QString AuthPanelCaption(int code) {
  switch (code) {
    case kAuthOpen:
    case kAuthShared:
    case kAuthOpenOrShared: return QStringLiteral("Key Settings");
    case kAuthWpaPersonal: return QStringLiteral("PassPhrase Settings");
    case kAuthWpaEnterprise:
    case kAuth8021x: return QStringLiteral("Radius Server Settings");
    default: return QString();
  }
}

QString SecuritySummaryText(int code, bool wepOn) {
  // WEP off turns codes 1 to 3 into "None": code 2 with wepOn false gives "None", with wepOn true
  // "Shared Key".
  if (code >= 1 && code <= 3 && !wepOn) return QString::fromLatin1(kSummaryTexts[0]);
  const int n = static_cast<int>(std::size(kSummaryTexts));
  // Out-of-range codes, such as 12 or -1, show "Open System" (index 1), not "None".
  if (code < 0 || code >= n) return QString::fromLatin1(kSummaryTexts[1]);
  return QString::fromLatin1(kSummaryTexts[code]);
}

bool IsEnterpriseSummary(int code) { return code == 5 || code == 7 || code == 9 || code == 10; }

// Reads leading digits only: "128 Bits" gives 1, 12, 128, then the blank stops it; "Bits" gives 0.
int KeySizeBits(const QString& text) {
  int bits = 0;
  for (QChar c : text) {
    if (!c.isDigit()) break;
    // The check comes before the multiplication, so bits stays at most 100000 * 10 + 9 and never
    // overflows int.
    if (bits > 100000) break;  // no key size is near; keeps the number in range
    bits = bits * 10 + c.digitValue();
  }
  return bits;
}

int WepKeyLength(int keyType, int sizeIndex) {
  if (sizeIndex < 0 || sizeIndex > 2) sizeIndex = 0;
  // For example, HEX with size index 1 gives 26 characters, and ASCII with index 2 gives 16.
  return kKeyLengths[sizeIndex][keyType == kKeyTypeHex ? 1 : 0];
}

int KeySizeIndexOfStored(int keyType, int stored) {
  // 128 is checked first, so a stored bit count of 128 selects index 1 for either key type.
  if (stored == 128) return 1;
  if (keyType == kKeyTypeHex) return stored == 26 ? 1 : stored == 32 ? 2 : 0;
  return stored == 13 ? 1 : stored == 16 ? 2 : 0;
}

QString KeyFormatName(int keyType) {
  return QString::fromLatin1(keyType == kKeyTypeHex ? "hexadecimal" : "ASCII");
}

QStringList WirelessModeTexts(int band, bool allowN) {
  const CValueEntry* entries = ModeEntries(band);
  QStringList out;
  // Without 802.11n only the first two entries are offered, so "802.11n Only" disappears.
  for (int i = 0; i < (allowN ? 3 : 2); ++i) out << QString::fromLatin1(entries[i].text);
  return out;
}

int WirelessModeCode(int band, int index) {
  // Rejects indexes outside 0 to 2 before the table is indexed.
  if (index < 0 || index > 2) return -1;
  return ModeEntries(band)[index].code;
}

int WirelessModeIndex(int bandCount, int code) {
  // On two-band devices the code is already 1-based: 1 to 3 give 0 to 2.
  if (bandCount == 2) return code >= 1 && code <= 3 ? code - 1 : -1;
  // One-band devices search both tables, so 8 gives 2 and 6 gives 0 whatever the band.
  for (const CValueEntry* entries : {kMode24, kMode5})
    for (int i = 0; i < 3; ++i)
      if (entries[i].code == code) return i;
  return -1;
}

bool WirelessModeLacksN(int bandCount, int code) {
  if (bandCount == 2) return code == 2;
  // The lone mode without 802.11n on each one-band table: 3 on 2.4 GHz, 7 on 5 GHz.
  return code == 3 || code == 7;
}

bool SecurityForbidsN(int auth, bool wepOn, int cipher) {
  // WEP only matters for codes 1 to 3; TKIP only for codes 4 and 5; 802.1x always forbids.
  return (auth >= kAuthOpen && auth <= kAuthOpenOrShared && wepOn) ||
         ((auth == kAuthWpaPersonal || auth == kAuthWpaEnterprise) && cipher == kCipherTkip) || auth == kAuth8021x;
}

QStringList SplitList(const char* buffer, std::size_t width) {
  if (!buffer) return {};
  // strnlen stops at the width, so an unterminated buffer is read only up to `width` characters; a
  // null buffer gives an empty list.
  const QString line = QString::fromLatin1(buffer, static_cast<qsizetype>(strnlen(buffer, width))).trimmed();
  if (line.isEmpty()) return {};
  // Skipping empty parts drops repeated blanks: "1  6 11" gives three entries.
  return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList ChannelListFor(int mode, const QStringList& listA, const QStringList& listB) {
  const bool wds = mode == kModeWdsWithAp || mode == kModeWds;
  // An empty list B falls back to list A even in the WDS modes.
  return wds && !listB.isEmpty() ? listB : listA;
}

int ChannelIndexIn(const QStringList& channels, int channel) {
  // A channel missing from the list selects entry 0.
  const int i = static_cast<int>(channels.indexOf(QString::number(channel)));
  return i < 0 ? 0 : i;
}

bool ChannelOnly20MHz(int channel) { return channel == 12 || channel == 13 || channel == 165; }

bool HasApplicationChoice(const QString& country) { return country == QLatin1String("JP"); }

QStringList ApplicationTexts(int band) {
  // Band 1 has a single choice; ApplicationIndex and ApplicationToWrite return 0 for it.
  if (band == kBand24) return {QStringLiteral("Concurrent 11b/g/n on 2.4GHz for indoor/outdoor")};
  return {QStringLiteral("Concurrent 11a/n on W52/W53/W56 for indoor"),
          QStringLiteral("Concurrent 11a/n on W56 for outdoor")};
}

int ApplicationIndex(int band, int application) {
  if (band == kBand24) return 0;
  // Only application 2 selects the outdoor entry.
  return application == 2 ? 1 : 0;
}

int ApplicationToWrite(int band, int index) {
  if (band == kBand24) return 0;
  // Writes the selected index itself: 1 for the outdoor entry, 0 otherwise.
  return index == 1 ? 1 : 0;
}

QString SsidText(int index) {
  if (index == 0) return QStringLiteral("Primary SSID");
  return QStringLiteral("SSID %1").arg(index);
}

QString MultiSsidText(int index) { return QStringLiteral("Multi-SSID %1").arg(index); }

QStringList ScheduleSsidTexts() {
  QStringList out;
  for (int band : {kBand24, kBand5})
    for (int i = 0; i < kMaxSsids; ++i) out << SsidText(i) + u' ' + BandShortText(band);
  return out;
}

// Built once: every read of a wireless page looks its activation time up
// in them, and the lists never change.
QStringList HourTexts() {
  // A function-local static is built once on first use; the returned copy shares its data.
  static const QStringList texts = TwoDigitTexts(24);
  return texts;
}

QStringList MinuteTexts() {
  static const QStringList texts = TwoDigitTexts(60);
  return texts;
}

ActivationTime ParseActivationTime(const QString& text) {
  if (text.size() < 5) return {0, 0};
  // Takes characters 0-1 and 3-4, skipping the separator: "07:30" gives {7, 30}, "25:10" gives
  // hour 0 (no entry "25") and minute 10.
  const int hour = static_cast<int>(HourTexts().indexOf(text.left(2)));
  const int minute = static_cast<int>(MinuteTexts().indexOf(text.mid(3, 2)));
  return {hour < 0 ? 0 : hour, minute < 0 ? 0 : minute};
}

QString FormatActivationTime(int hour, int minute) {
  // Pads each part to two digits: (7, 5) gives "07:05", which ParseActivationTime reads back
  // unchanged.
  return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

}  // namespace kav::wireless
