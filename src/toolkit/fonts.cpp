#include "toolkit/detail/fonts.hpp"

#include <SDL_ttf.h>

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
};

Open& open() {
  static Open o;
  return o;
}

}  // namespace

int pixelSize(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

std::string fontFile(std::string_view face, bool bold) {
  const std::string family = standInFamily(face);
  auto key = std::make_pair(family, bold);
  auto& files = open().files;
  if (auto it = files.find(key); it != files.end()) return it->second;
  std::string file = matchFont({.family = family, .weight = bold ? 700 : 400, .trueTypeOnly = true}).file;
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

TTF_Font* openFont(const Font& font, int scale) {
  if (TTF_WasInit() == 0) return nullptr;
  std::string file = fontFile(font.face, font.bold);
  if (file.empty()) return nullptr;
  return openFile(file, 0, pixelSize(font.points) * std::max(1, scale));
}

std::vector<TextRun> textRuns(const Font& font, std::string_view utf8, int scale) {
  TTF_Font* face = openFont(font, scale);
  if (face == nullptr) return {};
  const int px = pixelSize(font.points) * std::max(1, scale);
  return splitByFont(face, utf8, font.bold, [px](const FaceFile& other) { return openFile(other.file, other.index, px); });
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
