// The cost of the enlarged window: one whole frame of the game screen with a dealt board (drawn and put on the
// screen) and the work of one click that pops a group (every frame of its animation, the pauses left out), at
// scales 1, 2 and 3, side by side in one run. Run under Xvfb by bench/scale.sh (or headless with
// SDL_VIDEODRIVER=offscreen). Prints medians of CPU milliseconds.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board.hpp"
#include "flow/form1.hpp"
#include "toolkit/toolkit.hpp"

namespace {

namespace tk = tresvin::toolkit;
// CPU time of this process: on a loaded machine wall-clock times mostly measure the other processes.
struct Clock {
  using duration = std::chrono::nanoseconds;
  static std::chrono::time_point<Clock, duration> now() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::chrono::time_point<Clock, duration>(duration(ts.tv_sec * 1'000'000'000LL + ts.tv_nsec));
  }
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Figures {
  double frame = 0;
  double click = 0;
  double firstFrame = 0;
};

Figures measure(int scale, int rounds) {
  tk::App app({.virtualClock = true, .scale = scale});
  tresvin::flow::Form1Options o;
  o.programDir = std::filesystem::temp_directory_path() / ("tresvin-bench-scale-" + std::to_string(::getpid()));
  std::filesystem::create_directories(o.programDir / "sou");
  o.mci = [](const std::string&, char* reply, std::uint32_t size) -> std::uint32_t {
    if (reply != nullptr && size > 0) reply[0] = '\0';
    return 0;
  };
  o.random = tresvin::board::Random::reproducible(7);
  o.serverBase = "http://127.0.0.1:9";
  o.openDocument = [](const std::string&) { return true; };
  o.endProgram = [] {};
  Figures f;
  {
    tresvin::flow::Form1 form(std::move(o));
    form.Form_Load();
    form.window().setVisible(true);
    form.Picture2(5).setVisible(true);
    app.processPending();
    form.Picture4_MouseDown(1, 1, 0, 10, 10);  // expert mode
    app.runFor(2000);
    form.Picture2_Click(2);  // NEW GAME deals a board
    app.runFor(3000);

    std::vector<double> frames;
    for (int i = 0; i < rounds; ++i) {
      const auto t0 = Clock::now();
      form.window().refresh();
      frames.push_back(ms(Clock::now() - t0));
    }
    f.frame = median(frames);

    // A board whose bottom-left pair pops; the same for every scale and round.
    const auto board = tresvin::board::Board::fromRows({"3412", "2143", "1234", "3412", "2143", "1123"});
    std::vector<double> clicks, first;
    for (int i = 0; i < rounds; ++i) {
      form.A = board;
      form.BisA();
      form.showA();
      app.processPending();
      // The first frame a click shows (the big face beside the board) is one repaint after the rules ran.
      const auto t0 = Clock::now();
      form.Image4(1).setVisible(true);
      form.Image4(1).refresh();
      first.push_back(ms(Clock::now() - t0));
      form.Image4(1).setVisible(false);
      const auto t1 = Clock::now();
      app.injectClick(form.window(), 26 + 12, 431 + 12);
      app.processPending();
      clicks.push_back(ms(Clock::now() - t1));
    }
    f.click = median(clicks);
    f.firstFrame = median(first);
  }
  std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                              ("tresvin-bench-scale-" + std::to_string(::getpid())));
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
  std::printf("medians of %d rounds, in ms of this process's CPU time (the X server's share not counted; a loaded machine\n"
              "makes them noisy: compare the ratios)\n",
              rounds);
  std::printf("%-6s %14s %18s %22s\n", "scale", "whole frame", "first frame", "click (all frames)");
  Figures one;
  for (int scale : {1, 2, 3}) {
    const Figures f = measure(scale, rounds);
    if (scale == 1) one = f;
    std::printf("%-6d %11.2f ms %15.2f ms %19.2f ms", scale, f.frame, f.firstFrame, f.click);
    if (scale > 1) std::printf("   (x%.1f, x%.1f, x%.1f of scale 1)", f.frame / one.frame, f.firstFrame / one.firstFrame, f.click / one.click);
    std::printf("\n");
  }
  return 0;
}
