#include "toolkit/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "toolkit/detail/internal.hpp"
#include "toolkit/detail/wm.hpp"

namespace tresvin::toolkit {

Window::Window(const std::string& title, int width, int height)
    : Container(nullptr, Layer::Windowed, 0, 0, width, height, RGB(240, 240, 240)) {
  create(title, width, height, false);
}

namespace {

SDL_Rect screenBounds() {
  SDL_Rect bounds{0, 0, 640, 480};
  SDL_GetDisplayBounds(0, &bounds);
  return bounds;
}

// Logical pixels that cover `screen` pixels at `scale`.
int covering(int screen, int scale) { return (screen + scale - 1) / scale; }

}  // namespace

Window::Window(Backdrop) : Container(nullptr, Layer::Windowed, 0, 0, 0, 0, RGB(0, 0, 0)) {
  App::current();  // throws without an App, before SDL is asked about the screen
  SDL_Rect bounds = screenBounds();
  create("", bounds.w, bounds.h, true);
}

void Window::create(const std::string& title, int width, int height, bool backdrop) {
  App& app = App::current();
  impl_ = std::make_unique<Impl>();
  backdrop_ = backdrop;
  scale_ = app.scale();
  int screenW = width * scale_;
  int screenH = height * scale_;
  if (backdrop) {
    screenW = width;
    screenH = height;
    move(0, 0, covering(width, scale_), covering(height, scale_));
  }
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (backdrop) {
    flags |= SDL_WINDOW_SKIP_TASKBAR;
    SDL_Rect bounds{0, 0, width, height};
    SDL_GetDisplayBounds(0, &bounds);
    x = bounds.x;
    y = bounds.y;
  }
  sdlWindow_ = SDL_CreateWindow(title.c_str(), x, y, std::max(1, screenW), std::max(1, screenH), flags);
  if (sdlWindow_ == nullptr) throw std::runtime_error(std::string("toolkit: window: ") + SDL_GetError());
  id_ = SDL_GetWindowID(sdlWindow_);
  renderer_ = SDL_CreateRenderer(sdlWindow_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(sdlWindow_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(sdlWindow_);
    throw std::runtime_error(std::string("toolkit: renderer: ") + SDL_GetError());
  }
  makeFrame();
  Element::setVisible(false);
  app.impl().windows.push_back(this);
  // A window manager may ignore a request to minimise: the state follows what the window system reports.
  impl_->minimizeCheck = std::make_unique<Timer>(kMinimizeConfirmMs);
  impl_->minimizeCheck->onTimer = [this] { confirmMinimized(); };
}

void Window::confirmMinimized() {
  impl_->minimizeCheck->setEnabled(false);
  if (state_ != WindowState::Minimized || !visible()) return;
  if ((SDL_GetWindowFlags(sdlWindow_) & SDL_WINDOW_MINIMIZED) != 0) return;
  state_ = WindowState::Normal;
  impl_->dirty = true;
  if (onResize) {
    Handler h = onResize;
    h();
  }
}

void Window::makeFrame() {
  SDL_DestroyTexture(impl_->frame);
  impl_->frame = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   std::max(1, width() * scale_), std::max(1, height() * scale_));
  if (impl_->frame != nullptr) {
    SDL_SetTextureScaleMode(impl_->frame, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(impl_->frame, SDL_BLENDMODE_NONE);  // every pixel of it is opaque: a plain copy
  }
  impl_->dirty = true;
}

Window::~Window() {
  if (App::exists()) App::current().impl().forget(this);
  detail::releaseGraphics(*this);
  if (impl_) {
    impl_->dropTextures();
    SDL_DestroyTexture(impl_->revealTexture);
    SDL_DestroyTexture(impl_->frame);
    if (impl_->handCursor != nullptr) {
      if (SDL_GetCursor() == impl_->handCursor) SDL_SetCursor(SDL_GetDefaultCursor());
      SDL_FreeCursor(impl_->handCursor);
    }
  }
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (sdlWindow_ != nullptr) SDL_DestroyWindow(sdlWindow_);
}

void Window::setVisible(bool visible) {
  if (visible == this->visible()) return;
  Element::setVisible(visible);
  impl_->dirty = true;
  if (!visible) {
    SDL_HideWindow(sdlWindow_);
    return;
  }
  SDL_ShowWindow(sdlWindow_);
  if (state_ == WindowState::Minimized) SDL_MinimizeWindow(sdlWindow_);
  // A backdrop shown again goes beneath the other programs' windows, never above one opened meanwhile; the
  // window it stands behind is always on top of it.
  if (backdrop_ && front_ != nullptr && !topmost_ && shownOnce_) detail::wm::lower(sdlWindow_);
  if (!shownOnce_) {
    shownOnce_ = true;
    if (onResize) {
      Handler h = onResize;
      h();
    }
  }
}

void Window::setWindowState(WindowState state) {
  if (state == state_) return;
  state_ = state;
  impl_->minimizeCheck->setEnabled(false);
  if (visible()) {
    if (state == WindowState::Minimized) {
      SDL_MinimizeWindow(sdlWindow_);
      if (detail::wm::managed()) impl_->minimizeCheck->setEnabled(true);
    } else {
      SDL_RestoreWindow(sdlWindow_);
    }
  }
  impl_->dirty = true;
  if (onResize) {
    Handler h = onResize;
    h();
  }
}

void Window::setTopmost(bool on) {
  topmost_ = on;
  SDL_SetWindowAlwaysOnTop(sdlWindow_, on ? SDL_TRUE : SDL_FALSE);
  // Also while minimised (the intro may end then): the window manager is asked, not only the property written.
  if (shownOnce_) detail::wm::setAbove(sdlWindow_, on);
}

void Window::setIcon(const Picture& icon) {
  if (icon.data() != nullptr) SDL_SetWindowIcon(sdlWindow_, icon.data()->surface());
}

void Window::setCursorPicture(const Picture& cursor, int hotX, int hotY) {
  if (impl_->handCursor != nullptr) {
    if (SDL_GetCursor() == impl_->handCursor) SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(impl_->handCursor);
    impl_->handCursor = nullptr;
  }
  impl_->handCursorPicture = cursor;
  impl_->handHotX = hotX;
  impl_->handHotY = hotY;
  if (cursor.data() == nullptr) return;
  // The hand at the window's scale, as big as everything else on it.
  SDL_Surface* big = scale_ > 1 ? detail::enlarged(cursor.data()->surface(), scale_) : nullptr;
  impl_->handCursor = SDL_CreateColorCursor(big != nullptr ? big : cursor.data()->surface(), hotX * scale_, hotY * scale_);
  if (big != nullptr) SDL_FreeSurface(big);
}

void Window::setFocus() {
  impl_->focus = nullptr;
  if (App::exists()) App::current().impl().focusChanged();
  if (visible() && SDL_SetWindowInputFocus(sdlWindow_) != 0) SDL_RaiseWindow(sdlWindow_);
}

void Window::raise() {
  if (visible()) SDL_RaiseWindow(sdlWindow_);
}

void Window::activate() {
  if (!visible()) return;
  if (detail::wm::managed()) {
    detail::wm::activate(sdlWindow_);
  } else {
    SDL_RaiseWindow(sdlWindow_);
  }
}

void Window::setScale(int factor) {
  factor = std::max(1, factor);
  if (factor == scale_) return;
  scale_ = factor;
  if (backdrop_) {
    SDL_Rect bounds = screenBounds();
    move(0, 0, covering(bounds.w, scale_), covering(bounds.h, scale_));
  } else {
    SDL_SetWindowSize(sdlWindow_, width() * scale_, height() * scale_);
    SDL_SetWindowPosition(sdlWindow_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  // Texts and pictures were made for the old size.
  detail::releaseGraphics(*this);
  impl_->dropTextures();
  makeFrame();
  if (impl_->handCursorPicture.data() != nullptr) {
    Picture hand = impl_->handCursorPicture;
    setCursorPicture(hand, impl_->handHotX, impl_->handHotY);
  }
}

Element* Window::elementAt(int x, int y) {
  Element* e = hitTest(*this, x, y, false);
  return e != nullptr && App::exists() && App::current().impl().inModalScope(e) ? e : nullptr;
}

Pixels Window::snapshot() const { return detail::readFrame(*this, 0, 0, width(), height()); }

Pixels Window::screenSnapshot() const {
  return detail::readScreenFrame(*this, 0, 0, width() * scale_, height() * scale_);
}

}  // namespace tresvin::toolkit
