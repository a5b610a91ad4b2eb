// The web view without its window: navigation, the fetched page laid out by litehtml, the notices shown
// while a page loads or cannot be reached, links, scrolling. It paints into any 32-bit SDL surface, so
// it is driven the same way by the toolkit element and by tests without a window.
#pragma once

#include <SDL.h>
#include <litehtml/litehtml.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "net/http_client.hpp"
#include "net/webview_container.hpp"
#include "net/webview_fetch.hpp"
#include "net/webview_style.hpp"

namespace tresvin::net {

class WebView {
 public:
  enum class State {
    Blank,        // "about:blank": an empty white page, nothing requested
    Loading,      // the request is on its way; a notice says so
    Page,         // the page is shown
    Unreachable,  // the page could not be fetched; a notice says so
  };

  static constexpr int kScrollbarWidth = 8;
  static constexpr int kWheelStep = 40;  // pixels per notch of the mouse wheel

  // `wake` is called on a worker thread whenever a reply has arrived and must lead to takeReplies() on the
  // window thread. Links and the pictures and stylesheets of a page are followed only on the host of `home`.
  WebView(int width, int height, PageFetcher::Wake wake, const std::string& home = serverBaseUrl());
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void navigate(const std::string& url);
  void reload();
  void takeReplies();

  // Paints the whole view, width x height pixels, with its top-left corner at x, y of `target`. With a scale
  // the target is that many times larger (the corner at x * scale, y * scale): pictures and boxes are enlarged
  // by whole pixels and the text is drawn at the larger size.
  void paint(SDL_Surface* target, int x, int y, int scale = 1);

  // The mouse, in the view's own pixels; the left button only. A wheel notch up is +1. The scroll bar at the
  // right edge of a long page pages up or down on a press beside its thumb and follows a dragged thumb.
  void mouseMove(int x, int y);
  void mouseDown(int x, int y);
  void mouseUp(int x, int y);
  void wheel(int notches);

  State state() const { return state_; }
  const std::string& url() const { return url_; }
  const std::string& title() const { return container_.title(); }
  int width() const { return width_; }
  int height() const { return height_; }
  int scroll() const { return scroll_; }
  int maxScroll() const;
  bool overLink() const;
  // Grows whenever paint() would draw something different.
  std::uint64_t revision() const { return revision_; }

 private:
  void paintAt(SDL_Surface* target, int x, int y, bool withoutText);
  void showNotice(Notice notice);
  void buildPage();
  void layout();
  void followLink(const std::string& href);
  bool scrollToFragment(const std::string& fragment);
  void setScroll(int y);
  void pageArrived(FetchReply& reply);
  void resourceArrived(const FetchReply& reply, SurfaceContainer::Resource kind);
  void requestResource(const std::string& url, SurfaceContainer::Resource kind);
  int contentWidth() const;
  SDL_Rect thumb() const;

  int width_, height_;
  std::string homeOrigin_;
  PageFetcher fetcher_;
  litehtml::context context_;
  SurfaceContainer container_;
  litehtml::document::ptr document_;
  State state_ = State::Blank;
  std::string url_, html_;
  std::uint64_t ticket_ = 0, pageTicket_ = 0;
  std::map<std::uint64_t, SurfaceContainer::Resource> resourceTickets_;
  int resourcesAsked_ = 0;
  bool scrollbar_ = false;
  int scroll_ = 0, keepScroll_ = 0;
  int dragFrom_ = -1, dragScroll_ = 0;
  std::string pendingLink_;
  std::uint64_t revision_ = 1;
  SDL_Surface* logical_ = nullptr;  // the view at scale 1, before it is enlarged
};

}  // namespace tresvin::net
