// Fonts: the faces the layout names, found through fontconfig, opened once per pixel size.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/element.hpp"

#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace tresvin::toolkit::detail {

// The face we draw for a face name: Tahoma -> DejaVu Sans, Arial -> Liberation Sans, Courier New ->
// Liberation Mono; other names stay as they are.
std::string_view substituteFace(std::string_view face);
// Pixels of a size in points at 96 dpi, rounded.
int pixelSize(double points);
// The font file fontconfig picks for a face (after substitution) and weight; empty when there is none.
std::string fontFile(std::string_view face, bool bold);
// The open font, cached for the App's lifetime; nullptr when no font can be opened. With a scale, the font
// is that many times larger (for drawing on an enlarged window; layout measures at scale 1).
TTF_Font* openFont(const Font& font, int scale = 1);
void closeFonts();

// An installed font that has the character, closest to the weight, as fontconfig finds it (cached); an
// empty file when no installed font has it.
struct FaceFile {
  std::string file;
  int index = 0;  // the face inside a font collection
};
FaceFile fallbackFile(char32_t ch, bool bold);
// The next code point of UTF-8 text from byte `at`, which moves past it (a broken byte gives U+FFFD).
char32_t nextChar(std::string_view s, std::size_t& at);

// A text cut into pieces by the font that draws them: the face itself, and for each character it lacks an
// installed font that has it (found through fontconfig), so that names in other scripts show as letters,
// not boxes. A character no installed font has stays with the face.
struct TextRun {
  TTF_Font* font;
  std::string text;
};
std::vector<TextRun> textRuns(const Font& font, std::string_view utf8, int scale = 1);
// The text drawn white on transparent, every piece on the face's baseline, `scale` times larger; nullptr for
// no text or no font.
SDL_Surface* renderWhite(const Font& font, std::string_view utf8, int scale = 1);

// Width and height of a text in a font (0, 0 without a font).
struct Extent {
  int width = 0;
  int height = 0;
};
Extent measure(const Font& font, std::string_view utf8);
int lineHeight(const Font& font);

}  // namespace tresvin::toolkit::detail
