#include "toolkit/detail/fonts.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace tresvin::toolkit::detail {

namespace {

struct Open {
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::map<std::pair<std::string, bool>, std::string> files;
};

Open& open() {
  static Open o;
  return o;
}

}  // namespace

std::string_view substituteFace(std::string_view face) {
  if (face == "Tahoma") return "DejaVu Sans";
  if (face == "Arial") return "Liberation Sans";
  if (face == "Courier New") return "Liberation Mono";
  return face;
}

int pixelSize(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

std::string fontFile(std::string_view face, bool bold) {
  std::string family(substituteFace(face));
  auto key = std::make_pair(family, bold);
  auto& files = open().files;
  if (auto it = files.find(key); it != files.end()) return it->second;

  std::string file;
  if (FcInit() == FcTrue) {
    FcConfig* config = nullptr;  // the current configuration
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match != nullptr) {
      FcChar8* path = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        file = reinterpret_cast<const char*>(path);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  files[key] = file;
  return file;
}

TTF_Font* openFont(const Font& font, int scale) {
  if (TTF_WasInit() == 0) return nullptr;
  std::string file = fontFile(font.face, font.bold);
  if (file.empty()) return nullptr;
  int px = pixelSize(font.points) * std::max(1, scale);
  auto key = std::make_pair(file, px);
  auto& fonts = open().fonts;
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(file.c_str(), px);
  if (f != nullptr) TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
  fonts[key] = f;
  return f;
}

void closeFonts() {
  for (auto& [key, f] : open().fonts) {
    if (f != nullptr) TTF_CloseFont(f);
  }
  open().fonts.clear();
}

Extent measure(const Font& font, std::string_view utf8) {
  TTF_Font* f = openFont(font);
  if (f == nullptr) return {};
  Extent e;
  std::string text(utf8);
  if (!text.empty()) TTF_SizeUTF8(f, text.c_str(), &e.width, &e.height);
  e.height = TTF_FontHeight(f);
  return e;
}

int lineHeight(const Font& font) {
  TTF_Font* f = openFont(font);
  return f != nullptr ? TTF_FontHeight(f) : 0;
}

}  // namespace tresvin::toolkit::detail
