#include "net/webview_element.hpp"

#include <SDL.h>

#include <algorithm>

#include "net/webview.hpp"
#include "toolkit/sdl_canvas.hpp"

namespace tresvin::net {

// What a worker thread's wake-up reaches: the element while it lives, nothing afterwards.
struct WebBrowser::Link {
  WebBrowser* browser;
};

WebBrowser::WebBrowser(toolkit::Container& parent, int left, int top, int width, int height, const std::string& home)
    : toolkit::CustomDraw(parent, left, top, width, height), link_(std::make_shared<Link>(Link{this})) {
  // Runs on a worker thread: only posts; the page is taken on the window thread.
  auto wake = [weak = std::weak_ptr<Link>(link_)] {
    if (!toolkit::App::exists()) return;
    toolkit::App::current().post([weak] {
      if (const auto link = weak.lock()) {
        link->browser->view_->takeReplies();
        link->browser->changed();
      }
    });
  };
  view_ = std::make_unique<WebView>(width, height, std::move(wake), home);
  frame_ = SDL_CreateRGBSurfaceWithFormat(0, view_->width(), view_->height(), 32, SDL_PIXELFORMAT_ARGB8888);

  onDraw = [this](toolkit::Canvas& canvas) { draw(canvas); };
  onMouseMove = [this](int, int, int x, int y) {
    view_->mouseMove(x, y);
    setMousePointer(view_->overLink() ? toolkit::Pointer::Hand : toolkit::Pointer::Default);
    changed();
  };
  onMouseDown = [this](int button, int, int x, int y) {
    if (button != 1) return;
    view_->mouseDown(x, y);
    changed();
  };
  onMouseUp = [this](int button, int, int x, int y) {
    if (button != 1) return;
    view_->mouseUp(x, y);
    changed();
  };
  onMouseWheel = [this](int steps) {
    view_->wheel(steps);
    changed();
  };
}

WebBrowser::~WebBrowser() {
  link_.reset();  // posted work that has not run yet now finds nothing
  // A texture dies with its renderer: destroy it only while the window that made it is still there.
  if (texture_ && window() && toolkit::sdlRenderer(*this) == textureRenderer_) SDL_DestroyTexture(texture_);
  if (frame_) SDL_FreeSurface(frame_);
}

const std::string& WebBrowser::locationURL() const { return view_->url(); }

void WebBrowser::navigate(const std::string& url) {
  view_->navigate(url);
  changed();
}

void WebBrowser::reload() {
  view_->reload();
  changed();
}

void WebBrowser::changed() {
  if (view_->revision() == shownRevision_) return;
  shownRevision_ = view_->revision();
  invalidate();
}

void WebBrowser::draw(toolkit::Canvas& canvas) {
  SDL_Renderer* renderer = toolkit::sdlRenderer(canvas);
  const SDL_Rect where = toolkit::sdlRect(canvas.where());
  // On an enlarged window the page is painted at the window's scale, its text at the larger size.
  const int scale = canvas.scale();
  if (texture_ && textureRenderer_ != renderer) texture_ = nullptr;  // a new renderer: the old one took its textures
  if (scale != frameScale_ || !frame_) {
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, view_->width() * scale, view_->height() * scale, 32,
                                            SDL_PIXELFORMAT_ARGB8888);
    frameScale_ = scale;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (!frame_) return;
  if (!texture_) {
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame_->w, frame_->h);
    textureRenderer_ = renderer;
    uploadedRevision_ = 0;
    if (!texture_) return;
  }
  if (uploadedRevision_ != view_->revision()) {
    view_->paint(frame_, 0, 0, frameScale_);
    SDL_UpdateTexture(texture_, nullptr, frame_->pixels, frame_->pitch);
    uploadedRevision_ = view_->revision();
  }
  SDL_RenderCopy(renderer, texture_, nullptr, &where);
}

}  // namespace tresvin::net
