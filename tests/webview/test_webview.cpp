// The web view against a real HTTP server on a loopback port, painted into a surface without a window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "net/webview.hpp"
#include "page_server.hpp"

using namespace tresvin::net;
using namespace webview_test;
using namespace std::chrono_literals;

namespace {
constexpr int kW = 452, kH = 437;  // the size of the game's page view
constexpr int kX = 23, kY = 23;    // and where it lies in the window

// Counts the wake-ups a view gives when replies arrive, so a test can wait for them.
class Waker {
 public:
  PageFetcher::Wake wake() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  // Waits until `n` replies in all have arrived. The cap only turns a broken view into a failure, not a hang.
  ::testing::AssertionResult waitFor(int n) {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, 30s, [&] { return count_ >= n; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "only " << count_ << " of " << n << " replies arrived";
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

struct Canvas {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  Canvas() { SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3)); }
  ~Canvas() { SDL_FreeSurface(surface); }
  Uint32 at(int x, int y) const {  // 0xRRGGBB of the view's pixel x, y
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + (kY + y) * surface->pitch);
    return row[kX + x] & 0xFFFFFF;
  }
  Uint32 outside(int x, int y) const {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    return row[x] & 0xFFFFFF;
  }
  int count(Uint32 rgb, SDL_Rect r) const {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += at(x, y) == rgb;
    return n;
  }
};

constexpr Uint32 kWhite = 0xFFFFFF, kPaper = 0xFBF3E0;

class WebViewTest : public ::testing::Test {
 protected:
  PageServer server;
  Waker waker;
  WebView view{kW, kH, waker.wake(), server.url("/")};
  Canvas canvas;

  void paint() { view.paint(canvas.surface, kX, kY); }
  void click(int x, int y) {
    view.mouseMove(x, y);
    view.mouseDown(x, y);
    view.mouseUp(x, y);
  }
  // Navigates and waits for the reply: the page, or the notice that it cannot be reached.
  void open(const std::string& url, int repliesSoFar = 0) {
    view.navigate(url);
    ASSERT_TRUE(waker.waitFor(repliesSoFar + 1));
    view.takeReplies();
  }
};
}  // namespace

TEST_F(WebViewTest, TableDrawnInsideTheViewOnly) {
  open(server.url("/table"));
  ASSERT_EQ(view.state(), WebView::State::Page);
  EXPECT_EQ(view.title(), "Ranking");
  paint();
  // The cell: 60..260 across, 40..120 down, in its own colour with the name written in white on it.
  const SDL_Rect cell{60, 40, 200, 80};
  const int dark = canvas.count(0x203040, cell);
  EXPECT_GT(dark, cell.w * cell.h * 8 / 10);
  EXPECT_LT(dark, cell.w * cell.h) << "the name is written on the cell";
  EXPECT_EQ(canvas.count(kWhite, {0, 0, kW, 40}), kW * 40) << "above the table the page is blank";
  EXPECT_EQ(canvas.count(kWhite, {300, 0, kW - 300, kH}), (kW - 300) * kH) << "right of the table too";
  EXPECT_EQ(canvas.outside(kX - 1, kY + 50), 0x010203u) << "nothing drawn left of the view";
  EXPECT_EQ(canvas.outside(kX + kW, kY + 50), 0x010203u) << "nor right of it";
  EXPECT_EQ(canvas.outside(kX + 100, kY + kH), 0x010203u) << "nor below it";
}

// Names in other scripts come out as their letters, from an installed font that has them: two different
// names draw differently, and as wide as CJK letters are (a face without them draws the same boxes). The
// enlarged view draws its text again at the larger size, with the same fallback.
TEST_F(WebViewTest, LettersOfOtherScriptsComeFromAFontThatHasThem) {
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(big, nullptr);
  for (const int scale : {1, 2}) {
    SDL_Surface* target = scale == 1 ? canvas.surface : big;
    auto drawn = [&](const std::string& query, int replies) {
      open(server.url("/name?n=" + query), replies);
      EXPECT_EQ(view.state(), WebView::State::Page);
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 1, 2, 3));
      view.paint(target, kX, kY, scale);
      auto at = [&](int x, int y) {  // the target's pixel x, y of the view
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) +
                                               (scale * kY + y) * target->pitch)[scale * kX + x] & 0xFFFFFF;
      };
      std::vector<bool> ink;
      int right = 0;
      for (int y = 0; y < 24 * scale; ++y)
        for (int x = 0; x < 200 * scale; ++x) {
          ink.push_back(at(x, y) != kWhite);
          if (at(x, y) != kWhite) right = std::max(right, x);
        }
      return std::make_pair(ink, right);
    };
    const int replies = scale == 1 ? 0 : 3;
    const auto [han, hanRight] = drawn("%E6%BC%A2%E5%AD%97", replies);        // two Han letters
    const auto [sun, sunRight] = drawn("%E6%97%A5%E6%9C%AC", replies + 1);    // two others
    const auto [kana, kanaRight] = drawn("%E3%81%82%E3%81%84", replies + 2);  // two hiragana
    EXPECT_NE(han, sun) << "scale " << scale;
    EXPECT_NE(han, kana) << "scale " << scale;
    for (int right : {hanRight, sunRight, kanaRight})
      EXPECT_GE(right, 24 * scale) << "two letters of about 14 pixels, at scale " << scale;
  }
  SDL_FreeSurface(big);
}

TEST_F(WebViewTest, LoadingNoticeUntilThePageArrives) {
  view.navigate(server.url("/held"));
  EXPECT_EQ(view.state(), WebView::State::Loading);
  paint();
  EXPECT_EQ(canvas.at(2, 2), kPaper);
  EXPECT_EQ(canvas.at(kW - 3, kH - 3), kPaper);
  EXPECT_GT(canvas.count(0x4A2F73, {0, 0, kW, kH}), 50) << "the title of the notice, in plum";
  server.release();
  ASSERT_TRUE(waker.waitFor(1));
  view.takeReplies();
  EXPECT_EQ(view.state(), WebView::State::Page);
  paint();
  EXPECT_EQ(canvas.at(2, 2), 0x00FF00u);
}

TEST_F(WebViewTest, UnreachableNoticeForEveryKindOfFailure) {
  const std::string addresses[] = {
      "http://127.0.0.1:1/nobody-listens", server.url("/missing"), server.url("/empty"),
      "https://127.0.0.1:1/", "ftp://127.0.0.1/x",
  };
  int replies = 0;
  for (const std::string& address : addresses) {
    open(address, replies++);
    EXPECT_EQ(view.state(), WebView::State::Unreachable) << address;
    paint();
    EXPECT_EQ(canvas.at(2, 2), kPaper) << address;
    EXPECT_GT(canvas.count(0xD9482B, {0, 0, kW, kH}), 50) << "the title of the notice, in coral: " << address;
  }
}

TEST_F(WebViewTest, LateReplyForAnOlderAddressIsDropped) {
  view.navigate(server.url("/held"));
  open(server.url("/table"));
  ASSERT_EQ(view.state(), WebView::State::Page);
  server.release();
  ASSERT_TRUE(waker.waitFor(2));
  view.takeReplies();
  EXPECT_EQ(view.url(), server.url("/table"));
  paint();
  EXPECT_EQ(canvas.count(0x00FF00, {0, 0, kW, kH}), 0) << "the late page is not shown";
  EXPECT_GT(canvas.count(0x203040, {60, 40, 200, 80}), 0);
}

TEST_F(WebViewTest, AboutBlankIsWhiteAndAsksNothing) {
  open(server.url("/table"));
  view.navigate("about:blank");
  EXPECT_EQ(view.state(), WebView::State::Blank);
  paint();
  EXPECT_EQ(canvas.count(kWhite, {0, 0, kW, kH}), kW * kH);
  EXPECT_EQ(server.hits("/table"), 1);
  // A reply still on its way when the view goes blank does not bring the page back.
  view.navigate(server.url("/held"));
  view.navigate("about:blank");
  server.release();
  ASSERT_TRUE(waker.waitFor(2));
  view.takeReplies();
  EXPECT_EQ(view.state(), WebView::State::Blank);
}

TEST_F(WebViewTest, ReloadAsksAgain) {
  view.reload();
  EXPECT_EQ(view.state(), WebView::State::Blank) << "nothing to reload yet";
  open(server.url("/long"));
  view.wheel(-2);
  view.reload();
  EXPECT_EQ(view.state(), WebView::State::Loading);
  ASSERT_TRUE(waker.waitFor(2));
  view.takeReplies();
  EXPECT_EQ(view.state(), WebView::State::Page);
  EXPECT_EQ(server.hits("/long"), 2);
  EXPECT_EQ(view.scroll(), 2 * WebView::kWheelStep) << "the page opens again where the reader was";
}

TEST_F(WebViewTest, ResetAndReloadAtOnceSendBothRequests) {
  // What the hidden view does for the score reset: navigate and reload straight after; nobody waits.
  view.navigate(server.url("/table"));
  view.reload();
  ASSERT_TRUE(waker.waitFor(2));
  view.takeReplies();
  EXPECT_EQ(server.hits("/table"), 2);
  EXPECT_EQ(view.state(), WebView::State::Page);
}

TEST_F(WebViewTest, LinksStayOnTheScoreServersHost) {
  open(server.url("/links"));
  ASSERT_EQ(view.state(), WebView::State::Page);
  view.mouseMove(50, 150);
  EXPECT_TRUE(view.overLink());
  click(50, 150);  // to localhost: the same machine, but not the score server's host name
  EXPECT_EQ(view.state(), WebView::State::Page);
  EXPECT_EQ(view.url(), server.url("/links"));
  click(50, 250);  // to a place further down the same page: scrolls, asks nothing
  EXPECT_EQ(view.state(), WebView::State::Page);
  EXPECT_GT(view.scroll(), 0);
  EXPECT_EQ(view.scroll(), view.maxScroll());
  view.wheel(1000);
  EXPECT_EQ(view.scroll(), 0);
  click(50, 50);  // a relative link on the same host
  EXPECT_EQ(view.state(), WebView::State::Loading);
  EXPECT_EQ(view.url(), server.url("/table"));
  ASSERT_TRUE(waker.waitFor(2));
  view.takeReplies();
  EXPECT_EQ(view.state(), WebView::State::Page);
  EXPECT_EQ(server.hits("/table"), 1);
  EXPECT_EQ(server.hits("/links"), 1);
}

TEST_F(WebViewTest, WheelScrollsALongPage) {
  open(server.url("/long"));
  ASSERT_EQ(view.maxScroll(), 61 * 40 - kH);
  paint();
  EXPECT_EQ(canvas.at(100, 20), 0x0000FFu) << "row 0 at the top";
  EXPECT_EQ(canvas.at(kW - WebView::kScrollbarWidth / 2, 5), 0x6E4BA6u) << "the scroll bar's thumb at the top";
  view.wheel(-1);
  EXPECT_EQ(view.scroll(), WebView::kWheelStep);
  paint();
  EXPECT_EQ(canvas.at(100, 20), 0xFF0000u) << "row 1 has come up to the top";
  EXPECT_NE(canvas.at(kW - WebView::kScrollbarWidth / 2, 5), 0x6E4BA6u) << "the thumb has moved down";
  view.wheel(-1000);
  EXPECT_EQ(view.scroll(), view.maxScroll());
  paint();
  EXPECT_EQ(canvas.at(100, kH - 60), 0xFF0000u) << "the last row, 59, just above the closing link";
  view.wheel(1000);
  EXPECT_EQ(view.scroll(), 0);
}

TEST_F(WebViewTest, ScrollBarPagesAndDrags) {
  open(server.url("/long"));
  const int bar = kW - WebView::kScrollbarWidth / 2;
  view.mouseDown(bar, kH - 5);  // below the thumb: one view further
  view.mouseUp(bar, kH - 5);
  EXPECT_EQ(view.scroll(), kH);
  view.mouseDown(bar, 2);  // above it: one view back
  view.mouseUp(bar, 2);
  EXPECT_EQ(view.scroll(), 0);
  view.mouseDown(bar, 5);  // on the thumb, dragged to the bottom and beyond
  view.mouseMove(bar, kH / 2);
  EXPECT_GT(view.scroll(), 0);
  EXPECT_LT(view.scroll(), view.maxScroll());
  view.mouseMove(bar, kH * 2);
  EXPECT_EQ(view.scroll(), view.maxScroll());
  view.mouseUp(bar, kH * 2);
  view.mouseMove(bar, 5);
  EXPECT_EQ(view.scroll(), view.maxScroll()) << "released: moving on does not scroll";
}

TEST_F(WebViewTest, StylesheetAndPicturesFromTheSameHost) {
  open(server.url("/dressed"));
  ASSERT_EQ(view.state(), WebView::State::Page);
  ASSERT_TRUE(waker.waitFor(3));  // the page, its stylesheet and its picture on this host
  view.takeReplies();
  ASSERT_TRUE(waker.waitFor(4));  // the stylesheet the first one imports, which imports the first again
  view.takeReplies();
  paint();
  EXPECT_EQ(canvas.count(0x123456, {100, 0, kW - 100, 50}), (kW - 100) * 50)
      << "the band takes its colour from the linked stylesheet";
  EXPECT_EQ(canvas.count(0xFF0000, {0, 50, kW, 20}), 30 * 20) << "the picture, at its own size";
  int stripRows = 0;  // full red rows below the picture's line
  for (int y = 70; y < 130; ++y) stripRows += canvas.count(0xFF0000, {0, y, kW, 1}) == kW;
  EXPECT_EQ(stripRows, 20) << "the picture repeated across the whole width as a background";
  EXPECT_EQ(server.hits("/look.css"), 1);
  EXPECT_EQ(server.hits("/loop.css"), 1) << "each stylesheet is fetched once, and the loop of imports ends";
  EXPECT_EQ(server.hits("/dot.png"), 1);
}

TEST_F(WebViewTest, EnlargedTheBoxesKeepTheirPixelsAndTheTextIsDrawnLarger) {
  open(server.url("/table"));
  ASSERT_EQ(view.state(), WebView::State::Page);
  paint();
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(big, nullptr);
  SDL_FillRect(big, nullptr, SDL_MapRGB(big->format, 1, 2, 3));
  view.paint(big, kX, kY, 2);
  auto at = [&](int x, int y) {  // the enlarged view's screen pixel x, y
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(big->pixels) + (2 * kY + y) * big->pitch)[2 * kX + x] &
           0xFFFFFF;
  };
  // Outside the text every view pixel is a 2 x 2 block of its own colour at scale 1.
  int same = 0, blocks = 0, mixed = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Uint32 c = at(2 * x, 2 * y);
      const bool uniform = at(2 * x + 1, 2 * y) == c && at(2 * x, 2 * y + 1) == c && at(2 * x + 1, 2 * y + 1) == c;
      mixed += uniform ? 0 : 1;
      if (uniform && c == canvas.at(x, y)) ++same;
      ++blocks;
    }
  }
  EXPECT_GT(same, blocks * 95 / 100);
  // The name on the cell has detail finer than a pixel of the page: it was drawn at twice the size.
  EXPECT_GT(mixed, 20);
  // Nothing is drawn outside the view.
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(big->pixels) + (2 * kY + 100) * big->pitch);
  EXPECT_EQ(row[2 * kX - 1] & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(row[2 * (kX + kW)] & 0xFFFFFF, 0x010203u);
  SDL_FreeSurface(big);
}
