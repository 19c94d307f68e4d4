// The engine boot counter file, and what the framework makes of it.
#include "clientinfo/boot_counter_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "clientinfo/qx_exception.h"
#include "clientinfo/qx_snmp_framework.h"

namespace kav::clientinfo {
namespace {

// Reads the whole file into one string, so a test can compare the exact bytes Save wrote.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// Load reads it.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Saving an engine that already has a line rewrites that line rather than adding a second one, and
// other engines' lines stay.
TEST(BootCounterFile, LoadsAndSavesPerEngine) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/QxSNMP_PP_BootCounter";
  CBootCounterFile file(path);
  EXPECT_EQ(file.Load("A"), CBootCounterFile::kNoFile);
  ASSERT_TRUE(file.Save("A", 3));
  EXPECT_EQ(file.Load("A"), 3);
  EXPECT_EQ(file.Load("B"), CBootCounterFile::kNoEntry);
  ASSERT_TRUE(file.Save("B", 7));
  ASSERT_TRUE(file.Save("A", 4));
  EXPECT_EQ(Read(path), "A 4\nB 7\n");

  // Load accepts only a name followed by one non-negative decimal that fits an int. Blank lines,
  // extra spaces and a trailing CR are tolerated. Any other text for the engine gives kUnreadable,
  // not kNoEntry.
  struct Case {
    const char* contents;
    int result;
  } cases[] = {
      {"A 12\n", 12},
      {"  A   12  \r\n", 12},
      {"\n\nB 1\nA 0\n", 0},
      {"B 1\n", CBootCounterFile::kNoEntry},
      {"", CBootCounterFile::kNoEntry},
      {"A twelve\n", CBootCounterFile::kUnreadable},
      {"A -1\n", CBootCounterFile::kUnreadable},
      {"A 1 2\n", CBootCounterFile::kUnreadable},
      {"A 99999999999\n", CBootCounterFile::kUnreadable},
  };
  for (const Case& c : cases) {
    Write(path, c.contents);
    EXPECT_EQ(file.Load("A"), c.result) << c.contents;
  }
  // A name with a space could not be read back as one entry, so Save refuses it.
  EXPECT_FALSE(file.Save("has space", 1));
}

TEST(BootCounterFile, FrameworkCountsBootsAndFailsOnABadFile) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string path = folder + "/QxSNMP_PP_BootCounter";

  CQxSnmpFramework::Initialise(folder, "");  // no file: 0 + 1
  EXPECT_EQ(CQxSnmpFramework::EngineBoots(), 1);
  CQxSnmpFramework::Initialise(folder, "");
  EXPECT_EQ(CQxSnmpFramework::EngineBoots(), 2);
  EXPECT_EQ(Read(path), "QxSNMP_PP_Application 2\n");
  Write(path, "Other 5\n");  // no entry: 0 + 1, the other engine kept
  CQxSnmpFramework::Initialise(folder, "");
  EXPECT_EQ(CQxSnmpFramework::EngineBoots(), 1);
  EXPECT_EQ(Read(path), "Other 5\nQxSNMP_PP_Application 1\n");
  // Both starts give the largest int and leave the file unchanged: the count stops there and does
  // not wrap.
  Write(path, "QxSNMP_PP_Application 2147483646\n");  // up to the largest count, and no further
  for (int start = 0; start < 2; ++start) {
    CQxSnmpFramework::Initialise(folder, "");
    EXPECT_EQ(CQxSnmpFramework::EngineBoots(), 2147483647);
    EXPECT_EQ(Read(path), "QxSNMP_PP_Application 2147483647\n");
  }
  // Released first, so that the Initialised() check below concerns only the failing call.
  CQxSnmpFramework::Release();

  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string folder;
    int code;
  } cases[] = {
      {"unreadable counter", [&] { Write(path, "QxSNMP_PP_Application many\n"); }, folder, -507},
      {"folder that does not exist", [] {}, folder + "/missing", -508},
  };
  // Each case must throw CQXException with its code; returning normally is reported as a failure.
  for (const Case& c : cases) {
    c.prepare();
    try {
      CQxSnmpFramework::Initialise(c.folder, "");
      ADD_FAILURE() << c.what;
    } catch (const CQXException& e) {
      EXPECT_EQ(e.Code(), c.code) << c.what;
    }
    // A failed Initialise leaves the framework uninitialised.
    EXPECT_FALSE(CQxSnmpFramework::Initialised()) << c.what;
  }
}

}  // namespace
}  // namespace kav::clientinfo
