#include "display/score_display.hpp"

#include <cstdlib>

#include "scores/best_scores.hpp"

namespace tresvin::display {

std::int64_t scoreDigitsWithLevel(std::int32_t score, int levelNo) {
  const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(score)) * 10 + scores::levelDigit(levelNo);
  return score < 0 ? -magnitude : magnitude;
}

std::string scoreCaption(std::int64_t value) {
  const bool negative = value < 0;
  const std::string digits = std::to_string(negative ? -value : value);
  const std::size_t width = negative ? 6 : 7;
  const std::string padded = std::string(width, '0') + digits;
  return (negative ? "-" : "") + padded.substr(padded.size() - width);
}

std::string counterCaption(int count) { return count > 0 ? std::to_string(count) : "PASS"; }

std::int64_t countUpStep(std::int64_t gap) {
  if (gap > 2000) return 1000;
  if (gap > 200) return 100;
  if (gap > 20) return 10;
  return 1;
}

std::optional<std::int64_t> countUpTick(std::int64_t shown, std::int64_t target) {
  if (shown == target) return std::nullopt;
  if (shown > target) return target;
  return shown + countUpStep(target - shown);
}

}  // namespace tresvin::display
