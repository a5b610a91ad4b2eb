// Desktop services: the single-instance lock, the line between copies, and opening documents.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "headless.hpp"
#include "toolkit/desktop.hpp"

namespace tk = tresvin::toolkit;

namespace {

std::string uniqueName(const char* what) { return std::string("tresvin-test-") + what + "-" + std::to_string(::getpid()); }

// A first copy in a child process: takes the lock, reports, and runs until `stop` is closed or it is killed.
pid_t firstCopy(const std::string& name, int stop[2]) {
  int ready[2];
  if (::pipe(ready) != 0 || ::pipe(stop) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(stop[1]);
    char answer = tk::anotherCopyRunning(name) ? 'x' : 'k';
    (void)!::write(ready[1], &answer, 1);
    char byte;
    (void)!::read(stop[0], &byte, 1);
    std::_Exit(0);
  }
  ::close(stop[0]);
  char answer = 0;
  bool ok = ::read(ready[0], &answer, 1) == 1 && answer == 'k';
  ::close(ready[0]);
  ::close(ready[1]);
  return ok ? pid : -1;
}

TEST(SingleInstance, SecondCopySeesTheFirstUntilItEnds) {
  std::string name = uniqueName("second");
  int stop[2];
  pid_t first = firstCopy(name, stop);
  ASSERT_GT(first, 0);
  EXPECT_TRUE(tk::anotherCopyRunning(name));
  EXPECT_TRUE(tk::anotherCopyRunning(name));
  ::close(stop[1]);  // the first copy ends normally
  ::waitpid(first, nullptr, 0);
  EXPECT_FALSE(tk::anotherCopyRunning(name));  // now this process holds it
  EXPECT_FALSE(tk::anotherCopyRunning(name));
}

TEST(SingleInstance, TheLockDiesWithAKilledProcess) {
  std::string name = uniqueName("killed");
  int stop[2];
  pid_t first = firstCopy(name, stop);
  ASSERT_GT(first, 0);
  EXPECT_TRUE(tk::anotherCopyRunning(name));
  ::kill(first, SIGKILL);  // a crash: the program cleans nothing up
  ::waitpid(first, nullptr, 0);
  ::close(stop[1]);
  EXPECT_FALSE(tk::anotherCopyRunning(name));
}

// This process is the running copy with a window; later copies talk to it through the socket beside the lock.
class Copies : public Headless {
 protected:
  void SetUp() override {
    Headless::SetUp();
    runtime = ::testing::TempDir() + "copies-" + std::to_string(::getpid());
    ::mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  // Handles what the threads hand to the UI thread until `ok` holds, at most about three seconds.
  bool until(const std::function<bool()>& ok) {
    for (int i = 0; i < 300 && !ok(); ++i) {
      app->processPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    app->processPending();
    return ok();
  }
  std::string runtime;
};

TEST_F(Copies, ALaterCopyHearsWhenItsMessageIsBehindAndBringsTheRunningOneForward) {
  std::string name = uniqueName("copies");
  ASSERT_FALSE(tk::anotherCopyRunning(name));
  // A socket left by a copy that crashed is no obstacle.
  std::string path = runtime + "/" + name + ".sock";
  std::ofstream(path) << "stale";
  int forward = 0;
  tk::LaterCopies later(name, [&] { ++forward; });
  ASSERT_TRUE(later.listening());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);  // this user's only

  // Someone who says something else is not obeyed.
  int stranger = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(::connect(stranger, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::send(stranger, "come forward please\n", 20, 0), 20);
  ::close(stranger);

  tk::RunningCopy copy(name);
  ASSERT_TRUE(copy.connected());
  int behind = 0;
  copy.whenMessageBehind([&] { ++behind; });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the running copy takes the call
  // A window of the running copy takes the focus: the later copy hears that its message is behind.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = form->id();
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  EXPECT_TRUE(until([&] { return behind == 1; }));
  EXPECT_EQ(forward, 0);
  // The message is answered.
  EXPECT_TRUE(copy.comeForward());
  EXPECT_TRUE(until([&] { return forward == 1; }));
  copy.stopHearing();
}

TEST(LaterCopy, NoRunningCopyNoLine) {
  setenv("XDG_RUNTIME_DIR", ::testing::TempDir().c_str(), 1);
  tk::RunningCopy copy(uniqueName("nobody"));
  EXPECT_FALSE(copy.connected());
  EXPECT_FALSE(copy.comeForward());
}

TEST(OpenDocument, TheAddressIsOneArgumentWithoutAShell) {
  // A stand-in for the desktop's opener that records what it was given.
  std::string dir = ::testing::TempDir() + "opener-" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  std::string out = dir + "/args";
  {
    std::ofstream script(dir + "/xdg-open");
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << out << ".tmp\nmv " << out << ".tmp " << out << "\n";
  }
  ASSERT_EQ(::chmod((dir + "/xdg-open").c_str(), 0755), 0);
  std::string path = dir + ":" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);

  std::string address = "http://127.0.0.1:8765/contact-us.html?a=1&b=$(touch x); echo hi";
  EXPECT_TRUE(tk::openDocument(address));
  std::string got;
  for (int i = 0; i < 500 && got.empty(); ++i) {  // the opener runs as a process of its own
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    got = ss.str();
    if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(got, "1|" + address);
  EXPECT_FALSE(tk::openDocument("--help"));
  EXPECT_FALSE(tk::openDocument(""));
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
