/*
 * Applies a key=value template to an XML device configuration. ApplyTemplateText runs a fixed
 * sequence over member state: it reads mode, multiple-SSID state, cipher, access point mode and
 * active WEP key from the document, sorts template lines into the lists of settings_, removes or
 * changes settings the device cannot take with a message for each, edits the document so template
 * values replace the device's, and lets writer_ write what is left. Each step sees only what
 * earlier steps left, so their order decides what survives. ExtractTemplate only hands the two
 * paths to CTemplateExtractor.
 */
#include "template/template_engine.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "template/path_expression.h"
#include "template/template_extractor.h"
#include "template/template_keys.h"
#include "template/text_util.h"
#include "template/xml_config_doc.h"

namespace kav::tmpl {

namespace {

// Message formats passed to FormatText with the device address first; the remaining arguments
// follow each string's own % fields.
constexpr const char* kMsgChannelRange24 =
    "Device(%s), Device's channel range is %s, but current value of template is %s in 2.4G, so program will skip "
    "this parameter.";
constexpr const char* kMsgChannel5 =
    "Device(%s), Current channel value of 5.0G template is %s, device don't support it, so program will skip this "
    "parameter.";
constexpr const char* kMsgCipherWidth =
    "Device(%s), %s mode, when authentication is %s, channel width can't be set to 'Auto 20/40MHz',it will be set to "
    "20MHz automaticlly. ";
constexpr const char* kMsgApMode =
    "Device(%s), The device does not support Multi-Config in the current ap mode of %s, the program will skip the "
    "device Multi-config setting.";
constexpr const char* kMsgDataRate =
    "Device(%s), When current wireless mode include 11n in %s, can't set value for data rate, so program will skip "
    "this parameter.";
constexpr const char* kMsgBeacon =
    "Device(%s), Device's beacon interval range is 25~500, but current value of template is %d in %s, so program "
    "will skip this parameter.";
constexpr const char* kMsgDtim =
    "Device(%s), Device's DTIM Interval range is 1~15, but current value of template is %d in %s, so program will "
    "skip this parameter.";
constexpr const char* kMsgSharedKeyTemplateMulti =
    "Device(%s), If multi-ssid is enabled in the template, the Shared Key authentication will be set to Open System "
    "in %s mode.";
constexpr const char* kMsgSharedKeyDeviceMulti =
    "Device(%s), If multi-ssid is enabled in device, the Shared Key authentication will be set to Open System in %s "
    "mode.";
constexpr const char* kMsgOpenSharedKey =
    "Device(%s), The current device doesn't support 'Open System / Shared Key' authentication, it will be set to "
    "Open System in %s mode.";
constexpr const char* kMsgWep152 =
    "Device(%s), The device does not support key size of 152 bits, some parameters of wireless security of %s will "
    "not take effect.";
constexpr const char* kMsgSsidSharedKey =
    "Device(%s), The device does not support Shared Key security in the Multi-SSID %d settings of %s, The Shared Key "
    "authentication will set to Open System in Multissid settings.";
constexpr const char* kMsgSsidWep152 =
    "Device(%s), The device does not support key size of 152 bits, some parameters(Security,KeyIndex,KeyType,KeySize,"
    "Key) of Multi-SSID %d security of %s will not take effect.";
constexpr const char* kMsgChannelWidth =
    "Device(%s), %s mode, when channel is %d, channel width can't be set to 'Auto 20/40MHz',it will be set to 20MHz "
    "automaticlly. ";
constexpr const char* kMsgSsidRadius =
    "Device(%s), In Multi-SSID %d of %s mode, when authentication is set to WPA-Enterprise in application template, "
    "the Radius Server mode of External will arise automatically.";
constexpr const char* kMsgRadius =
    "Device(%s), In wireless of %s mode, when authentication is set to WPA-Enterprise in application template, the "
    "Radius Server mode of External will arise automatically.";

// Root element name endings that make ReadDeviceState set a band infix; for any other root the
// infix stays empty.
constexpr const char* kModelTags[] = {"7420b", "6620", "6630", "6640"};

constexpr const char* kWidthAuto = "Auto 20/40 MHz";
constexpr const char* kWidth20 = "20 MHz";

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Returns a pointer to the first match so callers can change its value in place, or null when
// nothing matches.
template <class Pred>
Setting* FirstOf(SettingList& list, Pred pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  return it == list.end() ? nullptr : &*it;
}

// Only the exact 5 GHz auth key maps to 5 GHz; every other key counts as 2.4 GHz.
Band BandOfAuth(std::string_view key) { return key == "SCR_80211a_auth_type" ? Band::k5GHz : Band::k24GHz; }

// Substring match, so any value naming Enterprise or 802.1x counts.
bool IsEnterprise(std::string_view value) { return Contains(value, "Enterprise") || Contains(value, "802.1x"); }

// Whether a channel list the device reports (entries separated by blanks;
// commas are taken as well) has the channel.  Whole entries only: as a
// substring "6" would be found in "36 40 44 48" and channel 6 written to a
// 5 GHz radio.
bool ListHasChannel(std::string_view list, std::string_view channel) {
  size_t at = 0;
  while (at < list.size()) {
    // Example: in list "1 2 11" channel "11" misses "1" and "2" and matches the span from 4 to 6;
    // two separators in a row give an empty span, skipped by end > at.
    const size_t end = std::min(list.find_first_of(" ,", at), list.size());
    if (end > at && list.substr(at, end - at) == channel) return true;
    // When end is the list size this steps past it and ends the loop.
    at = end + 1;
  }
  return false;
}

}  // namespace

CTemplateEngine::CTemplateEngine(std::string deviceAddress, MessageSink sink)
    : device_(std::move(deviceAddress)), sink_(std::move(sink)) {}

// Clears the settings of any earlier apply and leaves the document untouched; the return value is
// the extractor's.
int CTemplateEngine::ExtractTemplate(const std::string& configFilePath, const std::string& templatePath) {
  settings_.Clear();
  CTemplateExtractor extractor;
  return extractor.Extract(configFilePath, templatePath);
}

// A document that fails to load stops the apply, but a missing or unreadable template file only
// gives empty text, which is still applied; savedRoot is written only on success.
bool CTemplateEngine::ApplyTemplate(const std::string& xmlPath, const std::string& templatePath,
                                    const ChannelLists& channels, std::string* savedRoot) {
  settings_.Clear();
  CXmlConfigDoc doc;
  if (!doc.Load(xmlPath)) return false;
  std::string text;
  std::ifstream in(templatePath, std::ios::binary);
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!ApplyTemplateText(doc, text, channels)) return false;
  if (savedRoot) *savedRoot = doc.RootName();
  return true;
}

bool CTemplateEngine::ApplyTemplateText(CXmlConfigDoc& doc, std::string_view templateText,
                                        const ChannelLists& channels) {
  // ReadDeviceState must come first: Reset takes the mode and default key it reads, and
  // ReadTemplate filters keys with the band infix it sets. The checks run before PrepareDocument
  // so that its decisions, such as RADIUS or rekey settings, look only at settings that survived.
  settings_.Clear();
  ReadDeviceState(doc);
  writer_.Reset(wirelessMode_, defaultKey_);
  ReadTemplate(templateText);
  CheckChannelSupport(doc, channels);
  CheckCurrentCipher();
  RunDeviceChecks();
  PrepareDocument(doc);
  return writer_.WriteSettings(doc);
}

void CTemplateEngine::ReadDeviceState(CXmlConfigDoc& doc) {
  // Reads a number from the document; a missing element or one without a value counts as 0.
  auto number = [&doc](const std::string& expression) {
    std::string name;
    std::optional<std::string> value;
    return doc.Get(expression, name, value) && value ? ToNumber(*value) : 0;
  };
  wirelessMode_ = number(keys::kWirelessMode);
  multiState_ = number(keys::kMultiState);
  cipherMode_ = number(keys::kCipherMode);
  apMode_ = number(keys::kApMode);
  // The device's own active WEP key: where a template key goes when the
  // template names no active key index.
  defaultKey_ = number(FormatNumbers(keys::kDefaultKey, {1}));
  // Any value outside 1 to 4, including 0 for a missing element, falls back to slot 1.
  if (defaultKey_ < 1 || defaultKey_ > 4) defaultKey_ = 1;

  // Modes above 5 are taken as the 5 GHz radio, both for message text and for the infix below.
  bandName_ = wirelessMode_ > 5 ? "5G" : "2.4G";
  bandInfix_.clear();
  std::string root = doc.RootName();
  for (const char* tag : kModelTags) {
    if (EndsWith(root, tag)) {
      bandInfix_ = wirelessMode_ > 5 ? "_80211a_" : "_80211g_";
      break;
    }
  }
}

// Lines are split on \n with a trailing \r dropped, and section headers starting with [ are
// skipped. Each key goes to the first group whose tests it passes, so a key holding SYS goes to
// the system settings whatever else it names; keys of the other groups must also hold the band
// infix.
void CTemplateEngine::ReadTemplate(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (StartsWith(line, "[")) continue;
    // A line without "=" has no key and so is never taken.
    size_t eq = line.find('=');
    std::string key(eq == std::string_view::npos ? std::string_view() : line.substr(0, eq));
    std::string value(eq == std::string_view::npos ? line : line.substr(eq + 1));
    const std::string& infix = bandInfix_;

    // The password is kept before the empty-value test below, so an empty password still reaches
    // the writer.
    if (key == "SYS_Password") {
      settings_.system.emplace_back(key, value);
      continue;
    }
    if (key.empty() || value.empty()) continue;
    if (Contains(key, "SYS")) {
      settings_.system.emplace_back(key, value);
    } else if (Contains(key, "AWS") && Contains(key, infix)) {
      settings_.wireless.emplace_back(key, value);
    } else if (Contains(key, "SCR") && Contains(key, infix)) {
      // The WEP keys ("SCR_80211g_key1") go first.
      if (Contains(key, "key") && key.size() == 15)
        settings_.security.emplace(settings_.security.begin(), key, value);
      else
        settings_.security.emplace_back(key, value);
    } else if (Contains(key, "Flt") && Contains(key, infix)) {
      // The prefix "Flt_80211g_filter_mac_add" is 25 characters, so the entry number starts there,
      // e.g. add7 gives 7; shorter keys such as the acl switch count as entry 0 and are kept, and
      // entries from 257 up are dropped.
      int entry = key.size() > 25 ? ToNumber(std::string_view(key).substr(25)) : 0;
      if (entry < 257) settings_.filter.emplace_back(key, value);
    } else if (Contains(key, "MUL") && Contains(key, infix) &&
               (Contains(key, "SSID1") || Contains(key, "SSID2") || Contains(key, "SSID3"))) {
      // SSID1 is tested first, so the list index is 0, 1 or 2.
      int n = Contains(key, "SSID1") ? 1 : Contains(key, "SSID2") ? 2 : 3;
      SettingList& list = settings_.ssid[n - 1];
      // The plain WEP key ("MUL_80211g_SSID1_Key") goes first.
      if (Contains(key, "Key") && key.size() == 20)
        list.emplace(list.begin(), key, value);
      else
        list.emplace_back(key, value);
    } else if (Contains(key, "MUL") && Contains(key, infix) &&
               (Contains(key, "SSID4") || Contains(key, "SSID5") || Contains(key, "SSID6") || Contains(key, "SSID7"))) {
      // Multiple SSIDs 4 to 7 are dropped here, before the catch-all below could take them.
      continue;
    } else if (Contains(key, infix)) {
      // Remaining band keys, such as the multiple-SSID switch, go to otherMulti; keys without the
      // infix are dropped.
      settings_.otherMulti.emplace_back(key, value);
    }
  }
}

// For modes up to 5 only the 2.4 GHz channel is checked; the range text in the message is 1~13
// when the device lists channel 12 and 1~11 otherwise. For 5 GHz an application value of 1 selects
// the band5Type1 list. In both, only the first non-Auto channel setting is checked, and it is
// removed when the list lacks it.
void CTemplateEngine::CheckChannelSupport(CXmlConfigDoc& doc, const ChannelLists& channels) {
  SettingList& wireless = settings_.wireless;
  if (wirelessMode_ <= 5) {
    const char* range = ListHasChannel(channels.band24, "12") ? "1~13" : "1~11";
    auto it = std::find_if(wireless.begin(), wireless.end(), [](const Setting& s) {
      return s.first == "AWS_80211g_Channel" && !Contains(s.second, "Auto");
    });
    if (it != wireless.end() && !ListHasChannel(channels.band24, it->second)) {
      Send(FormatText(kMsgChannelRange24, device_.c_str(), range, it->second.c_str()));
      wireless.erase(it);
    }
    return;
  }
  std::string name;
  std::optional<std::string> application;
  bool type1 = doc.Get(keys::kApplication, name, application) && application && ToNumber(*application) == 1;
  const std::string& list = type1 ? channels.band5Type1 : channels.band5;
  auto it = std::find_if(wireless.begin(), wireless.end(), [](const Setting& s) {
    return s.first == "AWS_80211a_Channel" && !Contains(s.second, "Auto");
  });
  if (it != wireless.end() && !ListHasChannel(list, it->second)) {
    Send(FormatText(kMsgChannel5, device_.c_str(), it->second.c_str()));
    wireless.erase(it);
  }
}

void CTemplateEngine::CheckCurrentCipher() {
  // Acts only on the device's current cipher mode 1 or 2, named WEP and TKIP in the message; only
  // the first Auto width setting becomes 20 MHz.
  if (cipherMode_ != 1 && cipherMode_ != 2) return;
  Setting* width = FirstOf(settings_.wireless, [](const Setting& s) {
    return (Contains(s.first, "AWS_80211g_11nChannel_Width") || Contains(s.first, "AWS_80211a_11nChannel_Width")) &&
           Contains(s.second, kWidthAuto);
  });
  if (!width) return;
  width->second = kWidth20;
  Send(FormatText(kMsgCipherWidth, device_.c_str(), bandName_.c_str(), cipherMode_ == 1 ? "WEP" : "TKIP"));
}

void CTemplateEngine::RunDeviceChecks() {
  const char* device = device_.c_str();
  const char* bandName = bandName_.c_str();
  const std::string& infix = bandInfix_;
  SettingList& wireless = settings_.wireless;
  SettingList& security = settings_.security;

  // Access point mode: only the system settings and switching multiple
  // SSIDs off are left.
  if (apMode_ != 0) {
    // One message, then every list but the system settings is emptied; otherMulti keeps only
    // entries that are not Enable for this band, such as a switch set to Disable.
    Send(FormatText(kMsgApMode, device, bandName));
    for (SettingList& list : settings_.ssid) list.clear();
    security.clear();
    wireless.clear();
    settings_.filter.clear();
    std::erase_if(settings_.otherMulti,
                  [&](const Setting& s) { return Contains(s.first, infix) && s.second == "Enable"; });
  }

  // Data rate: only radios without 11n take one.
  std::erase_if(wireless, [&](const Setting& s) {
    // Rates are kept only for modes 2 and 7; each removed rate sends its own message.
    if (!Contains(s.first, "AWS_80211a_Rate") && !Contains(s.first, "AWS_80211g_Rate")) return false;
    if (wirelessMode_ == 2 || wirelessMode_ == 7) return false;
    Send(FormatText(kMsgDataRate, device, bandName));
    return true;
  });

  // Ranges of beacon interval and DTIM.
  std::erase_if(wireless, [&](const Setting& s) {
    // Bounds are inclusive: a DTIM of 15 stays, while 16 is removed with a message naming 16.
    int value = ToNumber(s.second);
    if (Contains(s.first, "AWS_80211a_Beacon_Interval") || Contains(s.first, "AWS_80211g_Beacon_Interval")) {
      if (value >= 25 && value <= 500) return false;
      Send(FormatText(kMsgBeacon, device, value, bandName));
      return true;
    }
    if (Contains(s.first, "AWS_80211a_DTIM") || Contains(s.first, "AWS_80211g_DTIM")) {
      if (value >= 1 && value <= 15) return false;
      Send(FormatText(kMsgDtim, device, value, bandName));
      return true;
    }
    return false;
  });

  // Shared Key on the primary SSID.
  if (Setting* auth = FirstOf(security, [&](const Setting& s) {
        return Contains(s.first, infix) && Contains(s.first, "auth_type") &&
               (s.second == "Shared Key" || s.second == "Open System / Shared Key");
      })) {
    // The template's own multiple-SSID switch is checked first, then the device's state; without
    // either, plain Shared Key stays and only Open System / Shared Key becomes Open System.
    bool templateMulti = std::any_of(settings_.otherMulti.begin(), settings_.otherMulti.end(), [&](const Setting& s) {
      return Contains(s.first, infix) && s.second == "Enable";
    });
    if (templateMulti) {
      auth->second = "Open System";
      Send(FormatText(kMsgSharedKeyTemplateMulti, device, bandName));
    } else if (multiState_ != 0) {
      auth->second = "Open System";
      Send(FormatText(kMsgSharedKeyDeviceMulti, device, bandName));
    } else if (auth->second == "Open System / Shared Key") {
      auth->second = "Open System";
      Send(FormatText(kMsgOpenSharedKey, device, bandName));
    }
  }

  // 152-bit WEP on the primary SSID.
  if (std::any_of(security.begin(), security.end(), [&](const Setting& s) {
        return Contains(s.first, infix) && Contains(s.first, "keysize") && s.second == "152 Bits";
      })) {
    Send(FormatText(kMsgWep152, device, bandName));
    // Any 152-bit key size drops every security setting of the primary SSID, not just the key
    // settings.
    security.clear();
  }

  // Shared Key and 152-bit WEP on the multiple SSIDs.
  for (int n = 1; n <= kSsidCount; ++n) {
    SettingList& list = settings_.ssid[n - 1];
    if (Setting* sec = FirstOf(list, [](const Setting& s) {
          // Contains also matches Open System / Shared Key, so it too becomes Open System.
          return Contains(s.first, "Security") && Contains(s.second, "Shared Key");
        })) {
      sec->second = "Open System";
      Send(FormatText(kMsgSsidSharedKey, device, n, bandName));
    }
  }
  for (int n = 1; n <= kSsidCount; ++n) {
    SettingList& list = settings_.ssid[n - 1];
    bool wep152 = std::any_of(list.begin(), list.end(), [](const Setting& s) {
      return Contains(s.first, "KeySize") && Contains(s.second, "152 Bits");
    });
    if (!wep152) continue;
    Send(FormatText(kMsgSsidWep152, device, n, bandName));
    std::erase_if(list, [](const Setting& s) {
      // Key also matches KeyIndex, KeyType and KeySize, so all key settings of that SSID go.
      return Contains(s.first, "Security") || Contains(s.first, "Wep_Status") || Contains(s.first, "Key") ||
             Contains(s.first, "Cipher");
    });
  }

  // Channels that allow no 40 MHz width.
  struct ChannelRule {
    Band band;
    int first, second;
    const char* name;
  };
  // Channels 140 and 165 on 5 GHz and 12 and 13 on 2.4 GHz force an Auto width to 20 MHz; only the
  // first matching channel and width setting of each band are looked at.
  for (const ChannelRule& rule : {ChannelRule{Band::k5GHz, 140, 165, "5G"}, ChannelRule{Band::k24GHz, 12, 13, "2.4G"}}) {
    std::string channelKey = ForBand("AWS_80211a_Channel", rule.band);
    std::string widthKey = ForBand("AWS_80211a_11nChannel_Width", rule.band);
    Setting* channel = FirstOf(wireless, [&](const Setting& s) {
      int number = ToNumber(s.second);
      return Contains(s.first, channelKey) && !Contains(s.second, "Auto") && (number == rule.first || number == rule.second);
    });
    if (!channel) continue;
    int number = ToNumber(channel->second);
    if (Setting* width = FirstOf(wireless, [&](const Setting& s) {
          return Contains(s.first, widthKey) && Contains(s.second, kWidthAuto);
        })) {
      width->second = kWidth20;
      Send(FormatText(kMsgChannelWidth, device, rule.name, number));
    }
  }

  // TKIP or WEP in the template allow no 40 MHz width either.
  for (Band band : {Band::k5GHz, Band::k24GHz}) {
    std::string cipherKey = ForBand("SCR_80211a_cipher_type", band);
    std::string wepKey = ForBand("SCR_80211a_wep_status", band);
    // The first setting that is either TKIP or an enabled WEP status decides which cipher the
    // message names.
    Setting* found = FirstOf(security, [&](const Setting& s) {
      return (Contains(s.first, cipherKey) && s.second == "TKIP") || (Contains(s.first, wepKey) && s.second == "Enable");
    });
    if (!found) continue;
    const char* cipher = Contains(found->first, cipherKey) ? "TKIP" : "WEP";
    std::string widthKey = ForBand("AWS_80211a_11nChannel_Width", band);
    if (Setting* width = FirstOf(wireless, [&](const Setting& s) {
          return Contains(s.first, widthKey) && Contains(s.second, kWidthAuto);
        })) {
      width->second = kWidth20;
      Send(FormatText(kMsgCipherWidth, device, band == Band::k5GHz ? "5G" : "2.4G", cipher));
    }
  }
}

// Works from the lists RunDeviceChecks left, so settings removed there cause no document change
// here.
void CTemplateEngine::PrepareDocument(CXmlConfigDoc& doc) {
  const char* device = device_.c_str();
  SettingList& security = settings_.security;

  // A template with filter entries replaces the device's list.
  if (std::any_of(settings_.filter.begin(), settings_.filter.end(), [](const Setting& s) {
        return Contains(s.first, "Flt") && Contains(s.first, "filter_mac_add");
      }))
    doc.RemoveAllChildren(keys::kAcl, "mac");

  // All multiple SSIDs start switched off; the template switches on those
  // it describes.
  bool anySsid = std::any_of(settings_.ssid.begin(), settings_.ssid.end(), [](const SettingList& list) {
    return std::any_of(list.begin(), list.end(), [](const Setting& s) { return Contains(s.first, "MUL") && Contains(s.first, "SSID"); });
  });
  // Switching off happens only when at least one SSID list holds a setting.
  if (anySsid) {
    doc.Set(keys::kDisableMultiStatus, true);
    for (int n = 1; n <= kSsidCount; ++n) doc.Set(FormatNumbers(keys::kDisableSsidStatus, {n}), true);
  }

  // The WEP key slot each SSID names.
  settings_.keyIndex.clear();
  for (int n = 1; n <= kSsidCount; ++n) {
    SettingList& list = settings_.ssid[n - 1];
    Setting* index = FirstOf(list, [](const Setting& s) {
      return Contains(s.first, "SSID") && Contains(s.first, "MUL") && Contains(s.first, "KeyIndex");
    });
    if (!index) continue;
    static constexpr const char* kWords[] = {"First", "Second", "Third", "Fourth"};
    for (int k = 0; k < 4; ++k)
      if (index->second == kWords[k]) settings_.keyIndex.emplace_back(n, k + 1);
  }

  // Enterprise security uses the external RADIUS server.
  for (int n = 1; n <= kSsidCount; ++n) {
    Setting* sec = FirstOf(settings_.ssid[n - 1], [](const Setting& s) {
      return Contains(s.first, "Security") && IsEnterprise(s.second);
    });
    if (!sec) continue;
    // The band comes from 11a or 11g in the key, with 5 GHz tested first; each SSID sends at most
    // one message and sets one value.
    for (Band band : {Band::k5GHz, Band::k24GHz}) {
      if (!Contains(sec->first, band == Band::k5GHz ? "11a" : "11g")) continue;
      Send(FormatText(kMsgSsidRadius, device, n, band == Band::k5GHz ? "5G" : "2.4G"));
      doc.Set(FormatNumbers(ForBand(keys::kSsidRadiusExternal, band), {n}), true);
      break;
    }
  }
  if (Setting* auth = FirstOf(security, [](const Setting& s) {
        return (s.first == "SCR_80211a_auth_type" || s.first == "SCR_80211g_auth_type") && IsEnterprise(s.second);
      })) {
    // For the primary SSID only the first enterprise auth setting counts; BandOfAuth picks the
    // band from its exact key.
    Band band = BandOfAuth(auth->first);
    Send(FormatText(kMsgRadius, device, band == Band::k5GHz ? "5G" : "2.4G"));
    doc.Set(ForBand(keys::kRadiusExternal, band), true);
  }

  // Personal security starts with automatic key renewal off.
  if (Setting* auth = FirstOf(security, [](const Setting& s) {
        return (s.first == "SCR_80211a_auth_type" || s.first == "SCR_80211g_auth_type") && Contains(s.second, "Personal");
      })) {
    // Renewal is switched off only when the device document has the auto-rekey element.
    if (doc.Find(keys::kDeviceAutoRekey)) doc.Set(ForBand(keys::kAutoRekeyOff, BandOfAuth(auth->first)), true);
  }
  for (int n = 1; n <= kSsidCount; ++n) {
    Setting* sec = FirstOf(settings_.ssid[n - 1], [](const Setting& s) {
      return (Contains(s.first, "11a") || Contains(s.first, "11g")) && Contains(s.first, "Security") &&
             Contains(s.second, "Personal");
    });
    if (!sec) continue;
    // Each SSID is handled only if the document has that SSID's auto-rekey element.
    if (!doc.Find(FormatNumbers(keys::kDeviceSsidAutoRekey, {n}))) continue;
    Band band = Contains(sec->first, "11a") ? Band::k5GHz : Band::k24GHz;
    doc.Set(FormatNumbers(ForBand(keys::kSsidAutoRekeyOff, band), {n}), true);
  }

  // Console protocol from the Telnet and SSH switches.
  for (const Setting& s : settings_.system) {
    const char* protocol = nullptr;
    if (Contains(s.first, "SYS_Telnet_option") && s.second == "Disable")
      protocol = "Disable";
    else if (Contains(s.first, "SYS_IsSSH") && s.second == "Disable")
      protocol = "Telnet";
    else if (Contains(s.first, "SYS_IsSSH") && s.second == "Enable")
      protocol = "SSH";
    if (!protocol) continue;
    std::string expression = keys::kConsoleProtocolWrite;
    // The protocol word replaces the first %s in the expression.
    expression.replace(expression.find("%s"), 2, protocol);
    doc.Set(expression, true);
    break;
  }
}

}  // namespace kav::tmpl
