// The best-score file: any bytes read as the table, which must then survive being written and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "scores/best_scores.hpp"

using namespace tresvin::scores;
using tresvin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Date day{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{17}};

  BestScores loaded;
  loadTable(loaded, text, day);
  require(loaded.topScore[0] != 0, "a first score of 0 gives the default table");

  // What the game writes, it reads back unchanged.
  const std::string written = formatTable(loaded);
  BestScores again;
  loadTable(again, written, day);
  require(again == loaded, "the table read back equals the table written");
  require(formatTable(again) == written, "writing is stable");

  // A finished game entered into a table in order lands on its own row. (A table loaded out of order is only
  // partly reordered by the one pass, as the game always did.)
  bool sorted = true;
  for (std::size_t k = 1; k < kRows; ++k) sorted = sorted && loaded.topScore[k - 1] >= loaded.topScore[k];
  for (const std::int32_t displayed : {0, 1, loaded.topScore[7], loaded.topScore[0], INT32_MAX, INT32_MIN}) {
    BestScores t = loaded;
    zgF(t, false, displayed, day);
    require(t.newRank >= 0 && t.newRank < kRows, "the new row is on the table");
    if (sorted && t.newBest) require(t.topScore[static_cast<std::size_t>(t.newRank)] == displayed, "the new row holds the score");
  }
  if (const auto d = parseDate(text)) require(parseDate(formatDate(*d)) == d, "a date read is written back the same");
  (void)sevenDigits(loaded.topScore[0]);
  return 0;
}
