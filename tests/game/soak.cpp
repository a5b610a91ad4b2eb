// Random play: the real Form1, headless under the virtual clock, played by a seeded random player that uses every
// control (the cells by mouse and by keyboard, the fourteen command buttons, the panels and their answers, UNDO,
// the switches, the name entry with any text, SEND, Esc, minimising and restoring, the close request and a fresh
// start). After every
// action the game must still be whole: the board at rest, the counters equal to the board, the best-score table
// in order and, whenever it is written, read back the same.
//
// TRESVIN_SOAK_ACTIONS (default 600) and TRESVIN_SOAK_SEED (default 1) set the length and the player;
// bench/soak.sh runs a long one in the sanitizer build.
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>

#include "board/rules.hpp"
#include "game_fixture.hpp"

namespace tresvin::testing {

namespace {

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Resident memory of this process in kB.
long residentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

std::optional<std::string> fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// What is wrong with the game as it stands, or nothing. Pure over the state, so that it is tested on its own.
std::string brokenInvariant(const board::Board& a, const std::array<std::string, 5>& counters,
                            const scores::BestScores& table) {
  using board::kSide;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
      if (a(r, c) < board::kEmpty || a(r, c) > board::kBomb)
        return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") holds code " + std::to_string(a(r, c));
  bool emptyColumnSeen = false;
  for (int c = 0; c < kSide; ++c) {
    bool emptySeen = false;
    for (int r = 0; r < kSide; ++r) {
      if (a(r, c) == board::kEmpty) {
        emptySeen = true;
      } else if (emptySeen) {
        return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") floats above an empty cell";
      }
    }
    const bool empty = a(0, c) == board::kEmpty;
    if (!empty && emptyColumnSeen) return "column " + std::to_string(c) + " stands right of an empty column";
    emptyColumnSeen = emptyColumnSeen || empty;
  }
  const board::Census census = board::census(a);
  for (std::size_t k = 0; k < 5; ++k)
    if (counters[k] != board::counterCaption(census[k]))
      return "counter " + std::to_string(k) + " shows \"" + counters[k] + "\" for " + std::to_string(census[k]) +
             " cells";
  for (std::size_t k = 1; k < scores::kRows; ++k)
    if (table.topScore[k - 1] < table.topScore[k])
      return "best scores out of order at row " + std::to_string(k + 1);
  return {};
}

// The rows of the table the game keeps, without its flags.
bool sameRows(const scores::BestScores& x, const scores::BestScores& y) {
  return x.topScore == y.topScore && x.topDate == y.topDate && x.topName == y.topName;
}

TEST(SoakInvariants, EachBreakIsNamed) {
  const scores::Date day{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{17}};
  const scores::BestScores table = scores::defaultTable(day);
  auto counters = [](const board::Board& a) {
    std::array<std::string, 5> out;
    const board::Census census = board::census(a);
    for (std::size_t k = 0; k < 5; ++k) out[k] = board::counterCaption(census[k]);
    return out;
  };
  struct Case {
    std::vector<std::string> rows;
    std::string broken;  // the start of the complaint; empty for a sound board
  };
  const Case cases[] = {
      {{"12", "345"}, ""},
      {{}, ""},
      {{"1x", "12"}, "cell (1, 1) holds code -1"},
      {{"1", ".2"}, "cell (1, 0) floats"},
      {{"1.3"}, "column 2 stands right of an empty column"},
  };
  for (const Case& c : cases) {
    const board::Board a = board::Board::fromRows(c.rows);
    const std::string got = brokenInvariant(a, counters(a), table);
    EXPECT_TRUE(got.starts_with(c.broken) && got.empty() == c.broken.empty()) << got;
  }
  const board::Board a = board::Board::fromRows({"11", "22"});
  auto wrong = counters(a);
  wrong[0] = "3";
  EXPECT_EQ(brokenInvariant(a, wrong, table), "counter 0 shows \"3\" for 2 cells");
  scores::BestScores unsorted = table;
  unsorted.topScore[5] = 99999;
  EXPECT_EQ(brokenInvariant(a, counters(a), unsorted), "best scores out of order at row 6");
}

class Soak : public GameTest {
 protected:
  // Drawing every frame of every animation would take most of the time: one explicit repaint in
  // TRESVIN_SOAK_DRAW_EVERY (default 8) is drawn, and every frame at rest.
  Soak()
      : GameTest({.virtualClock = true, .drawEvery = static_cast<int>(envNumber("TRESVIN_SOAK_DRAW_EVERY", 8))}) {}

  void configure(flow::Form1Options& o) override {
    o.submitLimits.connectTimeout = std::chrono::milliseconds(300);
    o.submitLimits.totalTimeout = std::chrono::milliseconds(600);
    o.msgBox = [this](tk::Window&, std::string_view, tk::MsgBoxStyle style, std::string_view) {
      if (style == tk::MsgBoxStyle::OkOnly) return tk::MsgBoxResult::Ok;
      return chance(2) ? tk::MsgBoxResult::Yes : tk::MsgBoxResult::No;
    };
    o.inputBox = [this](tk::Window&, std::string_view, std::string_view) { return randomText(40); };
  }

  bool chance(int oneIn) { return std::uniform_int_distribution<int>(0, oneIn - 1)(rng) == 0; }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // Anything a keyboard types: letters, digits, punctuation, accented and other scripts, emoji.
  std::string randomText(int most) {
    static const std::vector<std::string> pieces = {
        "a", "Z", "7", " ", "&", "%", "#", "+", "\"", "<", ">", "'", "\\", "/", "?", "=", ";", "é", "ß", "Ω",
        "ж", "中", "名", "한", "ع", "א", "🙂", "👍🏽", "e\xcc\x81", "\xe2\x80\x8b", "~", ".", "_", "-", "!"};
    std::string out;
    const int n = pick(most + 1);
    for (int i = 0; i < n; ++i) out += pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
    return out;
  }

  void clickAt(const std::string& id) {
    auto [x, y] = centre(id);
    const tk::Element& e = f().element(id);
    x += pick(std::max(1, e.width())) - e.width() / 2;
    y += pick(std::max(1, e.height())) - e.height() / 2;
    app.injectClick(w(), x, y);
  }

  // One action of the player; returns what it did, for the log.
  std::string act() {
    if (w().windowState() == tk::WindowState::Minimized && !chance(8)) {
      app.injectRestore(w());
      return "restore";
    }
    // On a board the player mostly plays it, so that games run to their end (and to the name entry).
    const bool onBoard = f().inGame && !visible("Picture7") && !visible("Picture9") && !visible("Picture5");
    int roll = onBoard && !chance(5) ? 0 : pick(1000);
    // An offered name entry or SEND is usually taken up.
    if (visible("Text1") && chance(2)) roll = 760;
    if (visible("Picture11") && chance(3)) roll = 830;
    if ((roll >= 965 && roll < 970) || (roll < 420 && chance(8))) {  // keyboard play: the cursor, click, undo, the answers
      static const tk::Key keys[] = {tk::Key::Up,    tk::Key::Down,  tk::Key::Left,     tk::Key::Right,
                                     tk::Key::Space, tk::Key::Enter, tk::Key::Backspace};
      static const char* letters[] = {"u", "n", "y", "N", "Y"};
      std::string what = "key";
      for (int i = 0, n = 1 + pick(4); i < n; ++i) {
        if (chance(5)) {
          const char* letter = letters[pick(5)];
          app.injectText(w(), letter);
          what += std::string(" ") + letter;
        } else {
          const int k = pick(7);
          app.injectKey(w(), keys[k]);
          what += " " + std::to_string(k);
        }
      }
      return what;
    }
    if (roll < 420) {  // a cell, usually one with a bubble
      // Mostly one that plays, as a player who looks at the board picks; sometimes any at all.
      int index = pick(board::kCells);
      for (int tries = 0; tries < 40 && !chance(6); ++tries) {
        const int r = board::rowOf(index), c = board::colOf(index);
        if (f().A(r, c) == board::kBomb || board::oneOK(f().A, r, c)) break;
        index = pick(board::kCells);
      }
      clickAt(cellId(board::rowOf(index), board::colOf(index)));
      return "cell " + std::to_string(index);
    }
    if (roll < 560) {  // a command button, pressed with a hover first as a player does
      const int k = pick(14);
      const std::string id = "Picture2(" + std::to_string(k) + ")";
      moveTo(id);
      clickAt(id);
      return "button " + std::to_string(k);
    }
    if (roll < 600) {  // the title's buttons: the two modes and, rarely, the end of the program
      const int k = chance(30) ? 2 : pick(2);
      const std::string id = "Picture4(" + std::to_string(k) + ")";
      moveTo(id);
      auto [x, y] = centre(id);
      app.injectMouseDown(w(), x, y);
      app.injectMouseUp(w(), x, y);
      return "title " + std::to_string(k);
    }
    if (roll < 680) {  // the panel in the board's middle: Ready, next level, game over
      clickAt("Picture7");
      return "panel";
    }
    if (roll < 720) {  // the ranking and About panel and its rows
      static const char* ids[] = {"Picture8", "Image15", "Label4(0)", "Label4(7)"};
      const char* id = ids[pick(4)];
      clickAt(id);
      return std::string("ranking panel ") + id;
    }
    if (roll < 750) {
      const int k = pick(2);
      clickAt("Picture6(" + std::to_string(k) + ")");
      return "switch " + std::to_string(k);
    }
    if (roll < 820) {  // the name entry, when it is offered
      if (!visible("Text1")) return "no name entry";
      clickAt("Text1");
      const std::string text = randomText(12);
      app.injectText(w(), text);
      if (chance(3)) app.injectKey(w(), tk::Key::Backspace);
      if (chance(5)) app.injectKey(w(), chance(2) ? tk::Key::Home : tk::Key::Delete);
      if (!chance(4)) clickAt("Picture10");
      return "name \"" + text + "\"";
    }
    if (roll < 840) {
      if (!visible("Picture11")) return "no SEND";
      clickAt("Picture11");
      return "send";
    }
    if (roll < 890) {  // the pointer wanders, over the buttons and the board
      for (int i = 0, n = 1 + pick(6); i < n; ++i) app.injectMouseMove(w(), pick(640), pick(480));
      return "move";
    }
    if (roll < 930) {  // time passes: timers blink, the music is watched, the ranking row flashes
      const int ms = pick(chance(10) ? 20000 : 2000);
      app.runFor(ms);
      return "wait " + std::to_string(ms);
    }
    if (roll < 950) {  // a press dragged off a button and let go elsewhere
      const std::string id = "Picture2(" + std::to_string(pick(14)) + ")";
      auto [x, y] = centre(id);
      app.injectMouseDown(w(), x, y);
      app.injectMouseMove(w(), x + pick(200) - 100, y + pick(200) - 100);
      app.injectMouseUp(w(), pick(640), pick(480));
      return "drag " + id;
    }
    if (roll < 965) {
      app.injectKey(w(), tk::Key::Escape);
      return "Esc";
    }
    if (roll < 975) {
      app.injectMinimize(w());
      return "minimise";
    }
    if (roll < 995) {  // anywhere at all, with either button
      const int x = pick(640), y = pick(480), button = chance(5) ? 3 : 1;
      if (chance(6)) {
        app.injectDoubleClick(w(), x, y, button);
      } else {
        app.injectClick(w(), x, y, button);
      }
      return "click " + std::to_string(x) + "," + std::to_string(y);
    }
    w().onClose();  // the desktop asks the game to close
    return "close";
  }

  // After a close request or the title's exit: the game ends; a fresh start reads what was saved.
  void restartIfEnded(std::uint64_t seed) {
    if (!ended) return;
    ended = false;
    form.reset();
    start(true, seed);
  }

  std::mt19937_64 rng;
};

TEST_F(Soak, RandomPlayKeepsTheGameWhole) {
  const long actions = envNumber("TRESVIN_SOAK_ACTIONS", 600);
  const auto seed = static_cast<std::uint64_t>(envNumber("TRESVIN_SOAK_SEED", 1));
  rng.seed(seed);
  start(true, seed);
  const fs::path file = dir / "sou" / "murrix";
  std::optional<std::string> saved = fileText(file);
  std::deque<std::string> recent;
  const long startKb = residentKb();
  const auto began = std::chrono::steady_clock::now();
  std::printf("soak: seed %llu, %ld actions, memory at start %ld kB\n", static_cast<unsigned long long>(seed),
              actions, startKb);
  std::fflush(stdout);
  long games = 0, restarts = 0, names = 0, sends = 0, mediaCommands = 0;
  std::map<std::string, double> spent;  // real seconds by kind of action
  for (long n = 1; n <= actions; ++n) {
    const bool wasInGame = f().inGame;
    const auto t0 = std::chrono::steady_clock::now();
    const std::string done = act();
    recent.push_back(done);
    if (recent.size() > 30) recent.pop_front();
    app.processPending();
    // The media commands are answered, not kept: a long run would otherwise hold every one it sent.
    mediaCommands += static_cast<long>(media.commands.size());
    media.clear();
    games += !wasInGame && f().inGame;
    names += done.starts_with("name");
    sends += done == "send";
    const std::string kind = done.starts_with("button") ? done : done.substr(0, done.find(' '));
    spent[kind] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Whatever is written, the game reads back as the table it holds.
    if (const auto now = fileText(file); now != saved) {
      saved = now;
      ASSERT_TRUE(now.has_value()) << "the best-score file vanished";
      scores::BestScores read;
      scores::loadTable(read, now, scores::Date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{17}});
      ASSERT_TRUE(sameRows(read, f())) << "action " << n << ": the file saved differs from the table:\n" << *now;
    }
    if (ended) {
      ++restarts;
      restartIfEnded(seed + static_cast<std::uint64_t>(n));
      scores::BestScores read;
      scores::loadTable(read, saved, scores::Date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{17}});
      ASSERT_TRUE(sameRows(f(), read)) << "action " << n << ": a fresh start did not read the saved table";
    }
    std::array<std::string, 5> counters;
    for (int k = 0; k < 5; ++k) counters[static_cast<std::size_t>(k)] = f().Label2(k).caption();
    const std::string broken = brokenInvariant(f().A, counters, f());
    if (!broken.empty()) {
      std::string log;
      for (const std::string& a : recent) log += "  " + a + "\n";
      FAIL() << "seed " << seed << ", action " << n << ": " << broken << "\nboard:\n"
             << f().A.toString() << "\nlast actions:\n"
             << log;
    }
    if (actions >= 20000 && n % (actions / 20) == 0) {
      const double sofar = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      std::printf("soak: %ld actions in %.0f s, %ld games, %ld names, %ld sends, memory %ld kB\n", n, sofar, games, names,
                  sends, residentKb());
      std::fflush(stdout);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("soak: %ld actions in %.1f s (%.0f actions/s), %ld games begun, %ld names typed, %ld sends, %ld fresh "
              "starts, %ld media commands; memory at start %ld kB, at end %ld kB\n",
              actions, seconds, actions / seconds, games, names, sends, restarts, mediaCommands, startKb, residentKb());
  std::string costs;
  for (const auto& [kind, s] : spent) costs += " " + kind + " " + std::to_string(static_cast<int>(s * 100 / seconds)) + "%";
  std::printf("soak: time by action:%s\n", costs.c_str());
  std::fflush(stdout);
}

}  // namespace tresvin::testing
