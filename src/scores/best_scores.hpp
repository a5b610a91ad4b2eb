// The table of the eight best expert results and its file.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tresvin::scores {

using Date = std::chrono::year_month_day;

inline constexpr int kRows = 8;
inline constexpr std::string_view kHeader = "murrix";

struct BestScores {
  std::array<std::int32_t, kRows> topScore{};
  std::array<std::optional<Date>, kRows> topDate{};  // empty: a row that never got a date
  std::array<std::string, kRows> topName{};
  bool newBest = false;
  std::int16_t newRank = 0;

  bool operator==(const BestScores&) const = default;
};

// Today's date on the local calendar.
Date today();
// yyyy-mm-dd as the file keeps it, and back (nothing for text that is not a valid calendar date in that form).
std::string formatDate(const Date& d);
std::optional<Date> parseDate(std::string_view text);
// The same with the year in as many digits as it has (812-12-31), as the ranking rows show it.
std::string rankingDate(const Date& d);

// The last decimal digit of the number of levels cleared, which every score shown ends with.
int levelDigit(int levelNo);
// The score of a finished game as the best-score table, the ranking, Label3 and the score server rank it: the
// number 10 x score plus the level digit (-60 after 3 levels: -597). Scores too large or small for that stay at
// the 32-bit limits instead of wrapping round. The running score display writes the digits side by side
// instead (display::scoreDigitsWithLevel).
std::int32_t displayedScore(std::int32_t score, int levelNo);
// The last seven characters of "00000" followed by the number: 18000 -> "0018000", 123456789 -> "3456789";
// a single digit leaves only six ("000005").
std::string sevenDigits(std::int32_t value);

// The eight rows used when no valid file can be read.
BestScores defaultTable(const Date& day);

// Reads the file's text into the table as the game always has: the header must be exactly "murrix"; a line
// that cannot be converted, or is missing, leaves its member as it was; a first score of 0 (or no readable
// file at all, text = nothing) gives the default table.
void loadTable(BestScores& t, const std::optional<std::string>& text, const Date& day);
// The 25 lines of the file, each ended by CR LF.
std::string formatTable(const BestScores& t);

// Enters the displayed score of a finished game: beginner games never enter. Sets newBest and newRank; a single
// upward pass carries the new row to its place (and reorders a table that was loaded out of order).
void zgF(BestScores& t, bool beginner, std::int32_t displayed, const Date& day);

// Where the file lives: "sou/murrix" beside the program in a build tree or a copied folder, or
// $XDG_DATA_HOME/tresvin/murrix (~/.local/share/tresvin/murrix) for an installed game (`installed`) and when the
// program's sou folder cannot be written.
struct TableFiles {
  std::filesystem::path read;   // the file to read at start
  std::filesystem::path write;  // the file to write
};
TableFiles tableFiles(const std::filesystem::path& programDir, bool installed = false);

// Reads a whole file; nothing when it does not exist or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);
// Replaces a file atomically: a temporary file beside it, flushed to disk, then renamed over it, so that a
// crash or a full disk never leaves half a table. On failure the old file stays and `error` says why.
bool replaceFile(const std::filesystem::path& path, std::string_view content, std::string& error);

}  // namespace tresvin::scores
