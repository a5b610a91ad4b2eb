#include <gtest/gtest.h>

#include "commands/ranking_row.hpp"

using namespace tresvin::commands;
using namespace std::chrono;

TEST(RankingRow, RowOfTheExample) {
  EXPECT_EQ(rankingRow(0, "Tom", 12345, year_month_day{year{2003}, month{4}, day{6}}),
            "1.       Tom      0012345 2003-04-06");
}

TEST(RankingRow, NameFieldCentresAndCuts) {
  struct Case {
    const char* name;
    const char* field;
  };
  const Case cases[] = {
      {"", "               "},
      {"  Tom  ", "       Tom     "},
      {"Bomb", "      Bomb     "},
      {"abcdefghijklmn", " abcdefghijklmn"},    // 14 characters: padded to 15
      {"abcdefghijklmno", " abcdefghijklmn"},   // 15: one space, last character lost
      {"abcdefghijklmnop", "abcdefghijklmno"},  // 16 and 17: the first 15
      {"abcdefghijklmnopq", "abcdefghijklmno"},
      {"abcdefghijklmnopqr", "bcdefghijklmnop"},  // 18: characters 2 to 16
      {"Zoë Ågren", "    Zoë Ågren  "},           // characters, not bytes
  };
  for (const Case& c : cases) EXPECT_EQ(nameField(c.name), c.field) << c.name;
}

TEST(RankingRow, ScoreAndDateFields) {
  const auto jan = year_month_day{year{2024}, month{1}, day{9}};
  EXPECT_EQ(rankingRow(7, "x", 5, jan), "8.        x       000005 2024-01-09");
  EXPECT_EQ(rankingRow(2, "x", 123456789, jan), "3.        x       3456789 2024-01-09");
  EXPECT_EQ(rankingRow(1, "x", 18000, year_month_day{year{812}, month{12}, day{31}}),
            "2.        x       0018000 812-12-31");
  EXPECT_EQ(rankingRow(3, "x", 2000, std::nullopt), "4.        x       0002000 ");
}
