// kav7420-sim --export-dcf: the device's configuration as a device
// configuration file, checked with gzip and zlib.
#include "sim/dcf.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "platform/testing/file_text.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::runCommand;
using kav::sim::testing::simulatorBinary;
using kav::sim::testing::SimProcess;
using kav::testing::readFile;

// Binary mode with truncation, so the file holds exactly these bytes whatever was there before.
void writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// Reads a whole gzip file through zlib. A file that cannot be opened yields an empty string, so
// the comparison that follows fails instead of the test crashing.
std::string gunzip(const std::string& path) {
  gzFile gz = gzopen(path.c_str(), "rb");
  std::string out;
  char buf[4096];
  int n;
  while (gz && (n = gzread(gz, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  if (gz) gzclose(gz);
  return out;
}

// Device 0 gets a location by an SNMP SET and device 1 gets its root and name from the scenario.
// Each export must then be the root name, the byte '0' and a gzip stream whose content equals the
// device's config.xml.
TEST(Dcf, ExportedFromTheStateFolder) {
  SimProcess sim(2, "[${1}]\nroot = KAV-7420b\nband_count = 2\nxml.sys/name = Second\n");
  ASSERT_EQ(runCommand({"snmpset", "-v2c", "-c", "private", sim.peer(0), "1.3.6.1.4.1.32473.10.37.38.1.10.0", "s",
                        "Cellar"})
                .status,
            0);
  sim.stop();  // offline: the export reads the state folder only
  struct Case {
    size_t device;
    std::string root;
    std::string contains;
  };
  for (const Case& c : {Case{0, "KAV-7420", "<location>Cellar</location>"},
                        Case{1, "KAV-7420b", "<name>Second</name>"}}) {
    const std::string dcf = sim.stateDir() + "/export.dcf";
    auto r = runCommand({simulatorBinary(), "--state", sim.stateDir(), "--export-dcf", sim.address(c.device), dcf});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = readFile(dcf);
    // At least one byte must follow root and separator, so the substr and the index below stay in
    // range.
    ASSERT_GT(bytes.size(), c.root.size() + 1);
    EXPECT_EQ(bytes.substr(0, c.root.size()), c.root);
    EXPECT_EQ(bytes[c.root.size()], '\x30');
    const std::string body = sim.stateDir() + "/body.gz";
    // The body goes to a file of its own so that the gzip tool checks the stream independently of
    // zlib.
    writeFile(body, bytes.substr(c.root.size() + 1));
    auto test = runCommand({"gzip", "-t", body});
    EXPECT_EQ(test.status, 0) << test.err;
    const std::string xml = gunzip(body);
    EXPECT_EQ(xml, sim.configXml(c.device));
    // The exported XML uses bare newlines, never CRLF.
    EXPECT_EQ(xml.find('\r'), std::string::npos);
    EXPECT_NE(xml.find(c.contains), std::string::npos) << xml;
    // rfind with position 0 is a starts-with test: the declaration line, then the root element
    // directly after it.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<" + c.root + ">", 0), 0u);
  }
}

// Exit status 1 when the device's config.xml is missing (the message names its path) or the output
// folder does not exist; exit status 2 when the address argument does not parse.
TEST(Dcf, ExportFailsWithoutTheDevice) {
  SimProcess sim(1);
  sim.stop();
  auto r = runCommand({simulatorBinary(), "--state", sim.stateDir(), "--export-dcf", "127.9.9.9",
                       sim.stateDir() + "/x.dcf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("127.9.9.9/config.xml"), std::string::npos) << r.err;
  r = runCommand({simulatorBinary(), "--state", sim.stateDir(), "--export-dcf", "not-an-address", "x.dcf"});
  EXPECT_EQ(r.status, 2);
  r = runCommand({simulatorBinary(), "--state", sim.stateDir(), "--export-dcf", sim.address(),
                  sim.stateDir() + "/no/such/folder/x.dcf"});
  EXPECT_EQ(r.status, 1);
}

// The writer checks the root name before it writes anything. This root holds bytes above 0x7F, so
// the call fails and the path is never created.
TEST(Dcf, WriterRefusesARootThatIsNotAscii) {
  kav::sim::ConfigDoc doc = kav::sim::ConfigDoc::defaults("KAV-7420", 1);
  doc.setRootName("K\xc3\xa4V");
  std::string error;
  EXPECT_FALSE(kav::sim::writeDcf(doc, "/tmp/kav-never-written.dcf", &error));
  EXPECT_EQ(error, "root element name is not ASCII");
}

// Round trip through dcfBytes and readDcf. It includes a root ending in the separator byte itself
// and a root of a single character.
TEST(Dcf, ReadBackWhatTheDeviceWrites) {
  // Root names may hold the separator byte '0' themselves.
  for (const char* root : {"KAV-7420", "KAV-74200", "X"}) {
    kav::sim::ConfigDoc doc = kav::sim::ConfigDoc::defaults(root, 2);
    auto bytes = kav::sim::dcfBytes(doc, nullptr);
    ASSERT_TRUE(bytes);
    std::string why;
    auto content = kav::sim::readDcf(*bytes, 1 << 20, &why);
    ASSERT_TRUE(content) << why;
    EXPECT_EQ(content->root, root);
    EXPECT_EQ(content->xml, doc.text());
  }
}

TEST(Dcf, ReaderRefusesWhatIsNotAWholeFile) {
  const std::string good = *kav::sim::dcfBytes(kav::sim::ConfigDoc::defaults("KAV-7420", 1), nullptr);
  // gz is the offset of the gzip magic bytes 1f 8b, and the separator byte sits just before it.
  // The cases below cut or overwrite the file at offsets taken from it.
  const size_t gz = good.find("\x1f\x8b");
  struct Case {
    const char* what;
    std::string bytes;
    size_t maxXml;
    std::string why;
  };
  // "no root" starts at the separator and "no separator" puts an eight-character root directly
  // before the stream. "body damaged" overwrites 40 bytes starting 12 bytes into the stream, and
  // "unpacks too large" allows only 100 bytes of XML.
  const Case cases[] = {
      {"empty", "", 1 << 20, "not a configuration file"},
      {"plain XML", "<KAV-7420></KAV-7420>", 1 << 20, "not a configuration file"},
      {"no root", good.substr(gz - 1), 1 << 20, "not a configuration file"},
      // (Without it "KAV-7420" would read as the root "KAV-742", which a
      // device then refuses as not its own.)
      {"no separator", "KAV-742X" + good.substr(gz), 1 << 20, "not a configuration file"},
      {"root with a blank", "KAV 7420" + good.substr(gz - 1), 1 << 20, "not a configuration file"},
      {"cut short", good.substr(0, good.size() - 20), 1 << 20, "configuration file damaged"},
      {"body damaged", good.substr(0, gz + 12) + std::string(40, 'x') + good.substr(gz + 52), 1 << 20,
       "configuration file damaged"},
      {"unpacks too large", good, 100, "configuration file too large"},
  };
  // Each case must fail, and must fail with exactly its message, since callers tell the three
  // failures apart by that text.
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(kav::sim::readDcf(c.bytes, c.maxXml, &why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
}

}  // namespace
