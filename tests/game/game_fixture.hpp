// The real Form1, headless under the toolkit's virtual clock, with a seeded generator, a recording media
// command function and a program folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/embedded.hpp"
#include "board/board.hpp"
#include "flow/form1.hpp"
#include "toolkit/toolkit.hpp"

namespace tresvin::testing {

namespace tk = tresvin::toolkit;
namespace fs = std::filesystem;

// Answers the media commands as the interpreter would for files that open, and keeps every command sent.
struct MediaLog {
  std::vector<std::string> commands;
  std::string length = "0";    // reply to "Status ... length"
  std::string position = "0";  // reply to "Status ... position"

  media::CommandFunction function() {
    return [this](const std::string& command, char* reply, std::uint32_t size) -> std::uint32_t {
      commands.push_back(command);
      std::string answer;
      if (command.ends_with(" length")) answer = length;
      if (command.ends_with(" position")) answer = position;
      if (reply && size > answer.size()) std::copy(answer.begin(), answer.end() + 1, reply);
      return 0;
    };
  }
  // The files opened with the given device type, in order ("Waveaudio" for the effects, "Sequencer" for music),
  // relative to the program folder `dir`.
  std::vector<std::string> opened(const std::string& type, const fs::path& dir) const {
    std::vector<std::string> files;
    const std::string prefix = "Open " + dir.string();
    for (const std::string& c : commands) {
      if (!c.starts_with(prefix) || c.find(" TYPE " + type + " ") == std::string::npos) continue;
      files.push_back(c.substr(prefix.size(), c.find(" ALIAS ") - prefix.size()));
    }
    return files;
  }
  void clear() { commands.clear(); }
  bool sent(const std::string& command) const {
    for (const std::string& c : commands)
      if (c == command) return true;
    return false;
  }
};

class GameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  explicit GameTest(tk::AppOptions options = {.virtualClock = true}) : app(options) {
    dir = fs::temp_directory_path() / ("tresvin-game-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "sou");
  }

  ~GameTest() override {
    form.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Loads and shows the game window as the program entry does; the intro is over when `introOver`.
  void start(bool introOver = true, std::uint64_t seed = 1) {
    flow::Form1Options o;
    o.programDir = dir;
    o.mci = media.function();
    o.random = board::Random::reproducible(seed);
    o.today = [] { return scores::Date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{17}}; };
    o.openDocument = [this](const std::string& what) {
      opened.push_back(what);
      return true;
    };
    o.endProgram = [this] { ended = true; };
    // A port nobody serves: the tests must not reach a score server the player may be running.
    o.serverBase = "http://127.0.0.1:9";
    configure(o);
    form = std::make_unique<flow::Form1>(std::move(o));
    form->Form_Load();
    form->window().setVisible(true);
    if (introOver) form->Picture2(5).setVisible(true);
    app.processPending();
    media.clear();
  }

  // Changes the options before the window is made.
  virtual void configure(flow::Form1Options& /*options*/) {}

  flow::Form1& f() { return *form; }
  tk::Window& w() { return form->window(); }

  // The element's top-left corner in window pixels.
  static std::pair<int, int> origin(const tk::Element& e) {
    int x = e.left(), y = e.top();
    for (const tk::Container* p = e.parent(); p && p->parent(); p = p->parent()) {
      x += p->left();
      y += p->top();
    }
    return {x, y};
  }
  std::pair<int, int> centre(const std::string& id) {
    const tk::Element& e = f().element(id);
    auto [x, y] = origin(e);
    return {x + e.width() / 2, y + e.height() / 2};
  }
  void click(const std::string& id, int button = 1) {
    auto [x, y] = centre(id);
    app.injectClick(w(), x, y, button);
    app.processPending();
  }
  void moveTo(const std::string& id, int dx = 0, int dy = 0) {
    auto [x, y] = centre(id);
    app.injectMouseMove(w(), x + dx, y + dy);
    app.processPending();
  }
  void moveToWindow(int x, int y) {
    app.injectMouseMove(w(), x, y);
    app.processPending();
  }
  std::string cellId(int r, int c) { return "Picture1(" + std::to_string(board::cellIndex(r, c)) + ")"; }

  bool visible(const std::string& id) { return f().element(id).visible(); }
  // The embedded picture's name that a picture box shows ("" for none or an unknown one).
  std::string shows(const tk::PictureBox& box) {
    for (const std::string_view name : assets::picture_names())
      if (box.picture() == f().picture(std::string(name))) return std::string(name);
    return {};
  }
  std::string shows(const std::string& id) { return shows(dynamic_cast<tk::PictureBox&>(f().element(id))); }

  std::vector<std::string> effects() const { return media.opened("Waveaudio", dir); }
  std::vector<std::string> music() const { return media.opened("Sequencer", dir); }

  // Chooses a mode from the title screen without hovering (so the title music has not started).
  void chooseMode(bool beginner) {
    const std::string id = beginner ? "Picture4(0)" : "Picture4(1)";
    auto [x, y] = centre(id);
    app.injectMouseDown(w(), x, y, 1);
    app.injectMouseUp(w(), x, y, 1);
    app.processPending();
  }

  // Puts a board on the screen as if it had just been dealt.
  void setBoard(std::initializer_list<std::string_view> rows) {
    f().A = board::Board::fromRows(rows);
    f().BisA();
    f().showA();
    f().seaAll();
    app.processPending();
  }

  tk::App app;
  fs::path dir;
  MediaLog media;
  std::vector<std::string> opened;
  bool ended = false;
  std::unique_ptr<flow::Form1> form;
};

}  // namespace tresvin::testing
