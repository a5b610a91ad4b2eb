// Fonts for the web view: CSS font-family lists mapped to the fonts the game ships with and opened through
// SDL2_ttf, one open font per file, size and style.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "toolkit/detail/font_files.hpp"

namespace tresvin::net {

// The families of a CSS font-family list in order, unquoted and lower case, each Windows name replaced by
// the font that stands in for it here (Tahoma and Verdana -> DejaVu Sans, Arial -> Liberation Sans, Courier
// New -> Liberation Mono, ...) and the generic names by a concrete family. Always ends with the default.
std::vector<std::string> fontFamilies(std::string_view cssList);

struct FontFile {
  std::string path;      // empty when fontconfig knows no font at all
  bool fakeBold = false;    // the family has no bold face: embolden the regular one
  bool fakeItalic = false;  // the family has no italic face: slant the upright one
};

// The file of the first family of `families` that fontconfig has, for a CSS weight (100..900) and slant.
FontFile findFontFile(const std::vector<std::string>& families, int weight, bool italic);

// Open fonts, kept for the life of the cache (a page asks for the same few again and again).
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // A font of `pixels` em size; `ttfStyle` holds TTF_STYLE_* flags. Null when no font file can be opened.
  TTF_Font* open(std::string_view cssFamilies, int pixels, int weight, bool italic, int ttfStyle);

  // The text cut into pieces by the font that draws them: `face` itself, and for each character it lacks an
  // installed font that has it (fontconfig), at the same size and style, so that names in other scripts show
  // as letters rather than boxes.
  using Piece = toolkit::detail::TextRun;
  std::vector<Piece> pieces(TTF_Font* face, std::string_view text, int pixels, int weight, int ttfStyle);

 private:
  std::map<std::tuple<std::string, int, bool>, FontFile> files_;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int, int>, TTF_Font*> fallbacks_;  // file, face, size, style
  bool ttfReady_ = false;
};

}  // namespace tresvin::net
