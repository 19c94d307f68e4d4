// The row lists of the classifying writes: what the library writes and what
// a device accepts.
#include "device/families/intrusion.h"

#include <gtest/gtest.h>

namespace {

using namespace kav::device::intrusion;
using Rows = std::vector<uint32_t>;

// Each case traces rowListText: {3,1,2,7} is sorted to 1,2,3,7 and the run 1 to 3 becomes "1-3";
// in {2,2,0,-4,4} the 0, the -4 and the second 2 are dropped, leaving "2,4".
TEST(RowList, Text) {
  const struct {
    std::vector<int32_t> rows;
    const char* text;
  } cases[] = {{{}, ""},           {{5}, "5"},          {{3, 1, 2, 7}, "1-3,7"}, {{2, 2, 0, -4, 4}, "2,4"},
               {{1, 3, 5}, "1,3,5"}, {{9, 10, 11, 12}, "9-12"}};
  for (const auto& c : cases) EXPECT_EQ(rowListText(c.rows), c.text);
  std::vector<int32_t> many;
  for (int32_t r = 1; r <= 500; ++r) many.push_back(r);
  // All 500 consecutive rows fold into a single run, so the text does not grow with a run's
  // length.
  EXPECT_EQ(rowListText(many), "1-500");
}

// Texts that fail give nullopt: "0" and "11" lie outside 1 to maxRow 10, "3-1" runs backwards,
// separators are stray or doubled, and "1-10,1-10" names 20 rows for a 10-row table.
TEST(RowList, Parse) {
  const struct {
    const char* text;
    uint32_t maxRow;
    std::optional<Rows> rows;
  } cases[] = {
      {"1-3,7", 10, Rows{1, 2, 3, 7}}, {"", 10, Rows{}},          {"10", 10, Rows{10}},
      {"11", 10, std::nullopt},        {"0", 10, std::nullopt},   {"3-1", 10, std::nullopt},
      {"1,", 10, std::nullopt},        {",1", 10, std::nullopt},  {"1--2", 10, std::nullopt},
      {"a", 10, std::nullopt},         {"1-10,1-10", 10, std::nullopt},  // more rows than the table
      {"4294967295", 10, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseRowList(c.text, c.maxRow), c.rows) << c.text;
}

}  // namespace
