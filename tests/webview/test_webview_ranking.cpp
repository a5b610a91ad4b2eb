// The score server's own ranking page in the web view, with the view's stylesheet and fonts: it must fit the
// view's width (litehtml cannot break inside a word) and its table must be drawn.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "flow/online_rules.hpp"
#include "net/webview.hpp"
#include "net/webview_container.hpp"
#include "net/webview_style.hpp"
#include "server/pages.hpp"

using namespace tresvin::net;
using tresvin::server::Entry;

namespace {
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A full ranking of the widest entries there can be, with the own entry far below it.
std::string worstRanking(const std::string& name, const std::string& address) {
  std::vector<Entry> top;
  for (int i = 0; i < tresvin::server::ranking_size; ++i)
    top.push_back(Entry{i + 1, i + 1, 2147483647 - i, name, address, 4102444799, true});  // 2099-12-31
  return tresvin::server::ranking_page(top, Entry{999999, 9999999999, 0, name, address, 4102444799, true});
}

int laidOutWidth(const std::string& html, int width) {
  SurfaceContainer container(452, 437);
  litehtml::context context;
  context.load_master_stylesheet(std::string(defaultStylesheet()).c_str());
  container.startPage("http://127.0.0.1:8765/Tresvin/internet-score-ranking.php");
  auto doc = litehtml::document::createFromUTF8(html.c_str(), &container, &context);
  doc->render(width);
  return doc->width();
}
}  // namespace

TEST(RankingPageInTheView, FitsBesideTheScrollBar) {
  const int room = 452 - WebView::kScrollbarWidth;
  const struct {
    const char* what;
    std::string name, address;
  } worst[] = {
      {"longest plain names and addresses", std::string(32, 'W'), std::string(100, 'M')},
      {"wide characters", repeat("\xE6\x97\xA5", 32), repeat("\xE6\x9C\xAC", 100)},
      {"words with spaces", "Aa Bb Cc Dd Ee Ff Gg Hh Ii Jj Kk", repeat("Far away ", 11)},
      {"accents", repeat("Zo\xC3\xAB", 10), repeat("\xC3\x85", 100)},
  };
  ASSERT_GT(laidOutWidth("<p>" + std::string(200, 'W') + "</p>", room), room) << "the measure sees a page too wide";
  for (const auto& w : worst) EXPECT_LE(laidOutWidth(worstRanking(w.name, w.address), room), room) << w.what;
  EXPECT_LE(laidOutWidth(tresvin::server::ranking_page({}, std::nullopt), 452), 452) << "the empty ranking";
}

TEST(RankingPageInTheView, TableDrawn) {
  httplib::Server server;
  const std::string page = worstRanking("Tom", "Oslo");
  server.Get("/Tresvin/internet-score-ranking.php",
             [&](const httplib::Request&, httplib::Response& res) { res.set_content(page, "text/html"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  std::mutex mutex;
  std::condition_variable arrived;
  bool woken = false;
  WebView view(452, 437,
               [&] {
                 std::lock_guard lock(mutex);
                 woken = true;
                 arrived.notify_all();
               },
               base);
  view.navigate(tresvin::flow::rankingUrl(base));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30), [&] { return woken; }));
  }
  view.takeReplies();
  ASSERT_EQ(view.state(), WebView::State::Page);
  EXPECT_GT(view.maxScroll(), 0) << "a hundred rows are taller than the view";

  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 452, 437, 32, SDL_PIXELFORMAT_ARGB8888);
  view.paint(canvas, 0, 0);
  // The page's background and the table's rows: many colours, not one blank field.
  std::map<Uint32, int> colours;
  const auto* pixels = static_cast<const Uint32*>(canvas->pixels);
  for (int y = 60; y < 437; ++y)
    for (int x = 0; x < 452 - WebView::kScrollbarWidth; ++x) ++colours[pixels[y * canvas->pitch / 4 + x] & 0xFFFFFF];
  int mostCommon = 0;
  for (const auto& [colour, count] : colours) mostCommon = std::max(mostCommon, count);
  EXPECT_GT(colours.size(), 20u) << "text and row colours";
  EXPECT_LT(mostCommon, (437 - 60) * (452 - WebView::kScrollbarWidth) * 9 / 10);
  SDL_FreeSurface(canvas);
  server.stop();
  thread.join();
}
