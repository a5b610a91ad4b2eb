#include "commands/ranking_row.hpp"

#include <vector>

#include "scores/best_scores.hpp"

namespace tresvin::commands {

namespace {

// Splits UTF-8 text into its characters; a stray byte that starts no valid sequence counts as one character.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + len > text.size()) len = 1;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string nameField(std::string_view name) {
  const std::vector<std::string_view> chars = characters(trimSpaces(name));
  std::vector<std::string_view> padded(8, " ");
  padded.insert(padded.end(), chars.begin(), chars.end());
  padded.insert(padded.end(), 7, " ");
  std::string field;
  const std::size_t from = chars.size() / 2;
  for (std::size_t i = from; i < padded.size() && i < from + 15; ++i) field += padded[i];
  return field;
}

std::string rankingRow(int k, std::string_view name, std::int32_t score,
                       const std::optional<std::chrono::year_month_day>& date) {
  std::string row = std::to_string(k + 1) + "." + nameField(name) + " " + scores::sevenDigits(score) + " ";
  if (date) row += scores::rankingDate(*date);
  return row;
}

}  // namespace tresvin::commands
