// The web view as an element of a toolkit window: the game's WebBrowser1 over the board area and the
// never-seen WebBrowser2. A custom-drawn area shows the page, passes the mouse and the wheel on to it, and
// takes the fetched pages on the window thread through the toolkit's posted work. Including this header
// brings in no SDL and no litehtml.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/http_client.hpp"
#include "toolkit/toolkit.hpp"

struct SDL_Surface;
struct SDL_Texture;

namespace tresvin::net {

class WebView;

class WebBrowser : public toolkit::CustomDraw {
 public:
  // Links and a page's pictures and stylesheets are followed on the host of `home` only.
  WebBrowser(toolkit::Container& parent, int left, int top, int width, int height,
             const std::string& home = serverBaseUrl());
  ~WebBrowser() override;

  void navigate(const std::string& url);
  void reload();
  const std::string& locationURL() const;
  const WebView& view() const { return *view_; }  // its state, scroll position and revision

 private:
  struct Link;
  void changed();
  void draw(toolkit::Canvas& canvas);

  std::shared_ptr<Link> link_;
  std::unique_ptr<WebView> view_;
  std::uint64_t shownRevision_ = 0;
  SDL_Surface* frame_ = nullptr;  // the page at the window's scale
  int frameScale_ = 1;
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* textureRenderer_ = nullptr;
  std::uint64_t uploadedRevision_ = 0;
};

}  // namespace tresvin::net
