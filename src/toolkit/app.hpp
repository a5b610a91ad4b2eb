// The event loop, the clock, timers, the blocking wait, mouse capture, and test input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "toolkit/element.hpp"

namespace tresvin::toolkit {

class Window;

struct AppOptions {
  // Under the virtual clock waits, timers and panel reveals take no real time: the clock jumps to whatever
  // is due next. For tests; with SDL_VIDEODRIVER=offscreen and SDL_RENDER_DRIVER=software they run headless.
  bool virtualClock = false;
  // Windows made afterwards are shown this many times larger (whole pixels, no blur); their handlers still
  // see the logical pixels.
  int scale = 1;
  // Explicit repaints (refresh, a panel reveal's frames) are drawn only one time in this many; the others leave
  // the window to be drawn when the loop next has nothing to do, and before a reveal reads it. For long headless
  // runs, where drawing every frame of every animation would take most of the time: the drawing still runs on a
  // sample of the animation frames and on every frame at rest.
  int drawEvery = 1;
};

// Keys that tests can press (typed characters go through injectText).
enum class Key { Escape, Enter, Backspace, Delete, Left, Right, Home, End, Tab, Up, Down, Space };

// The one UI thread: there is exactly one App at a time, created before any window or timer. Events of all
// windows are handled one at a time, each handler to its end; timer ticks come between other events, never
// inside a handler. When nothing is due the loop sleeps until the next event or tick.
class App {
 public:
  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App& current();  // throws std::logic_error when there is none
  static bool exists();

  // Runs the event loop until quit().
  void run();
  void quit();
  // Handles events and timers for `ms` milliseconds of the clock (virtual: no real time), then returns.
  void runFor(std::int64_t ms);
  // Handles what is queued or due now, without waiting.
  void processPending() { runFor(0); }

  // Milliseconds on the toolkit's clock (real: since start; virtual: as advanced).
  std::int64_t now() const;
  bool virtualClock() const;
  // The scale that new windows take (AppOptions::scale, at least 1).
  int scale() const;

  // Runs fn on the UI thread, after the events already queued; safe to call from any thread. Like input, it
  // waits while a blocking wait or a panel reveal runs.
  void post(std::function<void()> fn);

  // Test input, through the same dispatch as real events. Coordinates are the window's logical pixels.
  void injectMouseMove(Window& window, int x, int y);
  void injectMouseDown(Window& window, int x, int y, int button = 1);
  void injectMouseUp(Window& window, int x, int y, int button = 1);
  void injectClick(Window& window, int x, int y, int button = 1);        // move, down, up
  void injectDoubleClick(Window& window, int x, int y, int button = 1);  // move, down, up, down, up
  void injectKey(Window& window, Key key);
  void injectText(Window& window, std::string_view utf8);  // as typed on the keyboard
  void injectMinimize(Window& window);  // the window manager minimises the window
  void injectRestore(Window& window);   // the player restores it from the task bar
  // Virtual clock: fn acts from outside (injects input, takes a snapshot) when the clock reaches atMs, even
  // while a blocking wait or a reveal runs.
  void at(std::int64_t atMs, std::function<void()> fn);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// A timer: while enabled, onTimer ticks every interval milliseconds, no faster than one tick every 15 ms.
// Enabling it, or setting the interval while it is enabled, starts the count anew. Interval 0 never ticks.
// A tick that falls due while a handler runs waits for it; missed ticks are not made up.
class Timer {
 public:
  explicit Timer(int intervalMs = 0, bool enabled = false);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int interval() const { return interval_; }
  void setInterval(int ms);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);

  Handler onTimer;

  static constexpr int kMinimumPeriod = 15;
  // The toolkit's own.
  std::int64_t due() const { return due_; }
  void arm();

 private:
  int interval_;
  bool enabled_ = false;
  std::int64_t due_ = 0;
  std::uint64_t serial_ = 0;
  friend class App;
};

// Blocks the UI thread for ms milliseconds: no input and no timer is handled meanwhile; they queue and are
// handled afterwards in their order. The windows stay on the screen.
void Sleep(int ms);

// Mouse capture: every mouse movement goes to the element, with its own coordinates, until ReleaseCapture or
// until it is hidden, disabled or destroyed.
void SetCapture(Element& element);
void ReleaseCapture();
Element* GetCapture();

// Ends the program at once: nothing more runs, nothing is saved.
[[noreturn]] void endProgram();

}  // namespace tresvin::toolkit
