#include "toolkit/detail/fonts.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace tresvin::toolkit::detail {

namespace {

struct Open {
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
  std::map<std::pair<std::string, bool>, std::string> files;
  // For a character the face lacks: the installed font that has it, by character and weight.
  std::map<std::pair<char32_t, bool>, FaceFile> fallbacks;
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

namespace {

TTF_Font* openFile(const std::string& file, int index, int px) {
  auto key = std::make_tuple(file, index, px);
  auto& fonts = open().fonts;
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file.c_str(), px, index);
  if (f != nullptr) TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
  fonts[key] = f;
  return f;
}

}  // namespace

FaceFile fallbackFile(char32_t ch, bool bold) {
  auto key = std::make_pair(ch, bold);
  auto& fallbacks = open().fallbacks;
  if (auto it = fallbacks.find(key); it != fallbacks.end()) return it->second;
  FaceFile found;
  if (FcInit() == FcTrue) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, ch);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
      // The best match may still lack the character (it only came closest): take it only when it has it.
      FcCharSet* has = nullptr;
      FcChar8* path = nullptr;
      int index = 0;
      if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, ch) &&
          FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        found.file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
      }
      FcPatternDestroy(match);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
  }
  fallbacks[key] = found;
  return found;
}

char32_t nextChar(std::string_view s, std::size_t& at) {
  const auto b = static_cast<unsigned char>(s[at]);
  int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0 || at + static_cast<std::size_t>(more) >= s.size()) {
    ++at;
    return 0xFFFD;
  }
  char32_t ch = more == 0 ? b : b & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    const auto c = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    ch = (ch << 6) | (c & 0x3F);
  }
  at += static_cast<std::size_t>(more) + 1;
  return ch;
}

TTF_Font* openFont(const Font& font, int scale) {
  if (TTF_WasInit() == 0) return nullptr;
  std::string file = fontFile(font.face, font.bold);
  if (file.empty()) return nullptr;
  return openFile(file, 0, pixelSize(font.points) * std::max(1, scale));
}

std::vector<TextRun> textRuns(const Font& font, std::string_view utf8, int scale) {
  std::vector<TextRun> runs;
  TTF_Font* face = openFont(font, scale);
  if (face == nullptr) return runs;
  const int px = pixelSize(font.points) * std::max(1, scale);
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t from = at;
    const char32_t ch = nextChar(utf8, at);
    TTF_Font* f = face;
    if (ch > 0x7F && TTF_GlyphIsProvided32(face, ch) == 0) {
      const FaceFile other = fallbackFile(ch, font.bold);
      if (!other.file.empty()) {
        if (TTF_Font* o = openFile(other.file, other.index, px)) f = o;
      }
    }
    if (!runs.empty() && runs.back().font == f) {
      runs.back().text.append(utf8.substr(from, at - from));
    } else {
      runs.push_back({f, std::string(utf8.substr(from, at - from))});
    }
  }
  return runs;
}

SDL_Surface* renderWhite(const Font& font, std::string_view utf8, int scale) {
  TTF_Font* face = openFont(font, scale);
  if (face == nullptr || utf8.empty()) return nullptr;
  const std::vector<TextRun> runs = textRuns(font, utf8, scale);
  const SDL_Color white{255, 255, 255, 255};
  if (runs.size() == 1) return TTF_RenderUTF8_Blended(runs[0].font, runs[0].text.c_str(), white);
  // Pieces in other fonts stand on the face's baseline, in one line as tall as the face's.
  int width = 0;
  for (const TextRun& run : runs) {
    int w = 0, h = 0;
    TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
    width += w;
  }
  SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, TTF_FontHeight(face)), 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
  if (line == nullptr) return nullptr;
  SDL_FillRect(line, nullptr, SDL_MapRGBA(line->format, 255, 255, 255, 0));
  int x = 0;
  for (const TextRun& run : runs) {
    SDL_Surface* piece = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white);
    if (piece == nullptr) continue;
    SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
    SDL_Rect to{x, TTF_FontAscent(face) - TTF_FontAscent(run.font), piece->w, piece->h};
    SDL_BlitSurface(piece, nullptr, line, &to);
    x += piece->w;
    SDL_FreeSurface(piece);
  }
  return line;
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
  for (const TextRun& run : textRuns(font, utf8)) {
    int w = 0, h = 0;
    TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
    e.width += w;
  }
  e.height = TTF_FontHeight(f);
  return e;
}

int lineHeight(const Font& font) {
  TTF_Font* f = openFont(font);
  return f != nullptr ? TTF_FontHeight(f) : 0;
}

}  // namespace tresvin::toolkit::detail
