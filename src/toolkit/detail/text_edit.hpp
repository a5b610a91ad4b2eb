// One line of UTF-8 text with a caret and a length limit in characters: the editing rules of the text box.
#pragma once

#include <string>
#include <string_view>

namespace tresvin::toolkit::detail {

// Characters of a UTF-8 text: every byte that does not continue a sequence starts one, so that even broken
// text has a definite length.
int utf8Length(std::string_view text);
// Byte offset of character `index` (the end for index >= length).
std::size_t utf8Offset(std::string_view text, int index);
// The first `characters` characters.
std::string utf8Prefix(std::string_view text, int characters);
// Code points of a UTF-8 text (broken bytes give U+FFFD).
std::u32string utf8Decode(std::string_view text);

struct TextEdit {
  std::string text;
  int caret = 0;     // in characters
  int maxChars = 0;  // 0: no limit

  // Each returns whether the text changed (moves of the caret return false).
  bool setText(std::string_view value);  // cut to the limit, caret to the end
  bool insert(std::string_view utf8);    // at the caret, as much as the limit allows; control characters dropped
  bool backspace();
  bool del();
  void left();
  void right();
  void home();
  void end();
  void setLimit(int characters);  // cuts the text when it is longer
};

}  // namespace tresvin::toolkit::detail
