// The web site's pages: the ranking, the home page and the contact page, as complete UTF-8 HTML documents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/store.hpp"

namespace tresvin::server {

// Widest name and address shown in a ranking row, in fixed-pitch columns; longer values are cut with "…" and
// given whole in the cell's title. The game's web view is 452 pixels wide and cannot break inside a word.
// Scores of 10,000,000 and more take up to three more columns than the game's seven digits, and a verified
// result's tick a narrow column of its own; these widths leave room for them.
inline constexpr int name_columns = 13;
inline constexpr int address_columns = 8;

// A score as the game shows it, the last seven characters of "00000" followed by its digits, for scores below
// 10,000,000; larger scores in all their digits.
std::string displayed_score(std::int32_t score);
// The UTC date of a time in seconds since 1970, as yyyy-mm-dd.
std::string date_text(std::int64_t time);

// The best results with the own entry highlighted, or appended below them with its rank when it is further
// down.
// Verified results carry a tick, and one line under the heading says what it means (and, when verified_only,
// that nothing else is ranked).
std::string ranking_page(const std::vector<Entry>& top, const std::optional<Entry>& own, bool verified_only = false);
std::string home_page();
// `contact` is an e-mail address, a web address or any other text; empty when none is published.
std::string contact_page(std::string_view contact);

}  // namespace tresvin::server
