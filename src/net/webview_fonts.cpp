#include "net/webview_fonts.hpp"

#include <algorithm>
#include <cctype>

#include "toolkit/detail/font_files.hpp"

namespace tresvin::net {

namespace {
constexpr std::string_view kDefaultFamily = "dejavu sans";

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::string> fontFamilies(std::string_view cssList) {
  std::vector<std::string> out;
  while (!cssList.empty()) {
    const std::size_t comma = std::min(cssList.find(','), cssList.size());
    std::string_view item = trim(cssList.substr(0, comma));
    cssList.remove_prefix(std::min(comma + 1, cssList.size()));
    if (item.size() >= 2 && (item.front() == '"' || item.front() == '\'') && item.back() == item.front())
      item = trim(item.substr(1, item.size() - 2));
    if (item.empty()) continue;
    std::string family = toolkit::detail::standInFamily(item);
    if (std::find(out.begin(), out.end(), family) == out.end()) out.push_back(std::move(family));
  }
  if (std::find(out.begin(), out.end(), kDefaultFamily) == out.end()) out.emplace_back(kDefaultFamily);
  return out;
}

FontFile findFontFile(const std::vector<std::string>& families, int weight, bool italic) {
  FontFile found;
  for (std::size_t i = 0; i < families.size() && found.path.empty(); ++i) {
    // fontconfig always offers something; a family the page named must really be there, except for the
    // default at the end of the list, which takes whatever is closest.
    const toolkit::detail::FontMatch match = toolkit::detail::matchFont(
        {.family = families[i], .weight = weight, .italic = italic, .familyMustMatch = i + 1 != families.size()});
    found.path = match.file;
    found.fakeBold = !match.file.empty() && weight >= 600 && !match.boldFace;
    found.fakeItalic = !match.file.empty() && italic && match.uprightFace;
  }
  return found;
}

FontCache::FontCache() { ttfReady_ = TTF_Init() == 0; }

FontCache::~FontCache() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  for (auto& [key, font] : fallbacks_)
    if (font) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontCache::open(std::string_view cssFamilies, int pixels, int weight, bool italic, int ttfStyle) {
  if (!ttfReady_) return nullptr;
  const auto fileKey = std::make_tuple(std::string(cssFamilies), weight, italic);
  auto file = files_.find(fileKey);
  if (file == files_.end()) file = files_.emplace(fileKey, findFontFile(fontFamilies(cssFamilies), weight, italic)).first;
  if (file->second.path.empty()) return nullptr;
  if (file->second.fakeBold) ttfStyle |= TTF_STYLE_BOLD;
  if (file->second.fakeItalic) ttfStyle |= TTF_STYLE_ITALIC;
  pixels = std::clamp(pixels, 1, 512);
  const auto fontKey = std::make_tuple(file->second.path, pixels, ttfStyle);
  if (auto it = fonts_.find(fontKey); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(file->second.path.c_str(), pixels);
  if (font) TTF_SetFontStyle(font, ttfStyle);
  fonts_.emplace(fontKey, font);  // a failure is remembered too, so it is not retried on every word
  return font;
}

std::vector<FontCache::Piece> FontCache::pieces(TTF_Font* face, std::string_view text, int pixels, int weight,
                                                int ttfStyle) {
  pixels = std::clamp(pixels, 1, 512);
  return toolkit::detail::splitByFont(face, text, weight >= 600, [&](const toolkit::detail::FaceFile& other) {
    const auto key = std::make_tuple(other.file, other.index, pixels, ttfStyle);
    auto it = fallbacks_.find(key);
    if (it == fallbacks_.end()) {
      TTF_Font* opened = TTF_OpenFontIndex(other.file.c_str(), pixels, other.index);
      if (opened) TTF_SetFontStyle(opened, ttfStyle);
      it = fallbacks_.emplace(key, opened).first;
    }
    return it->second;
  });
}

}  // namespace tresvin::net
