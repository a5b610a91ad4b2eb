// The text of one row of the ranking panel.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tresvin::commands {

// The name centred in a field of 15 characters: 8 spaces, the trimmed name and 7 spaces, of which the first
// (n div 2) characters are dropped and the next 15 kept. Characters are counted as UTF-8 code points.
std::string nameField(std::string_view name);

// Row k (0..7): "k+1." name field, a space, the score's last seven characters of "00000" and its digits, a space,
// the date as year-mm-dd (nothing for a row that never got a date).
std::string rankingRow(int k, std::string_view name, std::int32_t score,
                       const std::optional<std::chrono::year_month_day>& date);

}  // namespace tresvin::commands
