// Fonts: the faces the layout names, found through fontconfig, opened once per pixel size.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/detail/font_files.hpp"
#include "toolkit/element.hpp"

#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace tresvin::toolkit::detail {

// Pixels of a size in points at 96 dpi, rounded.
int pixelSize(double points);
// The TrueType file fontconfig picks for a face (after standInFamily) and weight; empty when there is none.
std::string fontFile(std::string_view face, bool bold);
// The open font, cached for the App's lifetime; nullptr when no font can be opened. With a scale, the font
// is that many times larger (for drawing on an enlarged window; layout measures at scale 1).
TTF_Font* openFont(const Font& font, int scale = 1);
void closeFonts();

// The text cut into pieces by the font that draws them (splitByFont) in the face of `font`, `scale` times
// larger.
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
