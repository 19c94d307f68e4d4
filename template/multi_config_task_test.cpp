#include "template/multi_config_task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/named_lock.h"

namespace kav::tmpl {
namespace {

TEST(MultiConfigTask, FieldsShareOneRunningPosition) {
  struct Case {
    const char* address;
    const char* argument;
    std::string fields[5];
  } cases[] = {
      {"10.0.0.5|b|c", "d|/t/x.tpl", {"10.0.0.5", "b", "c", "d", "/t/x.tpl"}},
      // Without a "|" the whole text is each of the three fields.
      {"10.0.0.5", "d|/t/x.tpl", {"10.0.0.5", "10.0.0.5", "10.0.0.5", "d", "/t/x.tpl"}},
      // Too few fields: the walk goes on from wherever the position stands.
      {"a|b", "d|e", {"a", "b", "a", "e", "d"}},
      // Too many: the position lies past the end of the second text.
      {"a|b|c|x", "d|e", {"a", "b", "c", "", "d"}},
      {"", "", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    MultiConfigJob job;
    std::memset(&job, 0x55, sizeof job);
    SplitJobFields(c.address, c.argument, job);
    const std::string got[5] = {job.field1, job.field2, job.field3, job.field4, job.field5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], c.fields[i]) << c.address << " / " << c.argument << " field " << i + 1;
  }
  // Each field is cut to its width, terminated.
  MultiConfigJob job;
  const std::string longText(2000, 'x');
  SplitJobFields((longText + "|" + longText + "|" + longText).c_str(), (longText + "|" + longText).c_str(), job);
  EXPECT_EQ(std::strlen(job.field1), 299u);
  EXPECT_EQ(std::strlen(job.field3), 254u);
  EXPECT_EQ(std::strlen(job.field5), 513u);
  SplitJobFields(nullptr, nullptr, job);
  EXPECT_STREQ(job.field1, "");
}

TEST(MultiConfigTask, TemporaryFolderLiesBesideTheTemplatesFolder) {
  EXPECT_EQ(CMultiConfigTask::TempFolderFor("/srv/fleet/templates/a.tpl"), "/srv/fleet/Temp/");
  EXPECT_EQ(CMultiConfigTask::TempFolderFor("/templates/a.tpl"), "/Temp/");
}

TEST(NamedLock, OneNameIsOneLock) {
  auto a = win::NamedLock::Create("file_out_MultiTask_test");
  auto b = win::NamedLock::Create("file_out_MultiTask_test");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(win::NamedLock::Holders("file_out_MultiTask_test"), 2);
  a.reset();
  b.reset();
  EXPECT_EQ(win::NamedLock::Holders("file_out_MultiTask_test"), 0);
  EXPECT_EQ(win::NamedLock::Create(""), nullptr);
  EXPECT_EQ(win::NamedLock::Create(std::string(261, 'n')), nullptr);
}

}  // namespace
}  // namespace kav::tmpl
