#include "toolkit/detail/font_files.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <utility>

namespace tresvin::toolkit::detail {

namespace {

std::string lowerAscii(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool familyMatches(FcPattern* font, std::string_view family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (lowerAscii(reinterpret_cast<const char*>(name)) == family) return true;
  }
  return false;
}

}  // namespace

std::string standInFamily(std::string_view family) {
  std::string lower = lowerAscii(family);
  struct Pair {
    std::string_view asked, used;
  };
  static constexpr Pair kStandIns[] = {
      {"tahoma", "dejavu sans"},         {"verdana", "dejavu sans"},          {"sans-serif", "dejavu sans"},
      {"arial", "liberation sans"},       {"helvetica", "liberation sans"},     {"courier new", "liberation mono"},
      {"courier", "liberation mono"},     {"monospace", "liberation mono"},     {"times new roman", "liberation serif"},
      {"times", "liberation serif"},      {"serif", "dejavu serif"},           {"system-ui", "dejavu sans"},
  };
  for (const Pair& p : kStandIns) {
    if (p.asked == lower) return std::string(p.used);
  }
  return lower;
}

FontMatch matchFont(const FontQuery& query) {
  FontMatch found;
  if (FcInit() != FcTrue) return found;
  const std::string family(query.family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(query.weight, 100, 900)));
  FcPatternAddInteger(pattern, FC_SLANT, query.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (query.trueTypeOnly) FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* font = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    // fontconfig always offers something; where the family matters it must really be there.
    if ((!query.familyMustMatch || familyMatches(font, family)) &&
        FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
      found.file = reinterpret_cast<const char*>(file);
      int fcWeight = FC_WEIGHT_REGULAR, fcSlant = FC_SLANT_ROMAN;
      FcPatternGetInteger(font, FC_WEIGHT, 0, &fcWeight);
      FcPatternGetInteger(font, FC_SLANT, 0, &fcSlant);
      found.boldFace = fcWeight >= FC_WEIGHT_DEMIBOLD;
      found.uprightFace = fcSlant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(font);
  }
  FcPatternDestroy(pattern);
  return found;
}

FaceFile fallbackFile(char32_t ch, bool bold) {
  auto key = std::make_pair(ch, bold);
  static std::map<std::pair<char32_t, bool>, FaceFile> fallbacks;  // by character and weight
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

std::vector<TextRun> splitByFont(TTF_Font* face, std::string_view utf8, bool bold,
                                 const std::function<TTF_Font*(const FaceFile&)>& open) {
  std::vector<TextRun> runs;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t from = at;
    const char32_t ch = nextChar(utf8, at);
    TTF_Font* f = face;
    if (ch > 0x7F && TTF_GlyphIsProvided32(face, ch) == 0) {
      const FaceFile other = fallbackFile(ch, bold);
      if (!other.file.empty()) {
        if (TTF_Font* o = open(other)) f = o;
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

}  // namespace tresvin::toolkit::detail
