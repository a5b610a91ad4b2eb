// The embedded pictures: every name the game uses exists with its exact size, decodes, and lies seamlessly over
// the picture beneath it; the faces differ by more than colour; the labels read well on their backgrounds.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "assets/embedded.hpp"

namespace {

using tresvin::assets::picture;

struct Expected {
  std::string name;
  int w, h;
};

// Every picture the game names, with its size: the contract with the game's layout.
std::vector<Expected> expected_pictures() {
  std::vector<Expected> e = {{"title", 640, 480}, {"banner/0", 548, 120}, {"banner/1", 548, 120}, {"screen", 640, 480}};
  for (int k = 0; k < 3; ++k) {
    e.push_back({"start/" + std::to_string(k) + "/normal", 349, 44});
    e.push_back({"start/" + std::to_string(k) + "/lit", 349, 44});
  }
  for (const char* p : {"quit", "new-game", "ranking", "about", "congratulation", "you-win", "ready", "game-over"})
    e.push_back({std::string("panel/") + p, 452, 437});
  for (int k = 0; k <= 6; ++k) e.push_back({"cell/" + std::to_string(k), 25, 25});
  for (int k = 1; k <= 5; ++k) {
    e.push_back({"cell-hover/" + std::to_string(k), 25, 25});
    e.push_back({"cell-pop/" + std::to_string(k), 25, 25});
  }
  e.insert(e.end(), {{"big-face/1", 40, 33}, {"big-face/2", 40, 33}, {"big-face/3", 39, 33}, {"big-face/4", 39, 37},
                     {"big-face/5", 41, 42}});
  const int sizes[14][2] = {{113, 18}, {113, 18}, {90, 14},  {90, 14},   {90, 14},   {90, 14},  {89, 52},
                            {63, 42},  {63, 42},  {89, 52}, {113, 18}, {113, 18}, {207, 16}, {21, 21}};
  for (int i = 0; i < 14; ++i)
    for (const char* look : {"idle", "hover", "pressed"})
      e.push_back({"button/" + std::to_string(i) + "/" + look, sizes[i][0], sizes[i][1]});
  for (const char* s : {"switch/0/on", "switch/0/off", "switch/1/on", "switch/1/off"}) e.push_back({s, 88, 11});
  e.insert(e.end(), {{"ok/released", 40, 40}, {"ok/pressed", 40, 40}, {"send/released", 41, 14},
                     {"send/pressed", 41, 14}, {"cursor", 32, 32}});
  for (int n : {16, 24, 32, 48, 64, 128, 256}) e.push_back({"icon/" + std::to_string(n), n, n});
  return e;
}

struct Image {
  int w = 0, h = 0;
  bool alpha = false;
  std::vector<std::uint32_t> px;  // ARGB, premultiplied as Cairo keeps it
  std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
};

struct Reader {
  std::span<const unsigned char> bytes;
  std::size_t at = 0;
};

cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(r->bytes.begin() + static_cast<long>(r->at), length, data);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

Image decode(const std::string& name) {
  Reader reader{picture(name)};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_png, &reader);
  Image img;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    img.w = cairo_image_surface_get_width(s);
    img.h = cairo_image_surface_get_height(s);
    img.alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        img.px.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] | (img.alpha ? 0 : 0xFF000000u));
  }
  cairo_surface_destroy(s);
  return img;
}

TEST(Pictures, EveryNamedPictureHasItsExactSizeAndDecodes) {
  for (const Expected& e : expected_pictures()) {
    SCOPED_TRACE(e.name);
    ASSERT_FALSE(picture(e.name).empty());
    const Image img = decode(e.name);
    EXPECT_EQ(img.w, e.w);
    EXPECT_EQ(img.h, e.h);
    const bool needs_alpha = e.name == "cursor" || e.name.starts_with("icon/");
    EXPECT_EQ(img.alpha, needs_alpha);
  }
}

TEST(Pictures, TheListHoldsExactlyTheNamedPictures) {
  std::set<std::string> want, have;
  for (const Expected& e : expected_pictures()) want.insert(e.name);
  for (std::string_view n : tresvin::assets::picture_names()) have.insert(std::string(n));
  EXPECT_EQ(have, want);
  EXPECT_EQ(tresvin::assets::picture_names().size(), want.size());  // no name twice
}

TEST(Pictures, UnknownNamesGiveNothing) {
  for (const char* n : {"", "cell/7", "Cell/1", "title ", "button/14/idle", "cell"}) EXPECT_TRUE(picture(n).empty()) << n;
}

// Pictures that lie over another picture carry exactly the pixels beneath them where the idle state is drawn into
// that picture, so nothing flickers when the element appears.
TEST(Pictures, OverlaidPicturesMatchThePictureBeneath) {
  struct Case {
    const char* over;
    const char* under;
    int x, y;
  };
  const Case cases[] = {
      {"start/0/normal", "title", 164, 311},    {"start/1/normal", "title", 164, 360},
      {"start/2/normal", "title", 164, 410},    {"button/0/idle", "screen", 508, 380},
      {"button/2/idle", "screen", 514, 78},     {"button/5/idle", "screen", 514, 134},
      {"button/11/idle", "screen", 508, 421},   {"button/13/idle", "screen", 616, 3},
      {"switch/0/on", "screen", 516, 445},      {"switch/1/on", "screen", 516, 457},
      {"button/6/idle", "panel/quit", 47, 314}, {"button/7/idle", "panel/quit", 228, 340},
      {"button/9/idle", "panel/new-game", 47, 314}, {"button/8/idle", "panel/new-game", 228, 340},
      {"button/12/idle", "panel/ranking", 218, 137},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    const Image over = decode(c.over), under = decode(c.under);
    int differing = 0;
    for (int y = 0; y < over.h; ++y)
      for (int x = 0; x < over.w; ++x) differing += over.at(x, y) != under.at(c.x + x, c.y + y);
    EXPECT_EQ(differing, 0);
  }
}

// The corners of pictures that lie over a background show that background, not a flat colour.
TEST(Pictures, CornersOfOverlaidPicturesShowTheirBackground) {
  struct Case {
    const char* over;
    const char* under;
    int x, y;
  };
  const Case cases[] = {{"start/0/lit", "title", 164, 311},     {"banner/1", "title", 47, 180},
                        {"button/3/hover", "screen", 514, 96},  {"switch/1/off", "screen", 516, 457},
                        {"big-face/4", "screen", 487, 280},     {"button/6/hover", "panel/quit", 47, 314},
                        {"ok/pressed", "panel/congratulation", 287, 369}, {"send/released", "panel/ranking", 36, 208}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    const Image over = decode(c.over), under = decode(c.under);
    EXPECT_EQ(over.at(0, 0), under.at(c.x, c.y));
    EXPECT_EQ(over.at(over.w - 1, over.h - 1), under.at(c.x + over.w - 1, c.y + over.h - 1));
  }
}

// The yes and no badges of the two questions: at rest as clear as under the pointer (not washed out), and of
// one size on one line, so that neither answer looks bigger, lower or disabled. The badge is the part outlined
// in dark ink.
TEST(Pictures, AnswerBadgesAreAlikeAndClearAtRest) {
  struct Badge {
    int left, top, right, bottom;  // on the panel
    double saturation;             // mean (max - min) / max inside
  };
  auto badge = [](const std::string& name, int x0, int y0) {
    const Image img = decode(name);
    Badge b{INT32_MAX, INT32_MAX, -1, -1, 0};
    auto channel = [](std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        const std::uint32_t p = img.at(x, y);
        if (channel(p, 16) + channel(p, 8) + channel(p, 0) < 3 * 90) {
          b.left = std::min(b.left, x0 + x);
          b.top = std::min(b.top, y0 + y);
          b.right = std::max(b.right, x0 + x);
          b.bottom = std::max(b.bottom, y0 + y);
        }
      }
    if (b.right < 0) return b;
    int n = 0;
    for (int y = b.top - y0 + 3; y <= b.bottom - y0 - 3; ++y)
      for (int x = b.left - x0 + 3; x <= b.right - x0 - 3; ++x) {
        const std::uint32_t p = img.at(x, y);
        const int hi = std::max({channel(p, 16), channel(p, 8), channel(p, 0)});
        const int lo = std::min({channel(p, 16), channel(p, 8), channel(p, 0)});
        b.saturation += hi > 0 ? static_cast<double>(hi - lo) / hi : 0;
        ++n;
      }
    b.saturation /= std::max(n, 1);
    return b;
  };
  struct Place {
    int index, x, y;
  };
  const Place places[] = {{6, 47, 314}, {7, 228, 340}, {9, 47, 314}, {8, 228, 340}};
  std::vector<Badge> idle;
  for (const Place& p : places) {
    SCOPED_TRACE(p.index);
    const std::string name = "button/" + std::to_string(p.index) + "/";
    const Badge rest = badge(name + "idle", p.x, p.y), lit = badge(name + "hover", p.x, p.y);
    ASSERT_GE(rest.right, 0) << "no outlined badge at rest";
    EXPECT_GT(rest.saturation, 0.4);
    EXPECT_GT(rest.saturation, 0.8 * lit.saturation);
    EXPECT_EQ(rest.top, lit.top);
    EXPECT_EQ(rest.bottom, lit.bottom);
    idle.push_back(rest);
  }
  for (const Badge& b : idle) {
    EXPECT_EQ(b.top, idle[0].top);
    EXPECT_EQ(b.bottom, idle[0].bottom);
    EXPECT_EQ(b.right - b.left, idle[0].right - idle[0].left);
  }
}

// "Click NEW GAME ..." on the Ready and Game Over panels names the button in words: no button face around them
// (which would invite a click on a picture that takes none). Just above and below the line of words the panel
// is its plain background, as far left and right as the line goes.
TEST(Pictures, TheNewGameHintIsWordsNotAButton) {
  struct Case {
    const char* panel;
    int above, below;
  };
  for (const Case& c : {Case{"panel/ready", 316, 339}, Case{"panel/game-over", 328, 351}}) {
    SCOPED_TRACE(c.panel);
    const Image img = decode(c.panel);
    for (int y : {c.above, c.below}) {
      const std::uint32_t plain = img.at(120, y);
      int odd = 0;
      for (int x = 120; x < 332; ++x) {
        const std::uint32_t p = img.at(x, y);
        for (int shift : {16, 8, 0}) odd += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((plain >> shift) & 0xFF)) > 6;
      }
      EXPECT_EQ(odd, 0) << "row " << y;
    }
  }
}

double luminance(std::uint32_t argb) {
  auto lin = [](double c) {
    c /= 255;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin((argb >> 16) & 0xFF) + 0.7152 * lin((argb >> 8) & 0xFF) + 0.0722 * lin(argb & 0xFF);
}

double contrast(std::uint32_t a, double text_luminance) {
  const double l1 = luminance(a), hi = std::max(l1, text_luminance), lo = std::min(l1, text_luminance);
  return (hi + 0.05) / (lo + 0.05);
}

// Without colour the four faces still differ: their grey-level pictures are far apart.
TEST(Pictures, FacesDifferWithoutColour) {
  std::vector<std::vector<double>> grey;
  for (int k = 1; k <= 4; ++k) {
    const Image img = decode("cell/" + std::to_string(k));
    std::vector<double> g;
    double mean = 0;
    for (std::uint32_t p : img.px) g.push_back(255 * std::sqrt(luminance(p))), mean += g.back();
    mean /= static_cast<double>(g.size());
    for (double& v : g) v -= mean;  // compare shapes, not overall brightness
    grey.push_back(g);
  }
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      double diff = 0;
      for (std::size_t i = 0; i < grey[static_cast<std::size_t>(a)].size(); ++i)
        diff += std::fabs(grey[static_cast<std::size_t>(a)][i] - grey[static_cast<std::size_t>(b)][i]);
      diff /= static_cast<double>(grey[0].size());
      EXPECT_GT(diff, 6.0) << "kinds " << a + 1 << " and " << b + 1;
    }
  }
}

// The game's own labels keep their text colours; the pictures under them must let those colours read.
TEST(Pictures, LabelColoursReadOnTheirBackgrounds) {
  struct Case {
    const char* what;
    int x, y;        // centre of the label's box on the game screen
    unsigned text;   // the label's text colour
  };
  const Case cases[] = {
      {"Label3 best score", 555 + 28, 5 + 8, 0xC00000},   {"Label1 score", 564 + 28, 164 + 8, 0xFFFFC8},
      {"Label2(0) kind 1", 536 + 20, 200 + 8, 0xFF0000},  {"Label2(1) kind 2", 536 + 20, 230 + 8, 0xFFFFC0},
      {"Label2(2) kind 3", 536 + 20, 320 + 8, 0x804000},  {"Label2(3) kind 4", 536 + 20, 290 + 8, 0x008080},
      {"Label2(4) bomb", 536 + 20, 260 + 8, 0xE0E0E0},
  };
  const Image screen = decode("screen");
  for (const Case& c : cases) {
    EXPECT_GE(contrast(screen.at(c.x, c.y), luminance(c.text)), 3.0) << c.what;
  }
  // Ranking rows, red on the light field.
  const Image ranking = decode("panel/ranking");
  for (int k = 0; k < 8; ++k) EXPECT_GE(contrast(ranking.at(200, 207 + 24 * k + 8), luminance(0xF00000)), 3.0) << k;
}

TEST(Pictures, CursorIsTwoColoursWithItsTipAtTheHotSpot) {
  const Image c = decode("cursor");
  std::set<std::uint32_t> colours(c.px.begin(), c.px.end());
  EXPECT_EQ(colours, (std::set<std::uint32_t>{0x00000000u, 0xFF000000u, 0xFFFFFFFFu}));
  // The fingertip is the first drawn pixel of the top row.
  int first = -1;
  for (int x = 0; x < c.w && first < 0; ++x)
    if (c.at(x, 0) >> 24) first = x;
  EXPECT_EQ(tresvin::assets::cursor_hot_y, 0);
  EXPECT_EQ(first, tresvin::assets::cursor_hot_x);
}

}  // namespace
