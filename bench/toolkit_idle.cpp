// Figures of the window toolkit on a real display (run it under Xvfb: bench/toolkit_idle.sh):
//   idle    a 640 x 480 window with one running 1000 ms timer for 10 s: CPU seconds used
//   reveal  the panel reveal of a 452 x 437 picture with steps 1 and 1: real duration and frames shown
//   paint   an immediate repaint of a game-like window (256 cell boxes, labels, a panel): time per repaint
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cpu_time.hpp"
#include "toolkit/toolkit.hpp"

namespace tk = tresvin::toolkit;

namespace {

tk::Picture gradient(int w, int h) {
  tk::Pixels p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h))};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      p.argb[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | static_cast<unsigned>((y * 255 / h) << 16) |
                                                     static_cast<unsigned>((x * 255 / w) << 8) | 0x40u;
    }
  }
  return tk::Picture::fromPixels(p);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "idle";
  tk::App app;
  tk::Window form("Tresvin", 640, 480);
  form.setPicture(gradient(640, 480));
  tk::Label label(form, 564, 164, 56, 16);
  label.setFont({"Tahoma", 9.75, true});
  label.setForeColor(tk::RGB(255, 255, 200));
  label.setAlignment(tk::Align::Center);
  form.setVisible(true);
  app.runFor(1000);  // settle: mapping, first paints

  if (mode == "idle") {
    int ticks = 0;
    tk::Timer timer(1000, true);
    timer.onTimer = [&] { label.setCaption(std::to_string(++ticks)); };
    double before = cpuSeconds();
    app.runFor(10'000);
    double used = cpuSeconds() - before;
    std::printf("idle: 10 s with one 1000 ms timer: %d ticks, %.3f CPU seconds (%.2f%% of one core)\n", ticks, used,
                used * 10.0);
    return 0;
  }
  if (mode == "reveal") {
    tk::PictureBox panel(form, 23, 23, 452, 437);
    tk::Picture pic = gradient(452, 437);
    panel.setPicture(pic);
    int frames = 0;
    panel.setVisible(true);
    std::int64_t start = app.now();
    double cpuBefore = cpuSeconds();
    // Frames are counted by how often the effect asks the window to paint.
    tk::CustomDraw counter(form, 0, 0, 1, 1);
    counter.onDraw = [&](tk::Canvas&) { ++frames; };
    tk::revealPanel(panel, pic, 1, 1);
    std::int64_t took = app.now() - start;
    std::printf("reveal: 452 x 437, steps 1 and 1, %zu copies: %lld ms, %d frames, %.3f CPU seconds\n",
                tk::revealPlan(452, 437, 452, 437, 1, 1).copies.size(), static_cast<long long>(took), frames,
                cpuSeconds() - cpuBefore);
    return 0;
  }
  if (mode == "paint") {
    tk::ControlArray<tk::PictureBox> cells;
    tk::Picture cell = gradient(25, 25);
    for (int i = 0; i < 256; ++i) {
      cells.add(i, form, 26 + 28 * (i % 16), 431 - 27 * (i / 16), 25, 25).setPicture(cell);
    }
    tk::ControlArray<tk::Label> counters;
    for (int k = 0; k < 5; ++k) {
      tk::Label& l = counters.add(k, form, 536, 200 + 30 * k, 40, 16);
      l.setFont({"Arial", 9.75, true});
      l.setAlignment(tk::Align::Center);
      l.setCaption("PASS");
    }
    tk::PictureBox panel(form, 23, 23, 452, 437);
    panel.setPicture(gradient(452, 437));
    panel.setVisible(false);
    app.runFor(200);
    const int n = 200;
    std::int64_t start = app.now();
    double cpuBefore = cpuSeconds();
    for (int i = 0; i < n; ++i) {
      label.setCaption(std::to_string(i));
      form.refresh();
    }
    std::printf("paint: %d immediate repaints of 256 cells and 6 labels: %.2f ms each (%.2f ms CPU)\n", n,
                static_cast<double>(app.now() - start) / n, (cpuSeconds() - cpuBefore) * 1000.0 / n);
    return 0;
  }
  std::fprintf(stderr, "usage: %s idle|reveal|paint\n", argv[0]);
  return 2;
}
