// Text rules of the score server: UTF-8 checks, display widths, HTML escaping and log-safe text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tresvin::server {

// The code points of a UTF-8 text, or nothing when it is not valid UTF-8 (overlong forms, surrogates and values
// past U+10FFFF are invalid).
std::optional<std::u32string> decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t c);

// C0 and C1 control characters and DEL.
bool is_control(char32_t c);

// Columns a code point takes in a fixed-pitch font: 0 for combining marks, 2 for wide East Asian characters and
// emoji, 1 otherwise.
int column_width(char32_t c);

// The text cut to at most `columns` columns: a longer text keeps what fits in columns - 1 and ends in "…".
// The input must be valid UTF-8.
std::string cut_to_columns(std::string_view text, int columns);

// Escapes & < > " ' so that the text is inert both in element content and in attribute values.
std::string html_escape(std::string_view text);

// Printable ASCII stays; other bytes become \xNN, so that a log line stays one line whatever a client sends.
// Cut to at most max_bytes of input.
std::string log_safe(std::string_view text, std::size_t max_bytes);

}  // namespace tresvin::server
