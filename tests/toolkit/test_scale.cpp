// A window drawn at a whole-number scale: pictures enlarged by whole pixels, text drawn at the larger size,
// mouse positions back in logical pixels, the window's size and the backdrop's cover.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "toolkit/toolkit.hpp"
#include "headless.hpp"

namespace {

class Scaled : public Headless {
 protected:
  Scaled() { appScale = 3; }
  // A picture in which neighbouring pixels differ.
  static tk::Picture pattern(int w, int h) {
    tk::Pixels p{w, h, {}};
    p.argb.resize(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        p.argb[static_cast<std::size_t>(y * w + x)] =
            0xFF000000u | static_cast<unsigned>((x * 37) & 0xff) << 16 | static_cast<unsigned>((y * 53) & 0xff) << 8 |
            static_cast<unsigned>(((x + y) % 2) * 255);
      }
    }
    return tk::Picture::fromPixels(p);
  }
  void pushMouse(Uint32 type, int screenX, int screenY) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = form->id();
      e.motion.x = screenX;
      e.motion.y = screenY;
    } else {
      e.button.windowID = form->id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = screenX;
      e.button.y = screenY;
    }
    SDL_PushEvent(&e);
    app->processPending();
  }
};

TEST_F(Scaled, TheWindowIsScaleTimesLargerAndTheBackdropCoversTheScreen) {
  EXPECT_EQ(form->scale(), 3);
  EXPECT_EQ(form->width(), 640);  // handlers keep the logical size
  int w = 0, h = 0;
  SDL_GetWindowSize(form->sdlWindow(), &w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1440);
  const tk::Pixels screen = form->screenSnapshot();
  EXPECT_EQ(screen.width, 1920);
  EXPECT_EQ(screen.height, 1440);
  EXPECT_EQ(form->snapshot().width, 640);

  tk::Window backdrop{tk::Window::Backdrop{}};
  SDL_Rect bounds{};
  SDL_GetDisplayBounds(0, &bounds);
  SDL_GetWindowSize(backdrop.sdlWindow(), &w, &h);
  EXPECT_EQ(w, bounds.w);
  EXPECT_EQ(h, bounds.h);
  EXPECT_EQ(backdrop.width(), (bounds.w + 2) / 3);  // rounded up: no strip of the screen is left uncovered
  EXPECT_EQ(backdrop.height(), (bounds.h + 2) / 3);
  EXPECT_GE(backdrop.width() * 3, bounds.w);
}

TEST_F(Scaled, PicturesAreEnlargedByWholePixelsWithTheSameColours) {
  const tk::Picture picture = pattern(40, 30);
  tk::PictureBox box(*form, 100, 50, 40, 30);
  box.setPicture(picture);
  app->processPending();
  const tk::Pixels source = picture.pixels();
  const tk::Pixels screen = form->screenSnapshot();
  const tk::Pixels logical = form->snapshot();
  int checked = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const tk::Rgb want = source.at(x, y);
      ASSERT_EQ(logical.at(100 + x, 50 + y), want) << x << "," << y;
      for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
          ASSERT_EQ(screen.at(3 * (100 + x) + dx, 3 * (50 + y) + dy), want) << x << "," << y;
          ++checked;
        }
      }
    }
  }
  EXPECT_EQ(checked, 40 * 30 * 9);
  // Scale 1 shows the same logical pixels.
  form->setScale(1);
  app->processPending();
  EXPECT_EQ(form->screenSnapshot().width, 640);
  const tk::Pixels one = form->snapshot();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(one.at(100 + x, 50 + y), source.at(x, y));
}

// The box around the pixels that differ from the background.
SDL_Rect inkBox(const tk::Pixels& p, tk::Rgb background) {
  int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.at(x, y) == background) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(Scaled, TextIsDrawnAtTheLargerSizeNotEnlarged) {
  tk::PictureBox panel(*form, 0, 0, 640, 480);
  panel.setBackColor(tk::RGB(0, 0, 0));
  tk::Label label(panel, 20, 20, 300, 20);
  label.setFont({"Tahoma", 9.75, true});
  label.setForeColor(tk::RGB(255, 255, 255));
  label.setCaption("Sharp 0123456");
  // The label is clipped by a box in front of its right part, at the larger size too.
  tk::PictureBox cover(panel, 80, 10, 300, 40);
  cover.setBackColor(tk::RGB(0, 0, 200));
  app->processPending();
  tk::Pixels screen = form->screenSnapshot();
  // Some 3 x 3 blocks of the text are not of one colour: the letters have detail finer than a logical pixel.
  int mixed = 0;
  for (int y = 20; y < 40; ++y) {
    for (int x = 20; x < 80; ++x) {
      const tk::Rgb first = screen.at(3 * x, 3 * y);
      bool same = true;
      for (int k = 1; k < 9; ++k) same = same && screen.at(3 * x + k % 3, 3 * y + k / 3) == first;
      mixed += same ? 0 : 1;
    }
  }
  EXPECT_GT(mixed, 20);
  EXPECT_EQ(screen.at(3 * 80, 3 * 25), tk::RGB(0, 0, 200));
  EXPECT_EQ(screen.at(3 * 80 - 1, 3 * 12), tk::RGB(0, 0, 0));

  // Drawn at scale 1 the ink of the same text is about a third as wide and high.
  cover.setVisible(false);
  app->processPending();
  const SDL_Rect big = inkBox(form->screenSnapshot(), tk::RGB(0, 0, 0));
  form->setScale(1);
  app->processPending();
  const SDL_Rect small = inkBox(form->screenSnapshot(), tk::RGB(0, 0, 0));
  ASSERT_GT(small.w, 0);
  EXPECT_NEAR(big.w, 3 * small.w, 9);
  EXPECT_NEAR(big.h, 3 * small.h, 6);
  EXPECT_NEAR(big.x, 3 * small.x, 4);
}

TEST_F(Scaled, MousePositionsMapBackToLogicalPixels) {
  tk::PictureBox box(*form, 100, 50, 30, 20);
  int downX = -1, downY = -1, moveX = -1, moveY = -1, clicks = 0;
  box.onMouseDown = [&](int, int, int x, int y) {
    downX = x;
    downY = y;
  };
  box.onMouseMove = [&](int, int, int x, int y) {
    moveX = x;
    moveY = y;
  };
  box.onClick = [&] { ++clicks; };
  app->processPending();
  // Every screen pixel of a logical pixel is that logical pixel.
  pushMouse(SDL_MOUSEMOTION, 300, 150);
  EXPECT_EQ(moveX, 0);
  EXPECT_EQ(moveY, 0);
  pushMouse(SDL_MOUSEMOTION, 3 * 129 + 2, 3 * 69 + 2);
  EXPECT_EQ(moveX, 29);
  EXPECT_EQ(moveY, 19);
  pushMouse(SDL_MOUSEBUTTONDOWN, 3 * 115 + 1, 3 * 60 + 2);
  pushMouse(SDL_MOUSEBUTTONUP, 3 * 115 + 1, 3 * 60 + 2);
  EXPECT_EQ(downX, 15);
  EXPECT_EQ(downY, 10);
  EXPECT_EQ(clicks, 1);
  // Just outside on the screen is outside in logical pixels too.
  downX = -1;
  pushMouse(SDL_MOUSEBUTTONDOWN, 3 * 130, 3 * 60);
  pushMouse(SDL_MOUSEBUTTONUP, 3 * 130, 3 * 60);
  EXPECT_EQ(downX, -1);
  EXPECT_EQ(clicks, 1);
  pushMouse(SDL_MOUSEBUTTONDOWN, 3 * 100 - 1, 3 * 60);
  pushMouse(SDL_MOUSEBUTTONUP, 3 * 100 - 1, 3 * 60);
  EXPECT_EQ(downX, -1);
  // The window knows what a click would reach.
  EXPECT_EQ(form->elementAt(115, 60), &box);
  box.setEnabled(false);
  EXPECT_EQ(form->elementAt(115, 60), nullptr);
  EXPECT_EQ(form->elementAt(10, 10), form.get());
}

TEST_F(Scaled, TheRevealCopiesRowsAtTheScreenSize) {
  tk::PictureBox panel(*form, 10, 10, 40, 30);
  const tk::Picture picture = pattern(40, 30);
  panel.setPicture(picture);
  app->processPending();
  tk::revealPanel(panel, picture, 1, 1);
  app->processPending();
  const tk::Pixels screen = form->screenSnapshot();
  const tk::Pixels source = picture.pixels();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(screen.at(3 * (10 + x) + 2, 3 * (10 + y) + 1), source.at(x, y));
}

}  // namespace
