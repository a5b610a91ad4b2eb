// Headless test set-up: offscreen video, software renderer, no sound, a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "toolkit/toolkit.hpp"

namespace tk = tresvin::toolkit;

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app = std::make_unique<tk::App>(tk::AppOptions{.virtualClock = true, .scale = appScale, .drawEvery = appDrawEvery});
    form = std::make_unique<tk::Window>("Tresvin", 640, 480);
    form->setBackColor(tk::RGB(224, 224, 224));
    form->setVisible(true);
  }
  void TearDown() override {
    form.reset();
    app.reset();
  }

  // A picture of one colour.
  static tk::Picture solid(int w, int h, tk::Rgb c) {
    tk::Pixels p{w, h, {}};
    p.argb.assign(static_cast<std::size_t>(w * h), 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b);
    return tk::Picture::fromPixels(p);
  }
  // A picture whose row y has the colour (y, 255 - y, 7).
  static tk::Picture rows(int w, int h) {
    tk::Pixels p{w, h, {}};
    p.argb.resize(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        p.argb[static_cast<std::size_t>(y * w + x)] =
            0xFF000000u | (static_cast<unsigned>(y & 0xff) << 16) | (static_cast<unsigned>((255 - y) & 0xff) << 8) | 7u;
      }
    }
    return tk::Picture::fromPixels(p);
  }

  int appScale = 1;  // a fixture that tests an enlarged window sets it in its constructor
  int appDrawEvery = 1;
  std::unique_ptr<tk::App> app;
  std::unique_ptr<tk::Window> form;
};
