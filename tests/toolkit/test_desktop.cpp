// Desktop services: the single-instance lock and opening documents.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
