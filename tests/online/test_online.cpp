// SEND and the internet ranking: the real Form1, headless, against the real score server on a loopback port,
// and against small servers of the test's own that are down, never answer, or answer what the server never
// would. The dialogs are the toolkit's own, answered by injected keys; the test only notes what they asked.
#include <httplib.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "board/replay.hpp"
#include "flow/online_rules.hpp"
#include "game_fixture.hpp"
#include "random_player.hpp"
#include "harness.hpp"
#include "net/webview.hpp"

namespace tresvin::testing {

namespace {

namespace srv = tresvin::server::testing;

// The gold of the ranking page's heading row and of the highlighted entry (#f5c542).
constexpr tk::Rgb kGold = tk::RGB(0xf5, 0xc5, 0x42);
// The web view's area in the window.
constexpr int kViewLeft = 23, kViewTop = 23, kViewWidth = 452, kViewHeight = 437;

struct Stored {
  std::string name, address;
  std::int64_t score = 0;
  std::string key;
  bool verified = false;
};

// Every result in the server's SQLite file, oldest first.
std::vector<Stored> storedResults(const std::string& connection) {
  const std::string path = connection.substr(std::string_view("sqlite:").size());
  sqlite3* db = nullptr;
  std::vector<Stored> rows;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, address, score, key, verified FROM scores ORDER BY id", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      auto text = [st](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
      rows.push_back({text(0), text(1), sqlite3_column_int64(st, 2), text(3), sqlite3_column_int(st, 4) != 0});
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// The bands of gold down the table's left edge in the view's area: the heading, and the player's entry when
// it is highlighted. (The gold title above is narrower than the table.)
int goldBands(const tk::Pixels& px) {
  int left = kViewLeft + kViewWidth;
  for (int y = kViewTop; y < kViewTop + kViewHeight; ++y)
    for (int x = kViewLeft; x < left; ++x)
      if (px.at(x, y) == kGold) left = x;
  int bands = 0;
  bool inBand = false;
  for (int y = kViewTop; y < kViewTop + kViewHeight; ++y) {
    const bool gold = px.at(left + 1, y) == kGold;
    if (gold && !inBand) ++bands;
    inBand = gold;
  }
  return bands;
}

// The longest run of gold in a pixel row of the view: a table row highlighted or the heading row.
int goldRun(const tk::Pixels& px, int y) {
  int longest = 0, run = 0;
  for (int x = kViewLeft; x < kViewLeft + kViewWidth; ++x) {
    run = px.at(x, y) == kGold ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Pixels in the table (below its heading row) where green stands out, as only a verified result's tick is
// drawn: {on the highlighted row, elsewhere}.
std::pair<int, int> tickPixels(const tk::Pixels& px) {
  int top = kViewTop;
  while (top < kViewTop + kViewHeight && goldRun(px, top) < 150) ++top;
  int left = kViewLeft;
  while (left < kViewLeft + kViewWidth && px.at(left, top) != kGold) ++left;
  while (top < kViewTop + kViewHeight && goldRun(px, top) >= 150) ++top;  // past the heading row
  std::pair<int, int> n{0, 0};
  for (int y = top; y < kViewTop + kViewHeight; ++y) {
    const bool highlighted = left + 1 < kViewLeft + kViewWidth && px.at(left + 1, y) == kGold;
    for (int x = kViewLeft; x < kViewLeft + kViewWidth; ++x) {
      const tk::Rgb c = px.at(x, y);
      if (c.g > c.r + 40 && c.g > c.b + 40) ++(highlighted ? n.first : n.second);
    }
  }
  return n;
}

// A server of the test's own: every request gets `body`, or, when `hold`, no answer until the server ends.
class OddServer {
 public:
  OddServer(std::string body, bool hold) : body_(std::move(body)), hold_(hold) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      if (hold_ && req.path == "/Tresvin/submit-score.php") {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return released; });
      }
      res.set_content(body_, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~OddServer() {
    {
      std::lock_guard lock(mutex_);
      released = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::string body_;
  bool hold_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool released = false;
};

// The address of a loopback port that nothing listens on.
std::string deadBase() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
}

std::string shotPath(const std::string& name) {
  const char* dir = std::getenv("TRESVIN_SHOTS");
  return (dir ? fs::path(dir) : fs::temp_directory_path()) / name;
}

}  // namespace

class Online : public GameTest {
 protected:
  struct Asked {
    std::string prompt, title;
    tk::MsgBoxStyle style = tk::MsgBoxStyle::OkOnly;
  };

  // Where the game finds the score server: TRESVIN_SERVER_URL, as the player would set it.
  void useServer(const std::string& base) {
    ::setenv("TRESVIN_SERVER_URL", base.c_str(), 1);
    base_ = base;
  }

  void configure(flow::Form1Options& o) override {
    o.serverBase.clear();  // the game takes the environment's address
    o.submitLimits = {std::chrono::milliseconds(500), std::chrono::milliseconds(800), 64 * 1024};
    o.inputBox = [this](tk::Window& owner, std::string_view prompt, std::string_view title) {
      inputs.push_back({std::string(prompt), std::string(title)});
      return tk::InputBox(owner, prompt, title);
    };
    o.msgBox = [this](tk::Window& owner, std::string_view prompt, tk::MsgBoxStyle style, std::string_view title) {
      messages.push_back({std::string(prompt), std::string(title), style});
      return tk::MsgBox(owner, prompt, style, title);
    };
  }

  // Finishes an expert game with a new best score of 49990 and confirms the name typed.
  void nameNewBest(const std::string& name) {
    start();
    chooseMode(false);
    click("Picture2(2)");
    f().score = 5000;
    setBoard({"113"});
    auto [x, y] = centre(cellId(0, 0));
    app.injectClick(w(), x, y);
    app.runFor(3000);
    ASSERT_TRUE(visible("Text1"));
    app.injectText(w(), name);
    click("Picture10");
  }

  // Clicks SEND and answers the dialogs: the address typed (or Cancel), then Enter or Esc to the question.
  void send(const std::optional<std::string>& address, bool yes) {
    auto [x, y] = centre("Picture11");
    app.injectMouseMove(w(), x, y);
    app.injectMouseDown(w(), x, y);
    app.processPending();
    EXPECT_EQ(shows("Picture11"), "send/pressed");
    app.injectMouseUp(w(), x, y);
    if (address) {
      app.injectText(w(), *address);
      app.injectKey(w(), tk::Key::Enter);
    } else {
      app.injectKey(w(), tk::Key::Escape);
    }
    // A dialog's loop takes every event queued before it closes: the question's answer comes a moment later.
    app.at(app.now() + 1, [this, yes] { app.injectKey(w(), yes ? tk::Key::Enter : tk::Key::Escape); });
    app.processPending();
  }

  // Lets the web view take its page from the worker thread (real time passes; the clock does not).
  void waitForPage() {
    for (int i = 0; i < 500 && f().WebBrowser1->view().state() == net::WebView::State::Loading; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      app.processPending();
    }
    app.processPending();
  }

  void expectSendGone() {
    EXPECT_FALSE(visible("Picture11"));
    EXPECT_TRUE(f().Picture11->enabled());
    EXPECT_EQ(shows("Picture11"), "send/released");
  }

  std::string base_;
  std::vector<Asked> inputs, messages;
};

class OnlineWithServer : public Online {
 protected:
  OnlineWithServer() : db("sqlite"), server({"--database", db.connection(), "--rate-limit", "0"}) {
    useServer("http://127.0.0.1:" + std::to_string(server.port()));
  }
  srv::Database db;
  srv::ServerProcess server;
};

TEST(OnlineRules, TextsAndPlaces) {
  EXPECT_EQ(flow::rankQuestion("17"),
            "Your rank in the competition is 17. Would you like to check the Internet Ranking now?");
  EXPECT_EQ(flow::addressToSend(""), "unknow");
  EXPECT_EQ(flow::addressToSend(" Paris "), " Paris ");
  EXPECT_EQ(flow::sendButtonTop(0), 208);
  EXPECT_EQ(flow::sendButtonTop(7), 376);
}

TEST_F(OnlineWithServer, NewBestIsNamedRankedBlinkingAndSent) {
  // Someone is already ahead, so the rank in the question is the server's, not the local table's.
  ASSERT_EQ(srv::request(server.port(), "/Tresvin/submit-score.php?score=99999&name=Ann&address=Oslo").status, 200);
  const std::string name = "Zo\xC3\xAB & Tom #1";
  nameNewBest(name);
  EXPECT_EQ(f().topName[0], name);
  server.wait_for_log("/Tresvin/reset.php");  // sent by the hidden view at OK, nobody waiting for it
  EXPECT_FALSE(visible("WebBrowser2"));
  EXPECT_TRUE(visible("Picture8"));
  EXPECT_TRUE(f().Timer2.enabled());
  EXPECT_TRUE(visible("Picture11"));
  EXPECT_EQ(f().Picture11->left(), 36);
  EXPECT_EQ(f().Picture11->top(), 208);
  EXPECT_EQ(f().Picture11->toolTip(), "Send the score to server.");
  app.runFor(80);
  EXPECT_EQ(f().Label4(0).foreColor(), tk::RGB(0, 255, 0));  // the new row blinks
  const tk::Pixels ranking = w().snapshot();
  ranking.savePng(shotPath("online-ranking-blinking.png"));

  const std::string address = "Lyon & Co #2, 100% Zo\xC3\xAB";
  send(address, true);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].prompt, "Note:\n\r\n\rLet global players know Where you're from! Enter your address here:");
  EXPECT_EQ(inputs[0].title, "Tresvin");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].prompt, "Your rank in the competition is 2. Would you like to check the Internet Ranking now?");
  EXPECT_EQ(messages[0].title, "Tresvin");
  EXPECT_EQ(messages[0].style, tk::MsgBoxStyle::YesNo);

  const std::vector<Stored> rows = storedResults(db.connection());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, name);
  EXPECT_EQ(rows[1].address, address);
  EXPECT_EQ(rows[1].score, 49990);
  EXPECT_FALSE(rows[1].verified);  // a board set by hand: the game's own check sends no record
  EXPECT_EQ(f().topName[0], name);  // the local table is as it was
  EXPECT_EQ(f().WebBrowser1->locationURL(), base_ + "/Tresvin/internet-score-ranking.php?mc=" + rows[1].key);
  EXPECT_TRUE(visible("WebBrowser1"));
  expectSendGone();

  waitForPage();
  EXPECT_EQ(f().WebBrowser1->view().state(), net::WebView::State::Page);
  const tk::Pixels page = w().snapshot();
  page.savePng(shotPath("online-internet-ranking.png"));
  EXPECT_EQ(goldBands(page), 2);  // the heading and the player's own entry
  EXPECT_EQ(page.at(kViewLeft + 4, kViewTop + 2), tk::RGB(0x0e, 0x1f, 0x33));
  EXPECT_NE(page.at(kViewLeft + 4, kViewTop + 2), ranking.at(kViewLeft + 4, kViewTop + 2));

  // The next command button hides the page; the ranking panel is still underneath.
  click("Picture2(4)");
  EXPECT_FALSE(visible("WebBrowser1"));
  EXPECT_FALSE(visible("Picture8"));
}

TEST_F(OnlineWithServer, EmptyNameIsBombAndCancelSendsUnknow) {
  nameNewBest("");
  EXPECT_EQ(f().topName[0], "Bomb");
  send(std::nullopt, false);
  const std::vector<Stored> rows = storedResults(db.connection());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Bomb");
  EXPECT_EQ(rows[0].address, "unknow");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].prompt, "Your rank in the competition is 1. Would you like to check the Internet Ranking now?");
  EXPECT_FALSE(visible("WebBrowser1"));  // No: nothing opens
  EXPECT_EQ(f().WebBrowser1->locationURL(), "about:blank");
  expectSendGone();
}

TEST_F(OnlineWithServer, CheckInternetRankingShowsThePlainPage) {
  EXPECT_TRUE(srv::request(server.port(), "/Tresvin/submit-score.php?score=700&name=Ann&address=Oslo").status == 200);
  start();
  EXPECT_EQ(f().WebBrowser1->locationURL(), "about:blank");
  EXPECT_FALSE(visible("WebBrowser1"));
  chooseMode(false);
  click("Picture2(4)");
  click("Picture2(12)");
  EXPECT_TRUE(visible("WebBrowser1"));
  EXPECT_TRUE(visible("Picture8"));  // unchanged underneath
  EXPECT_EQ(f().WebBrowser1->locationURL(), base_ + "/Tresvin/internet-score-ranking.php");
  waitForPage();
  EXPECT_EQ(f().WebBrowser1->view().state(), net::WebView::State::Page);
  const tk::Pixels page = w().snapshot();
  EXPECT_EQ(goldBands(page), 1);  // the heading only: nobody's entry is highlighted
  EXPECT_EQ(tickPixels(page), (std::pair<int, int>{0, 0}));  // and nobody's is verified
}

TEST_F(OnlineWithServer, ARandomGamePlayedInTheGameIsSentWithItsRecordAndVerified) {
  // A small random player plays seeded expert games through the real window's clicks: it clears the first
  // level by a line found with random playouts, takes moves back now and then (also under the You Win!
  // panel), and plays on at random to Game Over. The first seed whose game enters the best-score table is
  // sent.
  board::Random pick(4);
  int levels = 0, undos = 0;
  for (std::uint64_t seed = 1;; ++seed) {
    ASSERT_LT(seed, 30u) << "no game entered the table";
    form.reset();
    fs::remove_all(dir / "sou");
    fs::create_directories(dir / "sou");
    start(true, seed);
    chooseMode(false);
    click("Picture2(2)");
    EXPECT_TRUE(f().recorder().recording());
    std::vector<int> plan;
    std::size_t next = 0;
    levels = 0;
    undos = 0;
    for (int step = 0; f().inGame; ++step) {
      ASSERT_LT(step, 3000);
      if (visible("Picture7") && shows("Picture7") == "panel/you-win") {
        ++levels;
        click("Picture2(3)");  // UNDO under the panel: the last move and the bonus are taken back
        ++undos;
        click("Picture7");
        app.runFor(3000);
        plan.clear();
        continue;
      }
      if (levels == 0 && plan.empty()) {
        const board::State now = f();
        plan = testing::findClearing(now, pick, 400);
        next = 0;
      }
      if (step % 9 == 8) {
        click("Picture2(3)");
        ++undos;
        if (next > 0 && next <= plan.size()) --next;  // the planned move is played again
        continue;
      }
      int cell;
      if (next < plan.size()) {
        cell = plan[next++];
      } else {
        const std::vector<int> cells = testing::playableCells(f().A);
        ASSERT_FALSE(cells.empty());
        cell = cells[static_cast<std::size_t>(pick.below(static_cast<int>(cells.size())))];
      }
      auto [x, y] = centre("Picture1(" + std::to_string(cell) + ")");
      app.injectClick(w(), x, y);
      app.runFor(3000);
    }
    if (visible("Text1")) break;  // a new best: the name entry is open
  }
  ASSERT_GE(levels, 1);
  ASSERT_TRUE(f().gameRecord());
  const std::string record = *f().gameRecord();
  const std::int32_t score = f().topScore[static_cast<std::size_t>(f().newRank)];
  const board::ReplayResult replay = board::replayText(record);
  ASSERT_TRUE(replay.over) << replay.reason;
  EXPECT_EQ(replay.levelNo, f().levelNo);
  EXPECT_EQ(replay.score, f().score);
  std::printf("[ record ] %zu characters for %d levels, %d moves, %d undos, score %d\n", record.size(),
              replay.levels, replay.moves, undos, score);

  // One result above and one below, sent the old way.
  ASSERT_EQ(srv::request(server.port(), "/Tresvin/submit-score.php?score=" + std::to_string(score + 1) +
                                            "&name=Ann&address=Oslo").status,
            200);
  ASSERT_EQ(srv::request(server.port(), "/Tresvin/submit-score.php?score=" + std::to_string(score - 1) +
                                            "&name=Bob&address=Lima").status,
            200);
  app.injectText(w(), "Player");
  click("Picture10");
  send(std::string("Tours"), true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].prompt, "Your rank in the competition is 2. Would you like to check the Internet Ranking now?");
  const std::vector<Stored> rows = storedResults(db.connection());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].name, "Player");
  EXPECT_EQ(rows[2].score, score);
  EXPECT_TRUE(rows[2].verified);
  EXPECT_FALSE(rows[0].verified);

  // The tick in the game's web view, on the player's own highlighted row.
  waitForPage();
  ASSERT_EQ(f().WebBrowser1->view().state(), net::WebView::State::Page);
  const tk::Pixels page = w().snapshot();
  page.savePng(shotPath("online-verified-ranking.png"));
  const auto [own, elsewhere] = tickPixels(page);
  EXPECT_GT(own, 10);  // on the player's highlighted row
  EXPECT_EQ(elsewhere, 0);  // and nowhere else: the others were sent the old way
}

TEST_F(Online, EveryCommandButtonHidesTheWebView) {
  useServer("http://127.0.0.1:9");
  start();
  for (int index = 0; index < 14; ++index) {
    SCOPED_TRACE(index);
    f().WebBrowser1->setVisible(true);
    f().Picture2_Click(index);
    if (index == 12) {
      EXPECT_TRUE(visible("WebBrowser1"));  // hidden first, then shown with the internet ranking
      EXPECT_EQ(f().WebBrowser1->locationURL(), "http://127.0.0.1:9/Tresvin/internet-score-ranking.php");
    } else {
      EXPECT_FALSE(visible("WebBrowser1"));
    }
    w().setWindowState(tk::WindowState::Normal);
    app.processPending();
  }
}

TEST_F(Online, ServersThatFailGiveTheFailureMessage) {
  struct Case {
    const char* what;
    std::string body;
    bool hold;
    bool down;
  };
  const std::vector<Case> cases = {
      {"down", "", false, true},
      {"never answers", "3#abc", true, false},
      {"empty body", "", false, false},
      {"no #", "17", false, false},
      {"no rank before #", "<html>#x", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<OddServer> odd;
    if (!c.down) odd.emplace(c.body, c.hold);
    useServer(odd ? odd->base() : deadBase());
    form.reset();
    fs::remove_all(dir / "sou");
    fs::create_directories(dir / "sou");
    inputs.clear();
    messages.clear();
    nameNewBest("Tom");
    const auto table = f().topName;
    const tk::Pixels before = w().snapshot();
    // While the request waits, the window shows the ranking without the closed dialog.
    std::optional<tk::Pixels> waiting;
    if (c.hold) app.at(app.now() + 200, [&] { waiting = w().snapshot(); });
    send("Paris", true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Send to server failed.\n\rPlease check Internet Connection.");
    EXPECT_EQ(messages[0].title, "Tresvin");
    EXPECT_EQ(messages[0].style, tk::MsgBoxStyle::OkOnly);
    EXPECT_EQ(f().topName, table);
    EXPECT_FALSE(visible("WebBrowser1"));
    expectSendGone();
    if (c.hold) {
      ASSERT_TRUE(waiting.has_value());
      int changed = 0;  // below the blinking row, where the dialog stood
      for (int y = 260; y < 400; ++y)
        for (int x = 120; x < 520; ++x) changed += waiting->at(x, y) != before.at(x, y);
      EXPECT_EQ(changed, 0);
    }
  }
}

}  // namespace tresvin::testing
