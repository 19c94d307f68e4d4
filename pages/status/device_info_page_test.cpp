// The device information page: MAC formatting, the layout type, and the
// panels a read fills and stacks, against simulated access points.
#include "pages/status/device_info_page.h"

#include <gtest/gtest.h>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/scroll_manager.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using P = CDeviceInfoPage;

// Each row pins one expected LayoutTypeOf result. With one band, "band2dot4gHz" as the current
// band gives 1 and "band5gHz" gives 2, and an empty current band with both radios "on" gives 2.
// With two bands, the on/off pairs give 0 to 3, and a word other than "on" or "off" (such as
// "enabled") gives 0. A band count of 0 gives 0 whatever the states.
TEST(DeviceInfo, LayoutType) {
  const struct {
    int bands;
    const char *current, *r24, *r5;
    int type;
  } cases[] = {
      {1, "band2dot4gHz", "", "", 1},
      {1, "band5gHz", "", "", 2},
      {1, "", "on", "on", 2},
      {2, "", "off", "off", 0},
      {2, "", "on", "off", 1},
      {2, "", "off", "on", 2},
      {2, "", "on", "on", 3},
      {2, "", "on", "enabled", 0},
      {0, "band2dot4gHz", "on", "on", 0},
  };
  // The inputs are streamed after a failure so the log shows which row broke.
  for (const auto& c : cases)
    EXPECT_EQ(P::LayoutTypeOf(c.bands, c.current, c.r24, c.r5), c.type) << c.bands << c.current << c.r24 << c.r5;
}

// Devices: 0 single band 2.4 GHz with additional SSID 2 on; 1 single band
// 5 GHz; 2 dual band with both radios off; 3 dual band, both on.
const char* const kScenario =
    "[*]\n"
    "xml.wan/rg/inf[id=1]/static/ipaddr = 192.168.0.50\n"
    "xml.wan/rg/inf[id=1]/static/netmask = 255.255.255.0\n"
    "xml.wan/rg/inf[id=1]/static/gateway = 192.168.0.1\n"
    "wlan_mac = 00:11:22:33:44:50\n"
    "eth_mac = 00:11:22:33:44:aa\n"
    "cpu = 42\n"
    "[${0}]\n"
    "xml.wlan/inf[id=1]/multi/index[id=2]/state = 1\n"
    "xml.wlan/inf[id=1]/ssid = Office\n"
    "[${1}]\n"
    "xml.wlan/inf[id=1]/wlmode = 9\n"
    "[${2}]\n"
    "band_count = 2\n"
    "xml.wlan/inf[id=1]/enable = 0\n"
    "xml.wlan/inf[id=2]/enable = 0\n"
    "[${3}]\n"
    "band_count = 2\n";

// The four simulated devices of kScenario run in one simulator process, made once for the whole
// suite and shared by each test in it.
class DeviceInfoPanels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Called before the simulator and any window are made.
    kav::testing::ensureApp();
    // The 4 is the device count; it matches the sections ${0} to ${3} of kScenario that override
    // the shared [*] values.
    sim_ = new SimProcess(4, kScenario);
  }
  static void TearDownTestSuite() {
    // Runs once after the suite's last test; the pointer is reset so nothing later reaches the
    // deleted process.
    delete sim_;
    sim_ = nullptr;
  }
  static SimProcess* sim_;
};
SimProcess* DeviceInfoPanels::sim_ = nullptr;

// For each device: the layout type a read gives and the panels it must show, stacked top to
// bottom.
TEST_F(DeviceInfoPanels, ReadFillsAndStacksThePanelsOfTheBands) {
  const struct {
    size_t device;
    int layout;
    std::vector<P::PanelId> shown;  // top to bottom
  } cases[] = {
      {0, 1, {P::kIdentity, P::kMac24, P::kEthernet, P::kWireless24, P::kApArray}},
      {1, 2, {P::kIdentity, P::kMac5, P::kEthernet, P::kWireless5, P::kApArray}},
      {2, 0, {P::kIdentity, P::kEthernet, P::kApArray}},
      {3, 3, {P::kIdentity, P::kMac24, P::kMac5, P::kEthernet, P::kWireless24, P::kWireless5, P::kApArray}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    // Each case gets its own window on its own device, destroyed at the end of the iteration.
    WindowFixture w(*sim_, c.device);
    w.Show();
    auto* page = static_cast<P*>(w.frame()->View()->Page(kDeviceInfoPageId));
    // Before Open reads the device, every panel except the identity one is hidden within the page.
    for (int id = 0; id < P::kPanels; ++id)  // before the first read only the identity shows
      EXPECT_EQ(page->Panel(P::PanelId(id))->isVisibleTo(page), id == P::kIdentity);
    // Open must hand back the page object the frame already holds. An ASSERT failure here ends the
    // whole test, not just this case.
    ASSERT_EQ(w.Open<P>(kDeviceInfoPageId), page);
    EXPECT_EQ(page->LayoutType(), c.layout);
    // Each shown panel must start where the one above ends, flush at x 0. For example, an identity
    // panel 80 high puts the next panel at y 80.
    int bottom = 0;
    for (P::PanelId id : c.shown) {
      QWidget* panel = page->Panel(id);
      EXPECT_TRUE(panel->isVisible()) << id;
      EXPECT_EQ(panel->y(), bottom) << id;
      EXPECT_EQ(panel->x(), 0);
      bottom = panel->y() + panel->height();
    }
    // Counting every visible panel checks that no panel outside the expected list is shown.
    int shown = 0;
    for (int id = 0; id < P::kPanels; ++id) shown += page->Panel(P::PanelId(id))->isVisible();
    EXPECT_EQ(shown, int(c.shown.size()));
    // The device status panel stays hidden even though it is filled (its CPU value is checked
    // below).
    EXPECT_FALSE(page->Panel(P::kDeviceStatus)->isVisible());
    // The scroll area is 600 wide and 10 taller than the bottom of the last stacked panel.
    EXPECT_EQ(page->ScrollManager()->DisplaySize(), QSize(600, bottom + 10));

    EXPECT_EQ(page->Value(P::kIdentity, "Firmware Version:"), "1.00.018");
    // The scenario's eth_mac ends in lower-case "aa"; the identity panel shows it upper-cased.
    EXPECT_EQ(page->Value(P::kIdentity, "Ethernet MAC Address:"), "00:11:22:33:44:AA");
    EXPECT_EQ(page->Value(P::kEthernet, "IP Address "), "192.168.0.50");
    EXPECT_EQ(page->Value(P::kEthernet, "Gateway"), "192.168.0.1");
    EXPECT_EQ(page->Value(P::kDeviceStatus, "CPU Utilization "), "42");
    // The 5 GHz SSID3 value is checked on every device, including those that hide that panel. An
    // unset address reads as zeros with a trailing space.
    EXPECT_EQ(page->Value(P::kMac5, "SSID3: "), "00:00:00:00:00:00 ");
  }
}

// Covers a single 2.4 GHz band, a single 5 GHz band and dual band (devices 0, 1 and 3), each in
// its own window.
TEST_F(DeviceInfoPanels, MacPanelsOfOneAndTwoBands) {
  {
    WindowFixture w(*sim_, 0);
    w.Show();
    auto* page = w.Open<P>(kDeviceInfoPageId);
    EXPECT_EQ(page->Value(P::kMac24, "heading"), "Wireless MAC Address: ");
    // The primary address is the scenario's wlan_mac.
    EXPECT_EQ(page->Value(P::kMac24, "Primary: "), "00:11:22:33:44:50");
    // Additional SSIDs 1 to 3; only 2 is on.
    EXPECT_EQ(page->Value(P::kMac24, "SSID1: "), "N/A");
    // Only SSID2 is on in device 0's scenario; its address is the primary's last byte plus 2 (0x50
    // + 2 = 0x52).
    EXPECT_EQ(page->Value(P::kMac24, "SSID2: "), "00:11:22:33:44:52");
    EXPECT_EQ(page->Value(P::kMac24, "SSID3: "), "N/A");
    EXPECT_EQ(page->Value(P::kWireless24, "Network Name (SSID)"), "Office");
    // Keeps a picture of the filled frame under that name.
    SaveShot(w.frame(), "frame_device_info");
  }
  {
    WindowFixture w(*sim_, 1);
    w.Show();
    auto* page = w.Open<P>(kDeviceInfoPageId);
    EXPECT_EQ(page->Value(P::kMac5, "heading"), "Wireless MAC Address(5GHz): ");
    EXPECT_EQ(page->Value(P::kMac5, "Primary: "), "00:11:22:33:44:50");
    EXPECT_EQ(page->Value(P::kMac5, "SSID1: "), "00:11:22:33:44:51");  // first and last additional SSID
    EXPECT_EQ(page->Value(P::kMac5, "SSID2: "), "00:11:22:33:44:57");
  }
  // On a dual-band device the 2.4 GHz heading names its band, and the 5 GHz primary is expected at
  // 0x60 against the 2.4 GHz 0x50.
  WindowFixture w(*sim_, 3);
  w.Show();
  auto* page = w.Open<P>(kDeviceInfoPageId);
  EXPECT_EQ(page->Value(P::kMac24, "heading"), "Wireless MAC Address(2.4GHz): ");
  EXPECT_EQ(page->Value(P::kMac5, "Primary: "), "00:11:22:33:44:60");
  EXPECT_EQ(page->Value(P::kMac5, "SSID2: "), "00:11:22:33:44:67");
}

}  // namespace
