// The web view as an element of a toolkit window, headless: WebBrowser1's place over the board area.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "net/webview.hpp"
#include "net/webview_element.hpp"
#include "page_server.hpp"

namespace tk = tresvin::toolkit;
using namespace tresvin::net;
using namespace std::chrono_literals;

namespace {
class WebBrowserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  webview_test::PageServer server;
  tk::App app{{.virtualClock = true}};
  tk::Window Form1{"Tresvin", 640, 480};
  WebBrowser WebBrowser1{Form1, 23, 23, 452, 437, server.url("/")};

  void SetUp() override {
    Form1.setBackColor(tk::RGB(224, 224, 224));
    WebBrowser1.setVisible(false);
    Form1.setVisible(true);
    app.processPending();
  }

  // The reply comes from a worker thread as posted work; handle events until it has been taken.
  void waitWhileLoading() {
    for (int i = 0; i < 30000 && WebBrowser1.view().state() == WebView::State::Loading; ++i) {
      std::this_thread::sleep_for(1ms);
      app.processPending();
    }
    ASSERT_NE(WebBrowser1.view().state(), WebView::State::Loading);
  }

  void wheel(int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(Form1.sdlWindow());
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    app.processPending();
  }
};
}  // namespace

TEST_F(WebBrowserTest, ShowsTheTableOverTheBoardAreaWhileVisible) {
  WebBrowser1.navigate("about:blank");
  EXPECT_EQ(WebBrowser1.view().state(), WebView::State::Blank);
  WebBrowser1.navigate(server.url("/held"));
  WebBrowser1.setVisible(true);
  app.processPending();
  EXPECT_EQ(Form1.snapshot().at(23 + 5, 23 + 5), tk::RGB(0xFB, 0xF3, 0xE0)) << "the loading notice";
  WebBrowser1.navigate(server.url("/table"));
  waitWhileLoading();
  ASSERT_EQ(WebBrowser1.view().state(), WebView::State::Page);
  app.processPending();
  tk::Pixels px = Form1.snapshot();
  EXPECT_EQ(px.at(23 + 60 + 100, 23 + 40 + 40), tk::RGB(0x20, 0x30, 0x40)) << "the table cell";
  EXPECT_EQ(px.at(23 + 5, 23 + 5), tk::RGB(255, 255, 255)) << "the page around it";
  EXPECT_EQ(px.at(10, 10), tk::RGB(224, 224, 224)) << "the window outside the view";
  WebBrowser1.setVisible(false);
  app.processPending();
  EXPECT_EQ(Form1.snapshot().at(23 + 60 + 100, 23 + 40 + 40), tk::RGB(224, 224, 224)) << "hidden again";
}

TEST_F(WebBrowserTest, WheelScrollsAndLinksFollowWithTheMouse) {
  WebBrowser1.navigate(server.url("/long"));
  WebBrowser1.setVisible(true);
  waitWhileLoading();
  app.processPending();
  EXPECT_EQ(Form1.snapshot().at(100, 23 + 20), tk::RGB(0, 0, 255));
  app.injectMouseMove(Form1, 100, 200);
  app.processPending();
  wheel(-1);
  EXPECT_EQ(WebBrowser1.view().scroll(), WebView::kWheelStep);
  EXPECT_EQ(Form1.snapshot().at(100, 23 + 20), tk::RGB(255, 0, 0)) << "the second band has come up";
  wheel(-100);
  ASSERT_EQ(WebBrowser1.view().scroll(), WebBrowser1.view().maxScroll());
  EXPECT_EQ(WebBrowser1.mousePointer(), tk::Pointer::Default);
  app.injectMouseMove(Form1, 100, 23 + 437 - 20);
  app.processPending();
  EXPECT_EQ(WebBrowser1.mousePointer(), tk::Pointer::Hand) << "over the link";
  app.injectClick(Form1, 100, 23 + 437 - 20);  // the link at the very end of the page
  app.processPending();  // (the reply may already have been taken here too)
  EXPECT_EQ(WebBrowser1.locationURL(), server.url("/table"));
  waitWhileLoading();
  EXPECT_EQ(WebBrowser1.view().state(), WebView::State::Page);
  EXPECT_EQ(WebBrowser1.view().scroll(), 0);
}

