// A real window under Xvfb with openbox, driven by xdotool: clicks reach the handler, minimise and restore
// notify, the backdrop stays behind, and a screenshot shows the expected pixels. Without a window manager, a
// minimise that nobody carries out leaves the window in its normal state.
// gtest before the X11 headers, whose macros clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/toolkit.hpp"

extern char** environ;
namespace tk = tresvin::toolkit;

namespace {

pid_t spawn(const std::vector<std::string>& args, int stdoutFd = -1) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs a helper program to its end; none may take longer than 20 s.
int run(const std::vector<std::string>& args) {
  std::vector<std::string> bounded = {"timeout", "20"};
  bounded.insert(bounded.end(), args.begin(), args.end());
  pid_t pid = spawn(bounded);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test that hangs says where, instead of waiting for the test runner's time-out.
    signal(SIGALRM, [](int) {
      const char msg[] = "test_x11: stuck for 120 s\n";
      (void)!write(2, msg, sizeof msg - 1);
      std::_Exit(3);
    });
    alarm(120);
    // Xvfb picks a free display and tells us its number.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    close(fds[1]);
    ASSERT_GT(xvfb_, 0);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number.push_back(ch);
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("SDL_RENDER_DRIVER");
    // Wait until the window manager has finished starting: it announces itself on the root window earlier, and a
    // window mapped in between can leave SDL waiting for a map notification that never comes. openbox runs its
    // --startup command once it is ready.
    if (!withWindowManager()) {
      app_ = std::make_unique<tk::App>();
      return;
    }
    const std::string ready = "/tmp/tresvin-wm-ready-" + std::to_string(getpid());
    unlink(ready.c_str());
    wm_ = spawn({"openbox", "--sm-disable", "--startup", "touch " + ready});
    ASSERT_GT(wm_, 0);
    bool managed = false;
    for (int i = 0; i < 200 && !managed; ++i) {
      managed = access(ready.c_str(), F_OK) == 0;
      if (!managed) usleep(50'000);
    }
    unlink(ready.c_str());
    ASSERT_TRUE(managed) << "openbox did not start";
    app_ = std::make_unique<tk::App>();
  }

  virtual bool withWindowManager() const { return true; }

  void TearDown() override {
    alarm(0);
    app_.reset();
    for (pid_t p : {wm_, xvfb_}) {
      if (p > 0) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
      }
    }
  }

  // Lets the program run until `ok` holds, at most about five seconds.
  bool until(const std::function<bool()>& ok) {
    for (int i = 0; i < 100; ++i) {
      app_->runFor(50);
      if (ok()) return true;
    }
    return false;
  }

  static unsigned long xid(tk::Window& w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(w.sdlWindow(), &info) == SDL_TRUE ? info.info.x11.window : 0;
  }

  // SDL's connection to the X server, which the window lives on.
  static Display* connection(tk::Window& w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(w.sdlWindow(), &info) == SDL_TRUE ? info.info.x11.display : nullptr;
  }

  // A request the X server refuses: an event sent to a window that no longer exists. Not waited for.
  static void sendToAWindowThatIsGone(Display* d) {
    ::Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, gone);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = gone;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    XSendEvent(d, gone, False, NoEventMask, &e);
  }

  static tk::Pixels screenshot() {
    std::string path = ::testing::TempDir() + "x11-shot-" + std::to_string(getpid()) + ".png";
    if (run({"import", "-silent", "-window", "root", path}) != 0) return {};
    tk::Pixels p = tk::Picture::fromFile(path).pixels();
    if (const char* dir = std::getenv("TOOLKIT_SHOTS")) run({"cp", path, std::string(dir) + "/x11.png"});
    unlink(path.c_str());
    return p;
  }

  std::unique_ptr<tk::App> app_;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
};

// The pointer's shape as the X server shows it: size, hot spot and how many of its pixels can be seen.
struct PointerLook {
  int width = 0, height = 0, hotX = 0, hotY = 0, seen = 0;
};
PointerLook pointerLook() {
  PointerLook shape;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return shape;
  if (XFixesCursorImage* c = XFixesGetCursorImage(d)) {
    shape = {c->width, c->height, c->xhot, c->yhot, 0};
    for (int i = 0; i < c->width * c->height; ++i) shape.seen += ((c->pixels[i] >> 24) & 0xff) != 0 ? 1 : 0;
    XFree(c);
  }
  XCloseDisplay(d);
  return shape;
}

// A request the X server refuses (here, an event sent to a window that no longer exists) is reported and the
// game goes on; Xlib's own handler would end the program, and the player's game with it.
TEST_F(RealWindow, AnXErrorDoesNotEndTheProgram) {
  tk::Window form("Tresvin", 200, 100);
  form.setVisible(true);
  app_->runFor(100);
  Display* d = connection(form);
  ASSERT_NE(d, nullptr);
  sendToAWindowThatIsGone(d);
  XSync(d, False);  // the error arrives here
  app_->runFor(100);
  EXPECT_TRUE(form.visible());
}

// The same error still on its way when the App ends: SDL closes its connection to the X server then, and the
// error arrives there, with whichever handler SDL puts back (a second copy once ended so, with status 1).
TEST_F(RealWindow, AnXErrorOnItsWayWhenTheAppEndsDoesNotEndTheProgram) {
  Display* d = nullptr;
  {
    tk::Window form("Tresvin", 200, 100);
    form.setVisible(true);
    app_->runFor(100);
    d = connection(form);
  }
  ASSERT_NE(d, nullptr);
  sendToAWindowThatIsGone(d);
  app_.reset();  // SDL's video ends and its connection closes
  EXPECT_FALSE(tk::App::exists());
}

TEST_F(RealWindow, AnEnlargedWindowShowsTheHandEnlarged) {
  app_.reset();
  app_ = std::make_unique<tk::App>(tk::AppOptions{.scale = 2});
  tk::Window form("Tresvin", 300, 200);
  tk::Pixels hand{8, 10, std::vector<std::uint32_t>(80, 0xFF20C040u)};
  for (int y = 0; y < 10; ++y) hand.argb[static_cast<std::size_t>(y * 8 + 7)] = 0;  // a clear column
  form.setCursorPicture(tk::Picture::fromPixels(hand), 3, 1);
  tk::PictureBox box(form, 100, 80, 60, 40);
  box.setMousePointer(tk::Pointer::Hand);
  int moves = 0;
  box.onMouseMove = [&](int, int, int, int) { ++moves; };
  form.setVisible(true);
  ASSERT_TRUE(until([&] { return run({"sh", "-c", "xdotool search --name '^Tresvin$' >/dev/null"}) == 0; }));
  app_->runFor(300);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(form.sdlWindow(), &x, &y);
  SDL_GetWindowSize(form.sdlWindow(), &w, &h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(x, (1024 - 600) / 2);
  EXPECT_EQ(y, (768 - 400) / 2);
  ASSERT_EQ(run({"xdotool", "mousemove", std::to_string(x + 2 * 120), std::to_string(y + 2 * 100)}), 0);
  EXPECT_TRUE(until([&] { return moves > 0; }));
  app_->runFor(200);
  const PointerLook shape = pointerLook();
  EXPECT_EQ(shape.width, 16);
  EXPECT_EQ(shape.height, 20);
  EXPECT_EQ(shape.hotX, 6);
  EXPECT_EQ(shape.hotY, 2);
  EXPECT_EQ(shape.seen, 4 * 70);
}

TEST_F(RealWindow, ClicksResizesBackdropAndPixels) {
  tk::Window backdrop{tk::Window::Backdrop{}};
  tk::Window form("Tresvin", 640, 480);
  form.setBackColor(tk::RGB(224, 224, 224));
  tk::PictureBox box(form, 100, 80, 60, 40);
  box.setBackColor(tk::RGB(200, 30, 40));
  box.setMousePointer(tk::Pointer::Hand);
  int clicks = 0;
  std::vector<tk::WindowState> resizes;
  box.onClick = [&] { ++clicks; };
  form.onResize = [&] { resizes.push_back(form.windowState()); };
  backdrop.keepBehind(form);
  backdrop.setVisible(true);
  form.setVisible(true);
  ASSERT_EQ(resizes.size(), 1u);  // the first showing
  ASSERT_TRUE(until([&] { return run({"sh", "-c", "xdotool search --name '^Tresvin$' >/dev/null"}) == 0; }));
  app_->runFor(300);

  std::fprintf(stderr, "test_x11: window shown\n");
  // The window is centred on the 1024 x 768 screen.
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(form.sdlWindow(), &x, &y);
  EXPECT_EQ(x, 192);
  EXPECT_EQ(y, 144);

  // A box that holds the capture while the pointer is on it sees the pointer jump out of the window.
  std::vector<std::string> hover;
  box.onMouseMove = [&](int, int, int mx, int my) {
    bool in = mx >= 0 && my >= 0 && mx <= box.width() && my <= box.height();
    if (in) {
      tk::SetCapture(box);
    } else {
      tk::ReleaseCapture();
    }
    if (hover.empty() || hover.back() != (in ? "in" : "out")) hover.push_back(in ? "in" : "out");
  };
  ASSERT_EQ(run({"xdotool", "mousemove", std::to_string(x + 110), std::to_string(y + 90)}), 0);
  EXPECT_TRUE(until([&] { return hover.size() == 1; }));
  ASSERT_EQ(run({"xdotool", "mousemove", "900", "700"}), 0);
  EXPECT_TRUE(until([&] { return hover.size() == 2; }));
  EXPECT_EQ(hover, (std::vector<std::string>{"in", "out"}));
  EXPECT_EQ(tk::GetCapture(), nullptr);

  std::fprintf(stderr, "test_x11: hover done\n");
  // xdotool clicks the picture box: its handler runs.
  ASSERT_EQ(run({"xdotool", "mousemove", std::to_string(x + 120), std::to_string(y + 100), "click", "1"}), 0);
  EXPECT_TRUE(until([&] { return clicks == 1; }));

  // A click on the backdrop beside the game window: the window manager raises the backdrop, which puts the
  // game window back in front.
  ASSERT_EQ(run({"xdotool", "mousemove", "10", "10", "click", "1"}), 0);
  app_->runFor(500);
  tk::Pixels shot = screenshot();
  ASSERT_EQ(shot.width, 1024);
  EXPECT_EQ(shot.at(x + 120, y + 100), tk::RGB(200, 30, 40));
  EXPECT_EQ(shot.at(x + 10, y + 10), tk::RGB(224, 224, 224));
  EXPECT_EQ(shot.at(5, 5), tk::RGB(0, 0, 0));

  std::fprintf(stderr, "test_x11: clicks and screenshot done\n");
  // Minimise, then restore the way the task bar does.
  form.setWindowState(tk::WindowState::Minimized);
  ASSERT_EQ(resizes.size(), 2u);
  app_->runFor(500);
  EXPECT_EQ(resizes.size(), 2u);  // the window system's own report of it changes nothing
  ASSERT_EQ(run({"xdotool", "windowactivate", std::to_string(xid(form))}), 0);
  EXPECT_TRUE(until([&] { return resizes.size() == 3; }));
  EXPECT_EQ(resizes, (std::vector<tk::WindowState>{tk::WindowState::Normal, tk::WindowState::Minimized,
                                                    tk::WindowState::Normal}));
  app_->runFor(300);
  EXPECT_EQ(screenshot().at(x + 120, y + 100), tk::RGB(200, 30, 40));
}

// No window manager: nobody carries out a request to minimise.
class NoWindowManager : public RealWindow {
 protected:
  bool withWindowManager() const override { return false; }
};

TEST_F(NoWindowManager, AMinimiseNobodyCarriesOutLeavesTheWindowNormal) {
  tk::Window form("Tresvin", 640, 480);
  std::vector<tk::WindowState> resizes;
  form.onResize = [&] { resizes.push_back(form.windowState()); };
  form.setVisible(true);
  app_->runFor(300);
  form.setWindowState(tk::WindowState::Minimized);
  EXPECT_EQ(form.windowState(), tk::WindowState::Minimized);  // as asked, until the window system says otherwise
  EXPECT_TRUE(until([&] { return form.windowState() == tk::WindowState::Normal; }));
  EXPECT_EQ(resizes, (std::vector<tk::WindowState>{tk::WindowState::Normal, tk::WindowState::Minimized,
                                                    tk::WindowState::Normal}));
  // Asked again, it asks the window system again.
  form.setWindowState(tk::WindowState::Minimized);
  EXPECT_EQ(resizes.size(), 4u);
}

}  // namespace
