#include "net/webview_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "net/webview_url.hpp"
#include "toolkit/detail/fonts.hpp"

namespace tresvin::net {

namespace {
constexpr std::string_view kDefaultFamily = "dejavu sans";

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string_view standIn(std::string_view family) {
  struct Pair {
    std::string_view asked, used;
  };
  static constexpr Pair kStandIns[] = {
      {"tahoma", "dejavu sans"},         {"verdana", "dejavu sans"},          {"sans-serif", "dejavu sans"},
      {"arial", "liberation sans"},       {"helvetica", "liberation sans"},     {"courier new", "liberation mono"},
      {"courier", "liberation mono"},     {"monospace", "liberation mono"},     {"times new roman", "liberation serif"},
      {"times", "liberation serif"},      {"serif", "dejavu serif"},           {"system-ui", "dejavu sans"},
  };
  for (const Pair& p : kStandIns)
    if (p.asked == family) return p.used;
  return family;
}

bool familyMatches(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (lowerAscii(reinterpret_cast<const char*>(name)) == family) return true;
  return false;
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
    std::string family(standIn(lowerAscii(item)));
    if (std::find(out.begin(), out.end(), family) == out.end()) out.push_back(std::move(family));
  }
  if (std::find(out.begin(), out.end(), kDefaultFamily) == out.end()) out.emplace_back(kDefaultFamily);
  return out;
}

FontFile findFontFile(const std::vector<std::string>& families, int weight, bool italic) {
  FontFile found;
  if (!FcInit()) return found;
  for (std::size_t i = 0; i < families.size() && found.path.empty(); ++i) {
    const bool last = i + 1 == families.size();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(families[i].c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 100, 900)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* font = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* file = nullptr;
      // fontconfig always offers something; a family the page named must really be there, except for the
      // default at the end of the list, which takes whatever is closest.
      if ((last || familyMatches(font, families[i])) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        found.path = reinterpret_cast<const char*>(file);
        int fcWeight = FC_WEIGHT_REGULAR, fcSlant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &fcWeight);
        FcPatternGetInteger(font, FC_SLANT, 0, &fcSlant);
        found.fakeBold = weight >= 600 && fcWeight < FC_WEIGHT_DEMIBOLD;
        found.fakeItalic = italic && fcSlant == FC_SLANT_ROMAN;
      }
      FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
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
  std::vector<Piece> out;
  pixels = std::clamp(pixels, 1, 512);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t from = at;
    const char32_t ch = toolkit::detail::nextChar(text, at);
    TTF_Font* font = face;
    if (ch > 0x7F && TTF_GlyphIsProvided32(face, ch) == 0) {
      const toolkit::detail::FaceFile other = toolkit::detail::fallbackFile(ch, weight >= 600);
      if (!other.file.empty()) {
        const auto key = std::make_tuple(other.file, other.index, pixels, ttfStyle);
        auto it = fallbacks_.find(key);
        if (it == fallbacks_.end()) {
          TTF_Font* opened = TTF_OpenFontIndex(other.file.c_str(), pixels, other.index);
          if (opened) TTF_SetFontStyle(opened, ttfStyle);
          it = fallbacks_.emplace(key, opened).first;
        }
        if (it->second) font = it->second;
      }
    }
    if (!out.empty() && out.back().font == font) {
      out.back().text.append(text.substr(from, at - from));
    } else {
      out.push_back({font, std::string(text.substr(from, at - from))});
    }
  }
  return out;
}

}  // namespace tresvin::net
