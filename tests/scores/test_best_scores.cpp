#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "scores/best_scores.hpp"

using namespace tresvin::scores;
using namespace std::chrono;

namespace {
const Date kDay{year{2003}, month{4}, day{6}};
const Date kToday{year{2026}, month{12}, day{13}};

std::string fileOf(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (auto l : lines) s += std::string(l) + "\r\n";
  return s;
}

BestScores loaded(const std::optional<std::string>& text) {
  BestScores t;
  loadTable(t, text, kToday);
  return t;
}
}  // namespace

TEST(BestScoreText, DisplayedScoreAndSevenDigits) {
  EXPECT_EQ(displayedScore(1234, 3), 12343);
  EXPECT_EQ(displayedScore(1234, 13), 12343);
  EXPECT_EQ(displayedScore(-60, 0), -600);
  EXPECT_EQ(displayedScore(-60, 3), -597) << "the number 10 x score + 3, which the table ranks";
  EXPECT_EQ(levelDigit(0), 0);
  EXPECT_EQ(levelDigit(13), 3);
  EXPECT_EQ(displayedScore(214748365, 0), 2147483647) << "stays at the limit instead of wrapping";
  EXPECT_EQ(sevenDigits(18000), "0018000");
  EXPECT_EQ(sevenDigits(5), "000005");
  EXPECT_EQ(sevenDigits(123456789), "3456789");
  EXPECT_EQ(sevenDigits(1234567), "1234567");
}

TEST(BestScoreFile, DefaultTableIsWrittenInTheClassicLayout) {
  const std::string text = formatTable(defaultTable(kDay));
  EXPECT_EQ(text.substr(0, 37), "murrix\r\n 18000 \r\n2003-04-06\r\nmurrix\r\n");
  int lines = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) lines += text[i] == '\r' && text[i + 1] == '\n';
  EXPECT_EQ(lines, 25);
  BestScores t = defaultTable(kDay);
  t.topScore[7] = -5;
  EXPECT_NE(formatTable(t).find("\r\n-5 \r\n"), std::string::npos) << "the sign takes the place of the space";
}

TEST(BestScoreFile, MissingEmptyForeignOrZeroFirstGivesDefaults) {
  const BestScores defaults = defaultTable(kToday);
  std::string zeroFirst = formatTable(defaultTable(kDay));
  zeroFirst.replace(zeroFirst.find(" 18000 "), 7, " 0 ");
  for (const std::optional<std::string>& text :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{fileOf({"Murrix", " 99999 "})},
        std::optional<std::string>{zeroFirst}, std::optional<std::string>{fileOf({"murrix"})}}) {
    const BestScores t = loaded(text);
    EXPECT_EQ(t, defaults) << (text ? *text : "(no file)");
    EXPECT_EQ(sevenDigits(t.topScore[0]), "0018000");
  }
}

TEST(BestScoreFile, SaveThenLoadGivesTheSameTable) {
  BestScores t = defaultTable(kDay);
  t.topName[2] = "Zoë & <Bo>";
  t.topScore[2] = 12500;
  t.topDate[5] = Date{year{2026}, month{2}, day{28}};
  t.topName[7] = "";
  EXPECT_EQ(loaded(formatTable(t)), t);
  // Plain LF line ends, as another editor might leave them, read the same.
  std::string lf = formatTable(t);
  std::erase(lf, '\r');
  EXPECT_EQ(loaded(lf), t);
}

TEST(BestScoreFile, DamagedLinesLeaveTheirMemberAsItWas) {
  const BestScores t = loaded(fileOf({"murrix", "  777  ", "2020-02-30", "Ann", "12x", "2021-01-02", "Bob", "+5"}));
  EXPECT_EQ(t.topScore[0], 777);
  EXPECT_FALSE(t.topDate[0]) << "not a calendar date";
  EXPECT_EQ(t.topName[0], "Ann");
  EXPECT_EQ(t.topScore[1], 0) << "not a number";
  EXPECT_EQ(t.topDate[1], (Date{year{2021}, month{1}, day{2}}));
  EXPECT_EQ(t.topName[1], "Bob");
  EXPECT_EQ(t.topScore[2], 5);
  for (std::size_t i = 3; i < kRows; ++i) {
    EXPECT_EQ(t.topScore[i], 0) << "past the end of the file";
    EXPECT_EQ(t.topName[i], "");
  }
  EXPECT_EQ(loaded(fileOf({"murrix", " 99999999999 "})), defaultTable(kToday)) << "out of range";
}

TEST(BestScoreFile, OutOfOrderRowsLoadUnchanged) {
  BestScores t = defaultTable(kDay);
  std::swap(t.topScore[3], t.topScore[5]);
  EXPECT_EQ(loaded(formatTable(t)).topScore, t.topScore);
}

struct EntryCase {
  const char* name;
  std::int32_t displayed;
  bool beginner;
  bool newBest;
  int newRank;  // -1: unchanged
  std::array<std::int32_t, kRows> after;
};

void PrintTo(const EntryCase& k, std::ostream* os) { *os << k.name; }

class Entry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entry, SingleUpwardPass) {
  const EntryCase& k = GetParam();
  BestScores t = defaultTable(kDay);
  t.newRank = 6;
  t.newBest = true;
  zgF(t, k.beginner, k.displayed, kToday);
  EXPECT_EQ(t.newBest, k.newBest);
  EXPECT_EQ(t.newRank, k.newRank < 0 ? 6 : k.newRank);
  EXPECT_EQ(t.topScore, k.after);
  if (k.newBest) {
    EXPECT_EQ(t.topDate[static_cast<std::size_t>(k.newRank)], kToday);
    EXPECT_EQ(t.topName[static_cast<std::size_t>(k.newRank)], "murrix") << "the pushed-out row's name stays";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Entry,
    ::testing::Values(
        EntryCase{"EntersAboveTheEqualOrLower", 12343, false, true, 2,
                  {18000, 15000, 12343, 12000, 10000, 8000, 6000, 4000}},
        EntryCase{"EqualToLastDoesNotEnter", 2000, false, false, -1, {18000, 15000, 12000, 10000, 8000, 6000, 4000, 2000}},
        EntryCase{"EqualToHigherRowGoesBelowIt", 12000, false, true, 3,
                  {18000, 15000, 12000, 12000, 10000, 8000, 6000, 4000}},
        EntryCase{"AboveTheBest", 20001, false, true, 0, {20001, 18000, 15000, 12000, 10000, 8000, 6000, 4000}},
        EntryCase{"BeginnerNeverEnters", 99999, true, false, -1,
                  {18000, 15000, 12000, 10000, 8000, 6000, 4000, 2000}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Entry, PassReordersATableLoadedOutOfOrder) {
  BestScores t = defaultTable(kDay);
  std::swap(t.topScore[3], t.topScore[5]);  // 6000 above 10000
  t.newRank = 7;
  zgF(t, false, 100, kToday);
  EXPECT_FALSE(t.newBest);
  EXPECT_EQ(t.newRank, 3) << "the swaps moved the rank even though nothing entered";
  EXPECT_EQ(t.topScore, (std::array<std::int32_t, kRows>{18000, 15000, 12000, 10000, 6000, 8000, 4000, 2000}));
}

class BestScoreDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tresvin-scores-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "sou");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(BestScoreDisk, ReplaceWritesAtomicallyAndKeepsTheOldFileOnFailure) {
  const auto path = dir_ / "sou" / "murrix";
  std::string error;
  ASSERT_TRUE(replaceFile(path, "first", error)) << error;
  ASSERT_TRUE(replaceFile(path, "second", error)) << error;
  EXPECT_EQ(readFile(path), "second");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "sou"), {}), 1) << "no temporary left";
  // A parent that is a file cannot hold the table: the write fails with a reason.
  EXPECT_FALSE(replaceFile(path / "inside", "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(readFile(path), "second");
  EXPECT_FALSE(readFile(dir_ / "missing"));
}

TEST_F(BestScoreDisk, TableLivesBesideTheProgramOrInTheUsersDataFolder) {
  const TableFiles beside = tableFiles(dir_);
  EXPECT_EQ(beside.read, dir_ / "sou" / "murrix");
  EXPECT_EQ(beside.write, dir_ / "sou" / "murrix");

  // A program folder whose sou folder cannot be written: the player's own data folder takes the table.
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  const auto system = dir_ / "system-install";  // no sou folder there at all
  TableFiles own = tableFiles(system);
  EXPECT_EQ(own.write, dir_ / "data" / "tresvin" / "murrix");
  EXPECT_EQ(own.read, system / "sou" / "murrix") << "until the player's own table exists";
  std::string error;
  ASSERT_TRUE(replaceFile(own.write, formatTable(defaultTable(kDay)), error)) << error;
  own = tableFiles(system);
  EXPECT_EQ(own.read, own.write);
  // An installed game keeps its table in the player's folder even when its data folder could be written (root).
  const TableFiles installed = tableFiles(dir_, true);
  EXPECT_EQ(installed.write, dir_ / "data" / "tresvin" / "murrix");
  EXPECT_EQ(installed.read, installed.write);
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}
