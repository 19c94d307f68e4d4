/*
 * Case tables for the text checks, each failing input printed with its assertion, covering the
 * edges the checks rely on: blank fields, capped octets, odd-length hex and numbers past the
 * limits.
 */
#include "shell/text_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(TextChecks, HostAddresses) {
  struct { const char* text; bool host; bool gateway; } cases[] = {
      {"10.0.0.0", true, true},          {"223.255.255.254", true, true},
      {"192.168.0.1", true, true},       {"127.0.0.1", false, false},
      {"0.1.2.3", false, false},         {"224.0.0.1", false, false},
      {"10.0.0.255", false, false},      {".1.2.3", false, false},
      {"1.2.3", false, false},           {"1.2.3.4.5", false, false},
      {"1.256.0.1", false, false},       {"0.0.0.0", false, false},
      {"1.2.3.", false, false},          // blank last field of an address box
      {"1..3.4", true, true},            // an empty inner octet counts as 0
      {"99999999999.1.1.1", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidHostIp(c.text), c.host) << c.text;
    EXPECT_EQ(IsValidGatewayIp(c.text), c.gateway) << c.text;
  }
}

TEST(TextChecks, SubnetMasks) {
  struct { const char* text; bool ok; } cases[] = {
      {"255.255.255.0", true},   {"192.0.0.0", true},      {"255.255.255.254", true},
      {"255.0.255.0", false},    {"255.255.255.255", false}, {"128.0.0.0", false},
      {"0.0.0.0", false},        {"255.255.1.0", false},   {"255.255.255.", false},
      {"255.255.0", false},      {"256.0.0.0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidSubnetMask(c.text), c.ok) << c.text;
}

TEST(TextChecks, NumbersFromAddresses) {
  // 192 is 0xC0 and 168 is 0xA8, with the first octet in the top byte.
  EXPECT_EQ(DottedToNumber("192.168.1.2"), 0xC0A80102u);
  // 130 AND 128 is 128; the other octets are unchanged.
  EXPECT_EQ(NetworkAddress("192.168.7.130", "255.255.255.128"), "192.168.7.128");
}

TEST(TextChecks, MacAddresses) {
  EXPECT_TRUE(IsValidMac("0011223344AA"));
  EXPECT_TRUE(IsValidMac("02ffeeddccbb"));
  // The second digit, 1, is odd; in "02ffeeddccbb" the second digit is 2, which is even.
  EXPECT_FALSE(IsValidMac("011122334455"));  // odd first pair: multicast
  EXPECT_TRUE(IsMulticastMac("0F0000000000"));
  EXPECT_FALSE(IsValidMac("00:11:22:33:44:55"));  // display form: wrong length
  EXPECT_FALSE(IsValidMac("00112233445G"));
  EXPECT_FALSE(IsValidMac("00112233445"));
  EXPECT_EQ(MacToCompact("00:AA:BB:CC:DD:EE"), "00AABBCCDDEE");

  // "12345" splits as "12", "34", "5" and three empty pairs; "0011223344556677" keeps only its
  // first twelve characters.
  const struct {
    const char *compact, *display;
  } display[] = {
      {"00aaBBccDDee", "00:aa:BB:cc:DD:ee"},  // case as sent
      {"000000000000", "00:00:00:00:00:00"},
      {"12345", "12:34:5:::"},  // short texts give short pairs
      {"", ":::::"},
      {"0011223344556677", "00:11:22:33:44:55"},
  };
  for (const auto& c : display) EXPECT_EQ(MacToDisplay(c.compact), c.display) << c.compact;
  // The zero address reads "N/A" in either form; nothing else changes.
  EXPECT_EQ(MacOrNotAvailable("000000000000"), "N/A");
  EXPECT_EQ(MacOrNotAvailable("00:00:00:00:00:00"), "N/A");
  // The comparison is exact, so a trailing space leaves the text unchanged.
  EXPECT_EQ(MacOrNotAvailable("00:00:00:00:00:00 "), "00:00:00:00:00:00 ");
  EXPECT_EQ(MacOrNotAvailable("001122334455"), "001122334455");
  EXPECT_EQ(MacOrNotAvailable(""), "");
}

TEST(TextChecks, CharactersAndNames) {
  EXPECT_TRUE(IsAllBlank(""));
  EXPECT_TRUE(IsAllBlank("   "));
  EXPECT_FALSE(IsAllBlank(" a "));
  EXPECT_TRUE(HasNoEdgeBlank("a b"));
  EXPECT_FALSE(HasNoEdgeBlank(" ab"));
  EXPECT_FALSE(HasNoEdgeBlank("ab "));
  EXPECT_TRUE(IsSevenBit("abc~"));
  EXPECT_FALSE(IsSevenBit(QString::fromUtf8("caf\xc3\xa9")));
  EXPECT_TRUE(IsHostNameChar(u'_'));
  EXPECT_FALSE(IsHostNameChar(u'@'));
  EXPECT_TRUE(IsEmailChar(u'@'));
  EXPECT_FALSE(IsEmailChar(u' '));
  // Only the part before the first "@" is checked, so a second "@" or spaces after it still pass.
  for (const char* ok : {"a@b", "a@b@", "first.last-x_y@anything at all"}) EXPECT_TRUE(IsEmailAddress(ok)) << ok;
  // A space or "!" before the "@" is not a host-name character.
  for (const char* bad : {"", "ab", "@b", "a@", "a b@c", "a!@b"}) EXPECT_FALSE(IsEmailAddress(bad)) << bad;
}

TEST(TextChecks, NumberConversions) {
  // "12A" stays in base 10, where A is 10 and too large; "0b2" fails on the digit 2 in base 2;
  // twenty nines do not fit in 63 bits.
  struct { const char* text; std::int64_t value; } parse[] = {
      {"0x1F", 31}, {"0X1f", 31}, {"12A", -1}, {"", -1}, {"42", 42}, {"0b101", 5},
      {"0o17", 15}, {"0D19", 19}, {"0b2", -1}, {"0x", -1}, {"99999999999999999999", -1},
  };
  for (const auto& c : parse) EXPECT_EQ(ParseNumber(c.text, -1), c.value) << c.text;
  EXPECT_EQ(HexToNumber("ff", 7), 255);
  EXPECT_EQ(HexToNumber("", 7), 7);
  EXPECT_EQ(HexToNumber("1g", 7), 7);
  EXPECT_EQ(HexToBytes("0aFF10"), QByteArray("\x0a\xff\x10", 3));
  // The odd last digit is dropped; in "0aZZ10" conversion stops at ZZ and ignores the 10 after it.
  EXPECT_EQ(HexToBytes("0aF"), QByteArray("\x0a", 1));
  EXPECT_EQ(HexToBytes("0aZZ10"), QByteArray("\x0a", 1));
}

// Digit boxes are range-checked on this value: a number of any length past
// the limit must stay past it (never read as its first digits or wrap).
TEST(TextChecks, DecimalSaturatesAboveTheLimit) {
  // "1000000000000" equals the limit and is returned as it is; one more, or any longer text, gives
  // the limit plus one, even with a non-digit after it.
  struct { const char* text; std::int64_t value; } cases[] = {
      {"", 0}, {"x", 0}, {"-1", 0}, {" 42 ", 42}, {"12ab", 12}, {"0065535", 65535},
      {"31536000", 31536000}, {"31536001", 31536001},
      {"999999999999", 999'999'999'999}, {"1000000000000", kDecimalLimit},
      {"1000000000001", kDecimalLimit + 1}, {"15000000000000", kDecimalLimit + 1},
      {"99999999999999999999999999", kDecimalLimit + 1}, {"1000000000000000x", kDecimalLimit + 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Decimal(c.text), c.value) << c.text;
  EXPECT_EQ(LastOctet("192.168.1.254"), 254);
  // The missing fourth octet counts as 0.
  EXPECT_EQ(LastOctet("10.0.0"), 0);
}

}  // namespace
