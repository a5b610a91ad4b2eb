// The program entry: one copy per desktop, the intro window first, then the game window behind it.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/folders.hpp"
#include "app/form2.hpp"
#include "app/scale_rules.hpp"
#include "assets/embedded.hpp"
#include "flow/form1.hpp"
#include "media/audio_engine.hpp"
#include "media/video_player.hpp"
#include "net/http_client.hpp"
#include "toolkit/toolkit.hpp"

namespace {

namespace tk = tresvin::toolkit;

// The folder of the executable.
std::filesystem::path executableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
  return std::filesystem::current_path(ec);
}

// Another copy runs: its message comes up in front of everything and stays there until it is answered (the
// running copy says when it has taken the front); then the running copy comes forward, restored when it was
// minimised, as the player who started the game again expects.
void sayAlreadyRunning(int scale) {
  constexpr const char* kTitle = "Tresvin";
  constexpr const char* kMessage = "Tresvin is running ...";
  tk::RunningCopy running("murrix");
  try {
    tk::App app({.scale = scale});
    tk::systemMessage(
        kTitle, kMessage, tk::Picture::fromPng(tresvin::assets::picture("icon/64")),
        [&running](tk::Window& message) { running.whenMessageBehind([&message] { message.activate(); }); });
    running.stopHearing();
  } catch (const std::exception&) {
    tk::systemMessage(kTitle, kMessage);  // no display: on standard error
  }
  running.comeForward();
}

// Beside the executable in a build tree (its run folder has sou/), else the installed data folder.
tresvin::app::GameFolders programFolders() {
  const std::filesystem::path exeDir = executableFolder();
  std::error_code ec;
  const bool beside = std::filesystem::is_directory(exeDir / "sou", ec);
  return tresvin::app::gameFolders(exeDir, TRESVIN_INSTALLED_DATA, beside);
}

int proc1(int scale) {
  tk::App app({.scale = scale});
  // Started after the display: both load libraries, and the system's loader lets one load at a time.
  auto videoLibraries = std::make_unique<tresvin::media::VideoLibrariesAhead>();
  const tresvin::app::GameFolders folders = programFolders();
  const std::filesystem::path& dir = folders.data;

  // The black backdrop is on the screen before the intro's file is opened: that waits for FFmpeg's
  // libraries, which are being loaded meanwhile on a thread of their own.
  tresvin::app::Form2 form2(dir, &tresvin::media::AudioEngine::shared());
  form2.window().setVisible(true);
  form2.Form_Load();
  videoLibraries.reset();  // the open intro holds them now
  // The first frame of the intro reaches the screen before the game window is loaded behind it.
  for (int waited = 0; waited < 300 && form2.videoPlaying() && form2.framesShown() == 0; waited += 15) app.runFor(15);
  // The game window's pictures are decoded on a thread of their own, a little behind the intro's own threads,
  // while the intro goes on playing: built in one go, the window would hold the intro's picture still.
  auto pictures = std::async(std::launch::async, [] {
    setpriority(PRIO_PROCESS, 0, 5);  // this thread only
    return tresvin::flow::Form1::decodePictures();
  });
  while (pictures.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) app.runFor(10);

  tresvin::flow::Form1Options options;
  options.pictures = pictures.get();
  options.programDir = dir;
  options.scoreFiles = tresvin::scores::tableFiles(dir, folders.installed);
  options.serverBase = tresvin::net::serverBaseUrl();
  tresvin::flow::Form1 form1(std::move(options));
  form2.setGame(&form1);
  form1.setBackdrop(&form2.window());
  form1.Form_Load();
  app.processPending();  // an intro frame that fell due meanwhile, before the window is shown
  form1.window().setVisible(true);
  form2.window().keepBehind(form1.window());
  form2.window().onClose = form1.window().onClose;

  // A later copy's message was answered: the game comes forward as the task bar brings it, restored when it
  // was minimised (its resize handling shows the backdrop and plays the music). During the intro the intro
  // stays in front of a game window that was not minimised.
  tk::LaterCopies laterCopies("murrix", [&form1] {
    tk::Window& game = form1.window();
    if (game.windowState() == tk::WindowState::Minimized) {
      game.setWindowState(tk::WindowState::Normal);
      game.activate();
    } else if (form1.Picture2(5).visible()) {
      game.activate();
    }
  });

  app.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool firstCopy = !tk::anotherCopyRunning("murrix");
  // Large screens get the game enlarged by whole pixels; --scale N or TRESVIN_SCALE=N choose for the player.
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  const tk::Size screen = tk::screenSize();
  const tresvin::app::ScaleChoice choice =
      tresvin::app::chooseScale(args, std::getenv("TRESVIN_SCALE"), screen.width, screen.height);
  if (!choice.warning.empty()) std::fprintf(stderr, "murrix: %s\n", choice.warning.c_str());
  if (!firstCopy) {
    sayAlreadyRunning(choice.scale);
    return 0;
  }
  return proc1(choice.scale);
}
