// The pure parts of the web view: picture headers, font families, markup depth, the notices' text.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "net/webview_container.hpp"
#include "net/webview_fonts.hpp"
#include "net/webview_markup.hpp"
#include "net/webview_style.hpp"

using namespace tresvin::net;

namespace {
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

std::string png(int w, int h) {
  return bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', (w >> 24) & 255,
                (w >> 16) & 255, (w >> 8) & 255, w & 255, (h >> 24) & 255, (h >> 16) & 255, (h >> 8) & 255, h & 255,
                8, 6, 0, 0, 0});
}

// A JPEG start: SOI, an APP0 segment of 16 bytes, then a baseline frame header.
std::string jpeg(int w, int h, int frameMarker = 0xC0) {
  std::string out = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16});
  out += std::string(14, 'j');
  out += bytes({0xFF, frameMarker, 0, 17, 8, h >> 8, h & 255, w >> 8, w & 255, 3});
  return out;
}
}  // namespace

TEST(PictureSize, ReadFromTheHeader) {
  struct Case {
    std::string data;
    std::optional<std::pair<int, int>> size;
  };
  const Case cases[] = {
      {png(30, 20), std::make_pair(30, 20)},
      {png(0, 20), std::nullopt},
      {png(1 << 21, 1), std::nullopt},
      {png(30, 20).substr(0, 23), std::nullopt},
      {"GIF89a" + bytes({0x2C, 0x01, 0x10, 0x00}), std::make_pair(300, 16)},
      {"GIF87a" + bytes({0, 0, 1, 0}), std::nullopt},
      {jpeg(640, 480), std::make_pair(640, 480)},
      {jpeg(640, 480, 0xC2), std::make_pair(640, 480)},
      {jpeg(640, 480).substr(0, 27), std::nullopt},
      {bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0}), std::nullopt},
      {bytes({0xFF, 0xD8, 0x00, 0x00}), std::nullopt},
      {"BM not supported", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureSize(c.data), c.size) << testing::PrintToString(c.data);
}

TEST(PictureSize, GarbageNeverReadsPastTheEnd) {
  // Run under AddressSanitizer this catches any read outside the bytes.
  std::mt19937 random(8);
  const std::string starts[] = {png(5, 5).substr(0, 16), "GIF89a", bytes({0xFF, 0xD8})};
  for (int i = 0; i < 3000; ++i) {
    std::string data = starts[i % 3];
    const int extra = static_cast<int>(random() % 40);
    for (int k = 0; k < extra; ++k) data += static_cast<char>(random() % 4 ? 0xFF : random());
    if (const auto size = pictureSize(data)) {
      EXPECT_GT(size->first, 0);
      EXPECT_GT(size->second, 0);
    }
  }
}

TEST(DecodePicture, RefusesWhatIsNoPictureOrTooLarge) {
  EXPECT_EQ(decodePicture("no picture"), nullptr);
  EXPECT_EQ(decodePicture(png(4000, 4000)), nullptr) << "16 million pixels announced";
  EXPECT_EQ(decodePicture(png(30, 20)), nullptr) << "a header alone is not a picture";
}

TEST(FontFamilies, WindowsNamesAndGenericsMapToOurFonts) {
  using V = std::vector<std::string>;
  EXPECT_EQ(fontFamilies("Tahoma"), (V{"dejavu sans"}));
  EXPECT_EQ(fontFamilies("Arial, Helvetica, sans-serif"), (V{"liberation sans", "dejavu sans"}));
  EXPECT_EQ(fontFamilies("'Courier New', monospace"), (V{"liberation mono", "dejavu sans"}));
  EXPECT_EQ(fontFamilies("\"Times New Roman\",serif"), (V{"liberation serif", "dejavu serif", "dejavu sans"}));
  EXPECT_EQ(fontFamilies("  Some Font ,, ''"), (V{"some font", "dejavu sans"}));
  EXPECT_EQ(fontFamilies(""), (V{"dejavu sans"}));
}

TEST(FindFontFile, TheShippedFontsWithTheirStyles) {
  const FontFile regular = findFontFile(fontFamilies("Tahoma"), 400, false);
  EXPECT_NE(regular.path.find("DejaVuSans.ttf"), std::string::npos) << regular.path;
  const FontFile bold = findFontFile(fontFamilies("Arial"), 700, false);
  EXPECT_NE(bold.path.find("LiberationSans-Bold"), std::string::npos) << bold.path;
  EXPECT_FALSE(bold.fakeBold);
  const FontFile mono = findFontFile(fontFamilies("Courier New"), 400, true);
  EXPECT_NE(mono.path.find("LiberationMono-Italic"), std::string::npos) << mono.path;
  const FontFile unknown = findFontFile(fontFamilies("No Such Family"), 400, false);
  EXPECT_NE(unknown.path.find("DejaVuSans"), std::string::npos) << "falls back to the default: " << unknown.path;
}

TEST(NestingDepth, CountsTheLevelsTheTagsOpen) {
  const std::pair<std::string, int> cases[] = {
      {"", 0},
      {"<html><body><p>a</p><p>b</body></html>", 0},
      {"<div><div><span>x</span></div></div>", 3},
      {"<DIV><Div></div></DIV><div></div>", 2},
      {"<table><tr><td><b>1</b><td>2<tr><td>3</table>", 2},
      {"<div><br><img src=a.png><hr/><span/></div>", 1},
      {"<div title=\"a > b <i>\"><i>x</i></div>", 2},
      {"<!-- <div><div><div> --><div></div>", 1},
      {"<script>if (a<b && c<d) { x = '<div><div>'; }</script><div></div>", 1},
      {"<style>a<b{}</STYLE><div>", 1},
      {"</div></div><div>", 1},
      {"a < b and c<3 <", 0},
      {"<div title='never closed", 0},
  };
  for (const auto& [html, depth] : cases) EXPECT_EQ(nestingDepth(html), depth) << html;
  std::string formatting;
  for (int i = 0; i < 10000; ++i) formatting += "<b>";
  EXPECT_EQ(nestingDepth(formatting), 10000);
}

TEST(NoticePage, NamesOnlyAPlainHost) {
  const std::string failed = noticePage(Notice::Unreachable, "scores.example.org:8765");
  EXPECT_NE(failed.find("cannot be reached"), std::string::npos);
  EXPECT_NE(failed.find(">scores.example.org:8765<"), std::string::npos);
  EXPECT_NE(noticePage(Notice::Loading, "[::1]:8765").find(">[::1]:8765<"), std::string::npos);
  const std::string odd = noticePage(Notice::Loading, "<b>evil</b>");
  EXPECT_NE(odd.find("Loading"), std::string::npos);
  EXPECT_EQ(odd.find("evil"), std::string::npos);
}
