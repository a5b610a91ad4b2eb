// Font files through fontconfig, shared by the toolkit's text and the web view's pages (src/net includes this
// header of the toolkit's inner parts and no other): the stand-ins for the faces layouts and pages name, the
// lookup of a face's file, the fonts that have the characters a face lacks, and the cutting of a text into
// pieces by the font that draws them.
#pragma once

#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tresvin::toolkit::detail {

// The family that stands in here for a family a layout or a page names, lower case: Tahoma and Verdana ->
// DejaVu Sans, Arial and Helvetica -> Liberation Sans, Courier New -> Liberation Mono, Times New Roman ->
// Liberation Serif, and the generic CSS names by a concrete family. Other names come back lower case.
std::string standInFamily(std::string_view family);

struct FontQuery {
  std::string_view family;       // after standInFamily
  int weight = 400;              // CSS weight, 100..900
  bool italic = false;
  bool trueTypeOnly = false;     // only TrueType files
  bool familyMustMatch = false;  // else fontconfig's closest font, of whatever family
};
struct FontMatch {
  std::string file;           // empty when there is none
  bool boldFace = false;      // the file's own weight is at least semi-bold
  bool uprightFace = true;    // the file's own slant is roman
};
// The font file fontconfig picks for the query.
FontMatch matchFont(const FontQuery& query);

// An installed font that has the character, closest to the weight, as fontconfig finds it (cached); an
// empty file when no installed font has it.
struct FaceFile {
  std::string file;
  int index = 0;  // the face inside a font collection
};
FaceFile fallbackFile(char32_t ch, bool bold);
// The next code point of UTF-8 text from byte `at`, which moves past it (a broken byte gives U+FFFD).
char32_t nextChar(std::string_view s, std::size_t& at);

// A text cut into pieces by the font that draws them: `face` itself, and for each character it lacks an
// installed font that has it (fallbackFile, opened by `open`, which may give nullptr), so that names in other
// scripts show as letters, not boxes. A character no installed font has stays with the face.
struct TextRun {
  TTF_Font* font;
  std::string text;
};
std::vector<TextRun> splitByFont(TTF_Font* face, std::string_view utf8, bool bold,
                                 const std::function<TTF_Font*(const FaceFile&)>& open);

}  // namespace tresvin::toolkit::detail
