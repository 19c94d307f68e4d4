/*
 * Checks that ExpandTemplateKeys turns an extracted template's short keys into full keys and drops
 * headers, empty sections and ItemCounts lines. It also checks that full keys, comments, blank
 * lines and unknown sections stay as they are, and covers SectionPrefix's trimming and its null
 * result.
 */
#include "template/template_sections.h"

#include <gtest/gtest.h>

namespace kav::tmpl {
namespace {

TEST(TemplateSections, ShortKeysTakeTheirSectionsPrefix) {
  const std::string extracted =
      "[System]\r\nUsername=admin\r\nDHCPclient=Enable\r\n"
      "[5GHz_WirelessSettings]\r\n"
      "[2.4GHz_WirelessSettings]\r\nSSID=Fleet\r\nChannel=Auto\r\n"
      "[5GHz_SecuritySettings]\r\n"
      "[2.4GHz_SecuritySettings]\r\nItemCounts=1\r\nauth_type=Open System\r\n"
      "[5GHz_Filter]\r\n[2.4GHz_Filter]\r\nfilter_mac_add1=00:11:22:33:44:55\r\n"
      "[5GHz_MultiSSIDSettings]\r\n[2.4GHz_MultiSSIDSettings]\r\nSSID1_Ssid=guest=1\r\n";
  // "SSID1_Ssid=guest=1" keeps everything after the first "=", and CR LF ends become "\n".
  EXPECT_EQ(ExpandTemplateKeys(extracted),
            "SYS_Username=admin\nSYS_DHCPclient=Enable\n"
            "AWS_80211g_SSID=Fleet\nAWS_80211g_Channel=Auto\n"
            "SCR_80211g_auth_type=Open System\n"
            "Flt_80211g_filter_mac_add1=00:11:22:33:44:55\n"
            "MUL_80211g_SSID1_Ssid=guest=1\n");
}

TEST(TemplateSections, FullKeysAndOtherLinesStay) {
  // A final line without a line end still ends in "\n" in the output.
  EXPECT_EQ(ExpandTemplateKeys("AWS_80211g_SSID=A\nSYS_Username=b"), "AWS_80211g_SSID=A\nSYS_Username=b\n");
  EXPECT_EQ(ExpandTemplateKeys("[System]\nSYS_Username=b\n; note\n\n[Other]\nX=1\n"),
            "SYS_Username=b\n; note\n\n[Other]\nX=1\n");
  EXPECT_EQ(ExpandTemplateKeys(""), "");
  // The blanks around the header are trimmed before it is compared.
  EXPECT_EQ(SectionPrefix(" [5GHz_Filter] "), std::string("Flt_80211a_"));
  EXPECT_EQ(SectionPrefix("[Nope]"), nullptr);
}

}  // namespace
}  // namespace kav::tmpl
