#include <gtest/gtest.h>

#include "server/text.hpp"

namespace tresvin::server {
namespace {

TEST(ServerText, DecodesValidUtf8) {
  const struct {
    std::string text;
    std::u32string chars;
  } cases[] = {
      {"", U""},
      {"Tom", U"Tom"},
      {"Zo\xC3\xAB", U"Zo\u00EB"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", U"\u65E5\u672C"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
  };
  for (const auto& c : cases) {
    const auto got = decode_utf8(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.chars) << c.text;
    std::string back;
    for (char32_t ch : *got) append_utf8(back, ch);
    EXPECT_EQ(back, c.text);
  }
}

TEST(ServerText, RefusesInvalidUtf8) {
  for (const std::string text : {
           "\xC3",              // cut short
           "\xE6\x97",          // cut short
           "Zo\xEB",            // Latin-1, not UTF-8
           "\xC0\xAF",          // overlong '/'
           "\xE0\x80\xAF",      // overlong '/'
           "\xED\xA0\x80",      // a surrogate
           "\xF4\x90\x80\x80",  // past U+10FFFF
           "\xFF",
           "\x80",
       }) {
    EXPECT_FALSE(decode_utf8(text)) << ::testing::PrintToString(text);
  }
}

TEST(ServerText, ControlCharacters) {
  for (char32_t c : {U'\0', U'\t', U'\n', U'\r', U'\x1F', U'\x7F', U'\x80', U'\x9F'}) EXPECT_TRUE(is_control(c));
  for (char32_t c : {U' ', U'~', U'\xA0', U'\u00EB', U'\u202E'}) EXPECT_FALSE(is_control(c));
}

TEST(ServerText, CutsToColumns) {
  const struct {
    std::string text;
    int columns;
    std::string shown;
  } cases[] = {
      {"Tom", 15, "Tom"},
      {"exactly fifteen", 15, "exactly fifteen"},
      {"sixteen letters!", 15, "sixteen letter\u2026"},
      {"Zo\xC3\xAB and friends abc", 15, "Zo\xC3\xAB and friend\u2026"},
      // Wide characters take two columns each: seven fit in 14, and the eighth makes way for the ellipsis.
      {"\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5", 15,
       "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\u2026"},
      // A combining mark takes no column of its own.
      {"e\xCC\x81" "e\xCC\x81" "e\xCC\x81", 3, "e\xCC\x81" "e\xCC\x81" "e\xCC\x81"},
      {"", 12, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_to_columns(c.text, c.columns), c.shown) << c.text;
}

TEST(ServerText, EscapesHtml) {
  EXPECT_EQ(html_escape("<script>alert(\"x\")</script>"), "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;");
  EXPECT_EQ(html_escape("Tom & Jerry's"), "Tom &amp; Jerry&#39;s");
  EXPECT_EQ(html_escape("Zo\xC3\xAB"), "Zo\xC3\xAB");
}

TEST(ServerText, LogSafeKeepsOneLine) {
  EXPECT_EQ(log_safe("/Tresvin/reset.php", 200), "/Tresvin/reset.php");
  EXPECT_EQ(log_safe("/a\r\nb\\c\x01\xC3\xAB", 200), "/a\\x0d\\x0ab\\x5cc\\x01\\xc3\\xab");
  EXPECT_EQ(log_safe("abcdef", 3), "abc...");
}

}  // namespace
}  // namespace tresvin::server
