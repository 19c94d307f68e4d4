// The Debian package: built with CPack from this build, listed with
// dpkg-deb, and unpacked into a temporary root (dpkg-deb -x) whose programs
// run from there: the host finds its module and the module its libraries
// where they were installed, and discovery finds simulated devices started
// from the same root.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/testing/sim_process.h"

namespace {

namespace fs = std::filesystem;
using kav::sim::testing::runCommand;

class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/kav-package-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    auto r = runCommand({"cpack", "--config", KAV_BUILD_DIR "/CPackConfig.cmake", "-B", dir_},
                        std::chrono::minutes(10));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".deb") deb_ = e.path();
    ASSERT_FALSE(deb_.empty()) << r.out;
    root_ = dir_ + "/root";
    r = runCommand({"dpkg-deb", "-x", deb_, root_});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  void SetUp() override {
    if (deb_.empty() || !fs::is_directory(root_)) GTEST_SKIP() << "no package was built";
  }

  static std::string dir_, deb_, root_;
};
std::string Package::dir_, Package::deb_, Package::root_;

TEST_F(Package, HoldsWhatAnInstallationNeeds) {
  auto r = runCommand({"dpkg-deb", "-c", deb_});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* path :
       {"./usr/bin/orvane -> ../lib/orvane/orvane", "./usr/lib/orvane/orvane", "./usr/lib/orvane/KAV-7420AP.plx",
        "./usr/lib/orvane/libKAV7420apHelp.so", "./usr/lib/orvane/libKAV7420PlugClientInfo.so",
        "./usr/lib/orvane/libqxTftp.so", "./usr/lib/orvane/orvane-ftp-server.py",
        "./usr/lib/orvane/KAV-7420/SNTPFile.RD", "./usr/lib/orvane/KAV-7420/res/DOWNLOAD.AVI",
        "./usr/bin/kav7420-sim", "./usr/bin/kav7420-fwimage", "./usr/share/snmp/mibs/KAV7420-MIB.txt",
        "./usr/share/orvane/mibs/SNMPv2-SMI.txt", "./usr/share/orvane/mibs/SNMPv2-TC.txt",
        "./usr/share/applications/orvane.desktop", "./usr/share/icons/hicolor/scalable/apps/orvane.svg",
        "./usr/share/man/man1/orvane.1.gz"})
    EXPECT_NE(r.out.find(std::string(path) + "\n"), std::string::npos) << path << "\n" << r.out;
  // Nothing of the build's tests or benchmarks.
  EXPECT_EQ(r.out.find("_test"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("bench"), std::string::npos) << r.out;

  r = runCommand({"dpkg-deb", "-f", deb_, "Package", "Depends"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Package: orvane-kav7420\n"), std::string::npos) << r.out;
  for (const char* dep : {"python3-pyftpdlib", "libqt6widgets6", "libsnmp", "libcurl"})
    EXPECT_NE(r.out.find(dep), std::string::npos) << dep << "\n" << r.out;
  // The module's libraries come with it, not from another package.
  EXPECT_EQ(r.out.find("KAV7420"), std::string::npos) << r.out;
}

TEST_F(Package, RunsFromWhereItWasUnpacked) {
  const std::string bin = root_ + "/usr/bin", priv = root_ + "/usr/lib/orvane";
  auto r = runCommand({"env", "-u", "LD_LIBRARY_PATH", bin + "/orvane", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("discover RANGE"), std::string::npos) << r.out;

  // The module's libraries resolve beside it, through its RPATH.
  r = runCommand({"ldd", priv + "/KAV-7420AP.plx"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  for (const char* lib : {"libKAV7420apHelp.so", "libKAV7420PlugClientInfo.so", "libqxTftp.so"})
    EXPECT_NE(r.out.find(std::string(lib) + " => " + priv + "/" + lib), std::string::npos) << lib << "\n" << r.out;

  // Discovery with the programs of the package alone.
  kav::sim::testing::SimOptions o;
  o.devices = 3;
  o.binary = bin + "/kav7420-sim";
  kav::sim::testing::SimProcess sim(o);
  const std::string config = dir_ + "/config";
  r = runCommand({"env", "-u", "LD_LIBRARY_PATH", "XDG_CONFIG_HOME=" + config, bin + "/orvane", "discover",
                  sim.address(0) + "-" + sim.address(2), "--port", std::to_string(sim.port()), "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(r.out.find("\"address\": \"" + sim.address(i) + "\""), std::string::npos) << r.out;

  // net-snmp's tools read the MIB where it was installed.
  r = runCommand({"snmptranslate", "-M", root_ + "/usr/share/snmp/mibs:" + root_ + "/usr/share/orvane/mibs", "-m",
                  "KAV7420-MIB", "-On", "KAV7420-MIB::devModelName"});
  EXPECT_EQ(r.out, ".1.3.6.1.4.1.32473.10.37.38.1.1\n") << r.err;
  r = runCommand({"sh", "-c", "gzip -dc \"$0\" | head -n 1", root_ + "/usr/share/man/man1/orvane.1.gz"});
  EXPECT_EQ(r.out.rfind(".TH ORVANE 1", 0), 0u) << r.out;
}

}  // namespace
