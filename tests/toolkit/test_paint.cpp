// What the window shows: pictures, clipping, stacking, labels, text box, snapshots, pictures from PNG.
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "headless.hpp"
#include "toolkit/detail/fonts.hpp"
#include "toolkit/sdl_canvas.hpp"

namespace {

using Paint = Headless;

// The bounding box of the pixels of one colour inside a rectangle; w = 0 when there are none.
SDL_Rect boxOf(const tk::Pixels& p, tk::Rgb c, SDL_Rect in) {
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int y = in.y; y < in.y + in.h; ++y) {
    for (int x = in.x; x < in.x + in.w; ++x) {
      if (p.at(x, y) == c) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(Paint, PicturesStackAndClip) {
  form->setPicture(solid(640, 480, tk::RGB(50, 60, 70)));
  tk::PictureBox panel(*form, 100, 100, 200, 100);
  panel.setBackColor(tk::RGB(255, 255, 255));
  panel.setPicture(solid(50, 50, tk::RGB(200, 0, 0)));  // smaller than the box: back colour around it
  tk::PictureBox child(panel, 180, 80, 40, 40);          // reaches out of its parent: clipped
  child.setPicture(solid(40, 40, tk::RGB(0, 0, 200)));
  tk::Image below(panel, 0, 0);  // an image lies under the picture boxes of its parent
  below.setPicture(solid(200, 100, tk::RGB(0, 200, 0)));
  tk::PictureBox hidden(*form, 0, 0, 50, 50);
  hidden.setVisible(false);
  app->processPending();
  tk::Pixels p = form->snapshot();
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  EXPECT_EQ(p.at(10, 10), tk::RGB(50, 60, 70));
  EXPECT_EQ(p.at(100, 100), tk::RGB(0, 200, 0));   // the image covers the box's own picture
  EXPECT_EQ(p.at(290, 190), tk::RGB(0, 0, 200));   // the child box
  EXPECT_EQ(p.at(305, 195), tk::RGB(50, 60, 70));  // the child's part outside the panel is not drawn
  below.setVisible(false);
  app->processPending();
  p = form->snapshot();
  EXPECT_EQ(p.at(100, 100), tk::RGB(200, 0, 0));
  EXPECT_EQ(p.at(149, 149), tk::RGB(200, 0, 0));
  EXPECT_EQ(p.at(150, 150), tk::RGB(255, 255, 255));
  panel.setVisible(false);
  app->processPending();
  EXPECT_EQ(form->snapshot().at(290, 190), tk::RGB(50, 60, 70));  // a hidden parent hides its children
}

// Long headless runs draw one explicit repaint in drawEvery; the frame at rest is always drawn.
class SampledRepaints : public Headless {
 public:
  SampledRepaints() { appDrawEvery = 3; }
};

TEST_F(SampledRepaints, OneRefreshInNIsDrawnAndTheFrameAtRestAlways) {
  tk::PictureBox box(*form, 10, 10, 20, 20);
  app->processPending();
  const tk::Rgb colours[] = {tk::RGB(200, 0, 0), tk::RGB(0, 200, 0), tk::RGB(0, 0, 200), tk::RGB(9, 9, 9)};
  std::vector<bool> drawn;
  for (const tk::Rgb c : colours) {
    box.setBackColor(c);
    box.refresh();
    drawn.push_back(form->snapshot().at(15, 15) == c);
  }
  EXPECT_EQ(drawn, (std::vector<bool>{false, false, true, false}));
  app->processPending();
  EXPECT_EQ(form->snapshot().at(15, 15), tk::RGB(9, 9, 9));
}

TEST_F(Paint, LabelsDrawTheirCaptionInTheirColour) {
  tk::PictureBox panel(*form, 0, 0, 640, 480);
  panel.setBackColor(tk::RGB(0, 0, 0));
  tk::Label left(panel, 10, 10, 200, 16);
  left.setFont({"Tahoma", 9.75, true});
  left.setForeColor(tk::RGB(255, 255, 200));
  left.setCaption("0012342");
  tk::Label centred(panel, 300, 10, 56, 16);
  centred.setFont({"Tahoma", 9.75, true});
  centred.setForeColor(tk::RGB(192, 0, 0));
  centred.setAlignment(tk::Align::Center);
  centred.setCaption("00123");
  tk::Label entry(panel, 96, 207, 0, 0);
  entry.setFont({"Courier New", 10.5, true});
  entry.setAutoSize(true);
  entry.setForeColor(tk::RGB(255, 0, 0));
  entry.setCaption("1.       Tom      0012345 2003-04-06");
  app->processPending();
  tk::Pixels p = form->snapshot();

  SDL_Rect l = boxOf(p, tk::RGB(255, 255, 200), {0, 0, 640, 100});
  EXPECT_GE(l.x, 10);
  EXPECT_LE(l.x, 12);
  EXPECT_GT(l.w, 40);
  EXPECT_LE(l.y + l.h, 26);

  SDL_Rect c = boxOf(p, tk::RGB(192, 0, 0), {0, 0, 640, 100});
  ASSERT_GT(c.w, 0);
  int leftGap = c.x - 300;
  int rightGap = 356 - (c.x + c.w);
  EXPECT_LE(std::abs(leftGap - rightGap), 3) << leftGap << " " << rightGap;

  // Auto-size: the caption's own extent; Courier New 10.5 pt is Liberation Mono at 14 pixels, 16 high.
  EXPECT_EQ(entry.height(), 16);
  EXPECT_EQ(entry.width(), tk::detail::measure(entry.font(), entry.caption()).width);
  SDL_Rect e = boxOf(p, tk::RGB(255, 0, 0), {0, 150, 640, 150});
  EXPECT_GE(e.x, 96);
  EXPECT_LE(e.x + e.w, 96 + entry.width());

  // A new colour is drawn at the next repaint, without any change of the text.
  entry.setForeColor(tk::RGB(0, 255, 0));
  app->processPending();
  EXPECT_EQ(boxOf(form->snapshot(), tk::RGB(255, 0, 0), {0, 150, 640, 150}).w, 0);
  EXPECT_GT(boxOf(form->snapshot(), tk::RGB(0, 255, 0), {0, 150, 640, 150}).w, 0);
}

TEST_F(Paint, CaptionWiderThanItsLabelIsDrawnNarrowerNotCut) {
  tk::PictureBox panel(*form, 0, 0, 640, 480);
  panel.setBackColor(tk::RGB(0, 0, 0));
  tk::Label best(panel, 555, 5, 56, 16);
  best.setFont({"Tahoma", 9.75, true});
  best.setForeColor(tk::RGB(255, 255, 255));
  best.setAlignment(tk::Align::Center);
  best.setCaption(".0018000.");  // the full stops show whether both ends are there
  ASSERT_GT(tk::detail::measure(best.font(), best.caption()).width, 56 + 10);
  app->processPending();
  tk::Pixels p = form->snapshot();
  // The ink in two columns at each end of the label: a full stop is a small dot low in the line; a cut caption
  // would show the tall strokes of a digit there, or nothing.
  auto inkRows = [&](int x0) {
    int top = 99;
    int bottom = -1;
    for (int y = 0; y < 30; ++y) {
      for (int x = x0; x < x0 + 2; ++x) {
        if (p.at(x, y).r > 100) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return bottom < 0 ? 0 : bottom - top + 1;
  };
  EXPECT_GE(inkRows(555), 1);
  EXPECT_LE(inkRows(555), 4);
  EXPECT_GE(inkRows(609), 1);
  EXPECT_LE(inkRows(609), 4);
  // Nothing outside the label.
  for (int y = 0; y < 30; ++y) {
    EXPECT_LT(p.at(554, y).r, 30);
    EXPECT_LT(p.at(611, y).r, 30);
  }
}

// Letters the face lacks come from an installed font that has them: two different CJK names draw different
// letters (a face without them would draw the same box for every one), as wide as the other font's letters,
// in labels and in the text box alike.
TEST_F(Paint, LettersOfOtherScriptsComeFromAFontThatHasThem) {
  const tk::Font mono{"Courier New", 10.5, true};
  for (const std::string_view letter : {"\u6f22", "\u3042", "\ud55c"}) {  // Han, hiragana, hangul
    std::size_t at = 0;
    const char32_t ch = tk::detail::nextChar(letter, at);
    EXPECT_FALSE(tk::detail::fallbackFile(ch, true).file.empty()) << letter;
    const auto runs = tk::detail::textRuns(mono, std::string("Li ") + std::string(letter) + "!");
    ASSERT_EQ(runs.size(), 3u) << letter;
    EXPECT_EQ(runs[0].text, "Li ");
    EXPECT_EQ(runs[1].text, letter);
    EXPECT_NE(runs[1].font, runs[0].font);
    EXPECT_EQ(runs[2].font, runs[0].font);
    // A CJK letter is about as wide as the type is high, wider than the boxes the face would draw.
    EXPECT_GE(tk::detail::measure(mono, letter).width, 12) << letter;
  }
  tk::PictureBox panel(*form, 0, 0, 640, 480);
  panel.setBackColor(tk::RGB(0, 0, 0));
  tk::Label a(panel, 10, 10, 200, 16), b(panel, 10, 40, 200, 16);
  tk::TextBox c(panel, 10, 70, 194, 29), d(panel, 10, 110, 194, 29);
  for (tk::Label* l : {&a, &b}) {
    l->setFont(mono);
    l->setForeColor(tk::RGB(255, 0, 0));
  }
  for (tk::TextBox* t : {&c, &d}) {
    t->setFont({"Arial", 18, false});
    t->setForeColor(tk::RGB(255, 128, 0));
    t->setBackColor(tk::RGB(0, 0, 0));
  }
  a.setCaption("\u6f22\u5b57");  // two names of two letters each
  b.setCaption("\u65e5\u672c");
  c.setText("\u6f22\u5b57");
  d.setText("\u65e5\u672c");
  app->processPending();
  const tk::Pixels p = form->snapshot();
  auto pixelsOf = [&](int top, int h, tk::Rgb colour) {
    std::vector<bool> on;
    for (int y = top; y < top + h; ++y)
      for (int x = 10; x < 210; ++x) on.push_back(p.at(x, y) == colour);
    return on;
  };
  EXPECT_NE(pixelsOf(10, 16, tk::RGB(255, 0, 0)), pixelsOf(40, 16, tk::RGB(255, 0, 0)));
  EXPECT_NE(pixelsOf(70, 29, tk::RGB(255, 128, 0)), pixelsOf(110, 29, tk::RGB(255, 128, 0)));
  EXPECT_GT(boxOf(p, tk::RGB(255, 128, 0), {10, 70, 194, 29}).w, 30);
}

TEST_F(Paint, TextBoxShowsItsTextAndCaret) {
  tk::TextBox text(*form, 81, 375, 194, 29);
  text.setFont({"Arial", 18, false});
  text.setForeColor(tk::RGB(255, 128, 0));
  text.setBackColor(tk::RGB(249, 249, 249));
  text.setText("Zoë");
  app->processPending();
  tk::Pixels p = form->snapshot();
  EXPECT_EQ(p.at(82, 376), tk::RGB(249, 249, 249));
  SDL_Rect t = boxOf(p, tk::RGB(255, 128, 0), {81, 375, 194, 29});
  EXPECT_GT(t.w, 20);
  text.setFocus();  // the caret: a one-pixel line after the text
  app->processPending();
  SDL_Rect withCaret = boxOf(form->snapshot(), tk::RGB(255, 128, 0), {81, 375, 194, 29});
  EXPECT_GT(withCaret.x + withCaret.w, t.x + t.w);
}

TEST_F(Paint, ScaledWindowKeepsLogicalPixelsAndCoordinates) {
  tk::PictureBox box(*form, 600, 440, 40, 40);
  box.setBackColor(tk::RGB(1, 2, 3));
  int x = -1;
  int y = -1;
  box.onMouseDown = [&](int, int, int px, int py) {
    x = px;
    y = py;
  };
  form->setScale(2);
  app->injectMouseDown(*form, 610, 450);
  app->injectMouseUp(*form, 610, 450);
  app->processPending();
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(form->sdlWindow(), &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  tk::Pixels p = form->snapshot();
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.at(639, 479), tk::RGB(1, 2, 3));
}

TEST_F(Paint, PicturesFromPngBytesAndFilesShareByIdentity) {
  tk::Picture original = rows(30, 20);
  std::string path = ::testing::TempDir() + "toolkit_rows.png";
  ASSERT_TRUE(original.pixels().savePng(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tk::Picture fromBytes = tk::Picture::fromPng(bytes);
  tk::Picture fromFile = tk::Picture::fromFile(path);
  std::remove(path.c_str());
  ASSERT_FALSE(fromBytes.empty());
  EXPECT_EQ(fromBytes.width(), 30);
  EXPECT_EQ(fromBytes.height(), 20);
  EXPECT_EQ(fromBytes.pixels().argb, original.pixels().argb);
  EXPECT_EQ(fromFile.pixels().argb, original.pixels().argb);
  // Identity, not pixels.
  EXPECT_NE(fromBytes, fromFile);
  tk::Picture copy = fromBytes;
  EXPECT_EQ(copy, fromBytes);
  tk::PictureBox box(*form, 0, 0, 30, 20);
  box.setPicture(copy);
  EXPECT_EQ(box.picture(), fromBytes);
  EXPECT_NE(box.picture(), fromFile);
  // Bad data gives no picture.
  std::vector<unsigned char> junk = {1, 2, 3, 4, 5};
  EXPECT_TRUE(tk::Picture::fromPng(junk).empty());
  EXPECT_TRUE(tk::Picture::fromPng({}).empty());
  EXPECT_TRUE(tk::Picture::fromFile("/nonexistent/x.png").empty());
  EXPECT_EQ(tk::Picture(), tk::Picture());
}

// A picture decoded when first used: its size is known at once, and it draws and reads as the same picture
// decoded at once. Pictures kept as PNG bytes let go of their decoded pixels once drawn, and read the same
// afterwards. Bytes with a PNG header of the right kind but a damaged body show nothing of that size.
TEST_F(Paint, PicturesFromPngWhenUsedDrawAsThoseDecodedAtOnce) {
  tk::Picture original = rows(30, 20);
  std::string path = ::testing::TempDir() + "toolkit_rows_later.png";
  ASSERT_TRUE(original.pixels().savePng(path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());

  tk::Picture later = tk::Picture::fromPngWhenUsed(bytes);
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later.width(), 30);
  EXPECT_EQ(later.height(), 20);
  EXPECT_FALSE(later.holdsPixels());
  const tk::Picture kept = tk::Picture::fromPngKept(bytes);
  EXPECT_TRUE(kept.holdsPixels());
  const tk::Picture plain = tk::Picture::fromPng(bytes);
  form->setBackColor(tk::RGB(9, 9, 9));
  tk::PictureBox now(*form, 0, 0, 30, 20);
  now.setPicture(plain);
  tk::PictureBox box(*form, 40, 0, 30, 20);
  box.setPicture(later);
  tk::PictureBox keptBox(*form, 80, 0, 30, 20);
  keptBox.setPicture(kept);
  tk::App::current().processPending();
  const tk::Pixels shown = form->snapshot();
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(shown.raw(40 + x, y), shown.raw(x, y)) << x << "," << y;
      ASSERT_EQ(shown.raw(80 + x, y), shown.raw(x, y)) << x << "," << y;
    }
  }
  EXPECT_FALSE(later.holdsPixels());
  EXPECT_FALSE(kept.holdsPixels());
  EXPECT_TRUE(plain.holdsPixels()) << "no bytes to decode it again from";
  EXPECT_EQ(later.pixels().argb, original.pixels().argb);
  EXPECT_EQ(kept.pixels().argb, original.pixels().argb);

  std::vector<unsigned char> damaged(bytes.begin(), bytes.begin() + 40);
  tk::Picture broken = tk::Picture::fromPngWhenUsed(damaged);
  ASSERT_FALSE(broken.empty());
  EXPECT_EQ(broken.width(), 30);
  const tk::Pixels nothing = broken.pixels();
  EXPECT_EQ(nothing.argb, std::vector<std::uint32_t>(30 * 20, 0u));
  const std::vector<unsigned char> junk = {1, 2, 3, 4, 5};
  EXPECT_TRUE(tk::Picture::fromPngWhenUsed(junk).empty());
  EXPECT_TRUE(tk::Picture::fromPngWhenUsed({}).empty());
}

TEST_F(Paint, BackdropCoversTheScreenInBlack) {
  tk::Window backdrop{tk::Window::Backdrop{}};
  tk::Size screen = tk::screenSize();
  EXPECT_EQ(backdrop.width(), screen.width);
  EXPECT_EQ(backdrop.height(), screen.height);
  backdrop.setVisible(true);
  app->processPending();
  tk::Pixels p = backdrop.snapshot();
  EXPECT_EQ(p.at(0, 0), tk::RGB(0, 0, 0));
  EXPECT_EQ(p.at(screen.width - 1, screen.height - 1), tk::RGB(0, 0, 0));
}

TEST_F(Paint, CustomDrawGetsItsPlaceEveryRepaint) {
  tk::CustomDraw video(*form, 100, 50, 64, 48);
  int draws = 0;
  tk::Rect where{};
  video.onDraw = [&](tk::Canvas& canvas) {
    ++draws;
    where = canvas.where();
    canvas.fill(canvas.where(), tk::RGB(9, 99, 199));
  };
  app->processPending();
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(where, (tk::Rect{100, 50, 64, 48}));
  EXPECT_EQ(form->snapshot().at(163, 97), tk::RGB(9, 99, 199));
  EXPECT_EQ(form->snapshot().at(164, 97), tk::RGB(224, 224, 224));
  EXPECT_NE(tk::sdlRenderer(video), nullptr);
  app->post([&] { video.invalidate(); });  // a new frame, announced from the decoder
  app->processPending();
  EXPECT_EQ(draws, 2);
}

TEST_F(Paint, ToolTipShowsWhenThePointerRests) {
  tk::PictureBox send(*form, 36, 208, 41, 14);
  send.setToolTip("Send the score to server.");
  const tk::Rgb tipBack = tk::RGB(255, 255, 225);
  auto tipShown = [&] { return boxOf(form->snapshot(), tipBack, {0, 0, 640, 480}).w > 0; };
  app->injectMouseMove(*form, 40, 210);
  app->runFor(300);
  EXPECT_FALSE(tipShown());
  app->runFor(400);
  EXPECT_TRUE(tipShown());
  app->injectMouseDown(*form, 40, 210);  // a press takes it away
  app->injectMouseUp(*form, 40, 210);
  app->processPending();
  EXPECT_FALSE(tipShown());
  app->injectMouseMove(*form, 300, 300);
  app->runFor(1000);
  EXPECT_FALSE(tipShown());  // nothing to say there
}

}  // namespace
