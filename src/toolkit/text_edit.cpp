#include "toolkit/detail/text_edit.hpp"

#include <algorithm>

namespace tresvin::toolkit::detail {

namespace {
bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

int utf8Length(std::string_view text) {
  int n = 0;
  for (unsigned char byte : text) n += continuation(byte) ? 0 : 1;
  return n;
}

std::size_t utf8Offset(std::string_view text, int index) {
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (continuation(static_cast<unsigned char>(text[i]))) continue;
    if (seen == index) return i;
    ++seen;
  }
  return text.size();
}

std::string utf8Prefix(std::string_view text, int characters) {
  return std::string(text.substr(0, utf8Offset(text, characters)));
}

std::u32string utf8Decode(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t cp = lead;
    if (lead >= 0x80) {
      if ((lead >> 5) == 0x6) {
        extra = 1;
        cp = lead & 0x1F;
      } else if ((lead >> 4) == 0xE) {
        extra = 2;
        cp = lead & 0x0F;
      } else if ((lead >> 3) == 0x1E) {
        extra = 3;
        cp = lead & 0x07;
      } else {
        extra = 99;
      }
    }
    bool ok = extra != 99 && i + extra < text.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      auto byte = static_cast<unsigned char>(text[i + k]);
      ok = continuation(byte);
      cp = (cp << 6) | (byte & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

bool TextEdit::setText(std::string_view value) {
  std::string cut = maxChars > 0 ? utf8Prefix(value, maxChars) : std::string(value);
  bool changed = cut != text;
  text = std::move(cut);
  caret = utf8Length(text);
  return changed;
}

bool TextEdit::insert(std::string_view utf8) {
  std::string clean;
  for (char ch : utf8) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) continue;
    clean.push_back(ch);
  }
  int room = maxChars > 0 ? std::max(0, maxChars - utf8Length(text)) : utf8Length(clean);
  std::string piece = utf8Prefix(clean, room);
  if (piece.empty()) return false;
  text.insert(utf8Offset(text, caret), piece);
  caret += utf8Length(piece);
  return true;
}

bool TextEdit::backspace() {
  if (caret == 0) return false;
  std::size_t from = utf8Offset(text, caret - 1);
  text.erase(from, utf8Offset(text, caret) - from);
  --caret;
  return true;
}

bool TextEdit::del() {
  if (caret >= utf8Length(text)) return false;
  std::size_t from = utf8Offset(text, caret);
  text.erase(from, utf8Offset(text, caret + 1) - from);
  return true;
}

void TextEdit::left() { caret = std::max(0, caret - 1); }
void TextEdit::right() { caret = std::min(utf8Length(text), caret + 1); }
void TextEdit::home() { caret = 0; }
void TextEdit::end() { caret = utf8Length(text); }

void TextEdit::setLimit(int characters) {
  maxChars = std::max(0, characters);
  if (maxChars > 0 && utf8Length(text) > maxChars) {
    text = utf8Prefix(text, maxChars);
    caret = std::min(caret, maxChars);
  }
}

}  // namespace tresvin::toolkit::detail
