// Fonts: the faces the layout names, found through fontconfig, opened once per pixel size.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/element.hpp"

typedef struct _TTF_Font TTF_Font;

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

// Width and height of a text in a font (0, 0 without a font).
struct Extent {
  int width = 0;
  int height = 0;
};
Extent measure(const Font& font, std::string_view utf8);
int lineHeight(const Font& font);

}  // namespace tresvin::toolkit::detail
