// The performance accessors against simulated access points: the 802.11
// mode codes of one and two bands, what a set refuses, and that a read of
// the page's groups is one GET.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::SimProcess;

class Performance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    ASSERT_EQ(apInitSnmpLibrary(), AP_OK);
    // One 2.4 GHz radio in mixed g/b; two radios (the first in 802.11n only).
    sim_ = new SimProcess(2, "[${0}]\nxml.wlan/inf[id=1]/wlmode = 3\n"
                             "[${1}]\nband_count = 2\nxml.wlan/inf[id=1]/wlmode = 2\n"
                             "xml.wlan/inf[id=2]/fixedrate = 7\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // A wireless handle of device i, read with the performance page's mask.
  static AP_HANDLE Read(size_t i) {
    AP_HANDLE s = apSnmpOpenSession(38, "rny0043");
    apSnmpSetSession(s, sim_->port(), "public", "private", 2000, sim_->address(i).c_str(), 1);
    AP_HANDLE h = apWirelessOpen(s, 0);
    apStyleModify(h, AP_MASK_WIRELESS_PERFORMANCE, 0);
    const uint64_t before = sim_->stats()[sim_->address(i)].answered;
    EXPECT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
    EXPECT_EQ(sim_->stats()[sim_->address(i)].answered - before, 1u) << "one GET";
    return h;
  }
  static SimProcess* sim_;
};
SimProcess* Performance::sim_ = nullptr;

TEST_F(Performance, ModeCodesOfOneAndTwoBands) {
  const struct {
    size_t device;
    int band;
    int32_t mode;  // as the record reports it
    const char* rate;
  } cases[] = {
      {0, 1, 3, "Auto"},  // one band: the device's own code
      {1, 1, 3, "Auto"},  // two bands: 802.11n only is the third entry
      {1, 2, 1, "54"},    // mixed n/a; rate code 7 of 5 GHz
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.device) + "/" + std::to_string(c.band));
    AP_HANDLE h = Read(c.device);
    AP_PERFORMANCE r;
    std::memset(&r, 0x5A, sizeof r);
    ASSERT_EQ(apWirelessGetPerformance(h, c.band, 0, &r), AP_OK);
    EXPECT_EQ(r.wirelessMode, c.mode);
    EXPECT_STREQ(r.dataRate, c.rate);
    EXPECT_EQ(r.bandCount, c.device == 1 ? 2 : 1);
    EXPECT_EQ(r.beaconInterval, 100);
    EXPECT_EQ(r.radio, 1);
    EXPECT_EQ(r.reserved1, 0x5A5A5A5A) << "reserved fields stay the caller's";
    apHandleClose(h);
  }
}

// A value the device cannot take changes nothing: the set that follows
// sends nothing.
TEST_F(Performance, SetRefusesWhatTheBandCannotTake) {
  AP_HANDLE h = Read(0);
  AP_PERFORMANCE good{};
  ASSERT_EQ(apWirelessGetPerformance(h, 1, 0, &good), AP_OK);
  const struct {
    const char* what;
    void (*spoil)(AP_PERFORMANCE&);
  } cases[] = {
      {"a 5 GHz mode on 2.4 GHz", [](AP_PERFORMANCE& r) { r.wirelessMode = 9; }},
      {"a dual-band code on one band", [](AP_PERFORMANCE& r) { r.wirelessMode = 1; }},
      {"a 5 GHz rate", [](AP_PERFORMANCE& r) { std::strcpy(r.dataRate, "7"); }},
      {"ACK below 48 on 2.4 GHz", [](AP_PERFORMANCE& r) { r.ackTimeout = 30; }},
      {"beacon above 500", [](AP_PERFORMANCE& r) { r.beaconInterval = 501; }},
      {"odd utilization", [](AP_PERFORMANCE& r) { r.utilization = 3; }},
      {"no multicast rate", [](AP_PERFORMANCE& r) { r.multicastRate[0] = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AP_PERFORMANCE r = good;
    c.spoil(r);
    EXPECT_EQ(apWirelessSetPerformance(h, 1, 0, &r), AP_E_ARGUMENT);
  }
  const uint64_t before = sim_->stats()[sim_->address(0)].answered;
  EXPECT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  EXPECT_EQ(sim_->stats()[sim_->address(0)].answered, before) << "nothing sent";
  good.wirelessMode = 2;
  std::strcpy(good.dataRate, "5.5");
  ASSERT_EQ(apWirelessSetPerformance(h, 1, 0, &good), AP_OK);
  ASSERT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  apHandleClose(h);
  h = Read(0);
  AP_PERFORMANCE back{};
  ASSERT_EQ(apWirelessGetPerformance(h, 1, 0, &back), AP_OK);
  EXPECT_EQ(back.wirelessMode, 2);
  EXPECT_STREQ(back.dataRate, "5.5");
  apHandleClose(h);
}

}  // namespace
