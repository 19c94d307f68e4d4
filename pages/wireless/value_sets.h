// The wireless value sets every wireless page shares: the codes that travel
// in the device access library's records, the texts the controls show for
// them, the order of the entries, and the rules between a control's index
// and a code.  Pages name a set from here and never repeat its texts.
//
// Reading never fails: a device answer outside a set selects what the set
// says (mostly the first entry), and nothing here reads past a table or a
// buffer.  The host digests and the template files number several of the
// same settings differently; those numberings live with them.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

#include "shell/value_set.h"

namespace kav::wireless {

// ---- 1. Band -------------------------------------------------------------
inline constexpr int kBand24 = 1;
inline constexpr int kBand5 = 2;
// Combo box "2.4GHz", "5GHz"; index = code - 1.
extern const CValueSet kBand;
// In list columns: "2.4GHz" for 1, "5GHz" for any other code.
QString BandText(int band);
// Schedule lists: "2.4G" for 1, "5G" otherwise.
QString BandShortText(int band);
// A band the device reported: 2 stays 2, anything else counts as 1.
int NormalBand(int band);
// The band a band combo box names: 2 when it shows "5GHz", else 1.
int BandOfText(const QString& text);

// ---- 2. Operation mode -----------------------------------------------------
inline constexpr int kModeAccessPoint = 0;
inline constexpr int kModeWdsWithAp = 1;
inline constexpr int kModeWds = 2;
inline constexpr int kModeClient = 3;
inline constexpr int kModeRepeater = 4;
// The full mode list, in code order.
extern const CValueSet kApMode;
// The frame's mode text: "Wireless client", "Wireless repeater" for 3, 4,
// empty for the other modes.
QString ApModeFrameText(int mode);
// The text messages use ("APC" for 3, "AP Repeater" for 4).
QString ApModeMessageText(int mode);
// The code of a mode list's text (trimmed), or -1 when no mode has it.
int ApModeOfText(const QString& text);
// The code chosen in a mode list holding `entries` (full or reduced), with
// `index` selected: a list of exactly two entries means 3 for index 1 and
// 0 otherwise; any other list is translated by the selected text.  A text
// no mode has, or no selection, gives 0 ("Access Point").
int ApModeOfSelection(const QStringList& entries, int index);
// The entry of `entries` that shows `mode`, or 0 when the list lacks it.
int ApModeIndexIn(const QStringList& entries, int mode);
// The host digest, the AP array and the WLAN partition number modes 1 to 5.
inline int ApModeFromOneBased(int n) { return n - 1; }
inline int ApModeToOneBased(int mode) { return mode + 1; }

// ---- 3. Authentication -----------------------------------------------------
inline constexpr int kAuthNone = 0;
inline constexpr int kAuthOpen = 1;
inline constexpr int kAuthShared = 2;
inline constexpr int kAuthOpenOrShared = 3;  // a device value only
inline constexpr int kAuthWpaPersonal = 4;
inline constexpr int kAuthWpaEnterprise = 5;
inline constexpr int kAuth8021x = 6;
// The text of an authentication code ("Open System/Shared Key" for 3), ""
// for 0 and unknown codes.
QString AuthText(int code);
// The code of the Authentication list's text: "Open System" 1, "Shared
// key" 2, "WPA-Personal" 4, "WPA-Enterprise" 5, "802.1x" 6, anything else 0.
int AuthCodeOfText(const QString& text);
// The entry of an Authentication list showing `code`; the first entry when
// the list has no such entry (code 3 selects "Open System").
int AuthIndexIn(const QStringList& entries, int code);
// The caption of the settings panel for a code: "Key Settings" (1-3),
// "PassPhrase Settings" (4), "Radius Server Settings" (5, 6), "" (others).
QString AuthPanelCaption(int code);

// ---- 4. Security summary ---------------------------------------------------
// The multi-SSID list's "Encryption" text.  Codes 1 to 3 show "None" when
// the SSID's WEP encryption is off; codes not listed show "Open System".
QString SecuritySummaryText(int code, bool wepOn);
// The enterprise group: 5, 7, 9 and 10.
bool IsEnterpriseSummary(int code);

// ---- 5, 6. WPA mode and cipher ---------------------------------------------
extern const CValueSet kWpaMode;  // code = index
inline constexpr int kCipherAuto = 1;
inline constexpr int kCipherAes = 2;
inline constexpr int kCipherTkip = 3;  // forbids 40 MHz channels and 802.11n rates
extern const CValueSet kCipher;   // code = index + 1

// ---- 7. WEP keys -----------------------------------------------------------
inline constexpr const char* kWepDisableText = "Disable";
inline constexpr const char* kWepEnableText = "Enable ";  // (the caption ends with a blank)
inline constexpr int kKeyTypeAscii = 1;
inline constexpr int kKeyTypeHex = 2;
extern const CValueSet kKeyType;   // "ASCII", "HEX"; code = index + 1
extern const CValueSet kKeyIndex;  // "1" to "4"; code = index + 1
// The page's Key Size list: "64 Bits", "128 Bits" (the third size, 152
// bits, exists in stored keys only).
extern const CValueSet kKeySize;   // code = the number of bits
// The leading number of a Key Size text ("128 Bits" -> 128), 0 when none.
int KeySizeBits(const QString& text);
// Key length in characters by key type code and key size index (0, 1, 2);
// a type other than HEX counts as ASCII, an index outside 0-2 as 0.
int WepKeyLength(int keyType, int sizeIndex);
// The Key Size index of a stored key size: HEX 26 or 128 -> 1, 32 -> 2;
// ASCII 13 or 128 -> 1, 16 -> 2; anything else 0.
int KeySizeIndexOfStored(int keyType, int stored);
// "ASCII" or "hexadecimal", as messages name the key format.
QString KeyFormatName(int keyType);

// ---- 8. Channel width ------------------------------------------------------
// "20MHz" (1), "Auto 20/40MHz" (2); code 1 reads as index 0, any other as 1.
extern const CValueSet kChannelWidth;

// ---- 9. Two-state settings -------------------------------------------------
extern const CValueSet kSsidBroadcast;  // "Enable" (1), "Disable" (0); non-zero reads as "Enable"
extern const CValueSet kAutoChannel;    // the same order and rule
extern const CValueSet kRadioOnOff;     // "On" (1), "Off" (0); only 1 reads as "On"
extern const CValueSet kDisableEnable;  // "Disable" (0), "Enable" (1); value = index

// ---- 10. Wireless mode (802.11) --------------------------------------------
// The entries of a band (device codes 6, 3, 2 on 2.4 GHz; 9, 7, 8 on 5 GHz);
// the third entry ("802.11n Only") only when 802.11n is allowed.
QStringList WirelessModeTexts(int band, bool allowN);
// The device code of entry `index` for the band shown, -1 for an index
// outside the band's entries.
int WirelessModeCode(int band, int index);
// The entry a read code selects: one band, by the device codes (6, 9 -> 0;
// 3, 7 -> 1; 2, 8 -> 2); two bands, code - 1.  -1 for a code that fits no
// entry: the page leaves its selection as it is.
int WirelessModeIndex(int bandCount, int code);
// A mode without 802.11n (the channel width is then fixed at "20MHz"):
// code 3 or 7 on a one-band device, 2 on a two-band device.
bool WirelessModeLacksN(int bandCount, int code);
// A band's security that forbids 802.11n (40 MHz channels, the 802.11n
// rates and "802.11n Only"): authentication 1 to 3 with WEP encryption on,
// 4 or 5 with cipher TKIP, or 6 (802.1x).  `cipher` is the cipher of the
// authentication's own settings.
bool SecurityForbidsN(int auth, bool wepOn, int cipher);

// ---- 11. Transmit power ----------------------------------------------------
extern const CValueSet kTxPower;  // "100%" ... "12.5%"; code = index + 1

// ---- 12. Channel and rate lists --------------------------------------------
inline constexpr std::size_t kListBufferSize = 256;
// A list of the library: one line of entries separated by blanks, read to
// its terminator or its width, whichever comes first.
QStringList SplitList(const char* buffer, std::size_t width = kListBufferSize);
// The channel list of a mode: list B for the WDS modes (1, 2) when it is
// not empty, list A otherwise.
QStringList ChannelListFor(int mode, const QStringList& listA, const QStringList& listB);
// The entry showing `channel` as decimal text, else 0.
int ChannelIndexIn(const QStringList& channels, int channel);
// Channels 12, 13 and 165 permit only "20MHz".
bool ChannelOnly20MHz(int channel);
inline constexpr const char* kRateBest54 = "Best(up to 54)";
inline constexpr const char* kRateBest300 = "Best(up to 300)";
inline constexpr const char* kRateAuto = "Auto";
inline constexpr const char* kRateDisable = "Disable";

// ---- 13. Regulatory application --------------------------------------------
inline constexpr std::size_t kCountryBufferSize = 256;
// The application choice exists only for the country code "JP".
bool HasApplicationChoice(const QString& country);
// The entries of a band (band 1: one entry, its box disabled).
QStringList ApplicationTexts(int band);
// Band 2: application 2 selects index 1, anything else 0; band 1: 0.
int ApplicationIndex(int band, int application);
// What is written: band 2 the selected index (0 or 1), band 1 0.
int ApplicationToWrite(int band, int index);

// ---- 14. SSID index --------------------------------------------------------
inline constexpr int kMaxSsids = 8;  // primary and additional 1 to 7
// "Primary SSID" for 0, "SSID 1" to "SSID 7".
QString SsidText(int index);
// "Multi-SSID %d".
QString MultiSsidText(int index);
// Schedule entries: index 0-7 band 1 ("Primary SSID 2.4G", "SSID 1 2.4G",
// ...), 8-15 band 2 ("Primary SSID 5G", ...); 16 entries.
QStringList ScheduleSsidTexts();

// ---- 15. Key renewal -------------------------------------------------------
inline constexpr const char* kRenewManualText = "Manual";
inline constexpr const char* kRenewPeriodicText = "Periodical Key Change";
extern const CValueSet kActivationDay;  // "Sun" (0) ... "Sat" (6)
QStringList HourTexts();    // "00" to "23"
QStringList MinuteTexts();  // "00" to "59"
// Hour and minute index of a stored activation time "HH:MM"; a text shorter
// than five characters, or a part that is no two-digit entry, gives 0.
struct ActivationTime {
  int hour;
  int minute;
};
ActivationTime ParseActivationTime(const QString& text);
QString FormatActivationTime(int hour, int minute);  // "%02d:%02d"
inline constexpr int kRenewIntervalMin = 1;          // hours
inline constexpr int kRenewIntervalMax = 168;

// ---- 16. Numeric limits ----------------------------------------------------
inline constexpr int kGroupKeyIntervalMin = 300;  // seconds (WPA)
inline constexpr int kGroupKeyIntervalMax = 9999999;
inline constexpr int kGroupKeyIntervalDefault = 1800;
inline constexpr int kKeyUpdateIntervalMin = 300;  // seconds (802.1x)
inline constexpr int kKeyUpdateIntervalMax = 9999999;
inline constexpr int kKeyUpdateIntervalDefault = 300;
inline constexpr int kRadiusPortMin = 1;
inline constexpr int kRadiusPortMax = 65535;
inline constexpr int kSsidMaxLength = 32;

}  // namespace kav::wireless
