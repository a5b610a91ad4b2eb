#include "toolkit/app.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/wm.hpp"
#include "toolkit/detail/internal.hpp"

// The App's set-up and tear-down, its clock and the work posted to it. The loop is in loop.cpp, the routing
// of input to elements in routing.cpp and focus.cpp, timers in timer.cpp, test input in inject.cpp.

namespace tresvin::toolkit {

namespace {

App* g_app = nullptr;
bool g_videoKept = false;

}  // namespace

void detail::keepVideoForApp() { g_videoKept = true; }

bool detail::takeKeptVideo() { return std::exchange(g_videoKept, false); }

App::App(AppOptions options) : impl_(std::make_unique<Impl>()) {
  if (g_app != nullptr) throw std::logic_error("toolkit: only one App at a time");
  impl_->options = options;
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The software renderer shows its frames through the window system's own image transfer, not through an
  // OpenGL context that SDL would otherwise open behind it.
  if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  detail::wm::surviveXErrors();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    throw std::runtime_error(std::string("toolkit: SDL video: ") + SDL_GetError());
  }
  if (detail::takeKeptVideo()) SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the App's own start above holds it now
  if (TTF_WasInit() == 0) TTF_Init();
  SDL_StopTextInput();  // on only while a text box has the focus
  impl_->postType = SDL_RegisterEvents(1);
  impl_->realStart = SDL_GetTicks64();
  g_app = this;

  Impl& im = *impl_;
  im.toolTipTimer = std::make_unique<Timer>(600);
  im.toolTipTimer->onTimer = [&im] {
    im.toolTipTimer->setEnabled(false);
    if (im.hover != nullptr && !im.hover->toolTip().empty() && im.hover->shown() && im.buttons == 0) {
      im.toolTipShown = im.hover;
      im.toolTipX = im.pointerX;
      im.toolTipY = im.pointerY + 20;
      im.hover->invalidate();
    }
  };
  im.caretTimer = std::make_unique<Timer>(530);
  im.caretTimer->onTimer = [&im] {
    im.caretOn = !im.caretOn;
    for (Window* w : im.windows) {
      if (focusedTextBox(*w) != nullptr) w->impl().dirty = true;
    }
  };
}

App::~App() {
  SDL_Event e;
  SDL_PumpEvents();
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, impl_->postType, impl_->postType) == 1) {
    delete static_cast<std::function<void()>*>(e.user.data1);
  }
  impl_->toolTipTimer.reset();
  impl_->caretTimer.reset();
  SDL_SetCursor(SDL_GetDefaultCursor());
  for (SDL_Cursor* c : {impl_->arrowCursor, impl_->handCursor, impl_->ibeamCursor}) {
    if (c != nullptr) SDL_FreeCursor(c);
  }
  for (Timer* t : impl_->timers) t->serial_ = 0;
  impl_->timers.clear();
  detail::closeFonts();
  TTF_Quit();
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  g_app = nullptr;
}

App& App::current() {
  if (g_app == nullptr) throw std::logic_error("toolkit: no App");
  return *g_app;
}

bool App::exists() { return g_app != nullptr; }

void App::run() {
  impl_->quitRequested = false;
  impl_->loop(-1, [this] { return impl_->quitRequested; });
}

void App::quit() { impl_->quitRequested = true; }

void App::runFor(std::int64_t ms) { impl_->loop(impl_->now() + std::max<std::int64_t>(0, ms), nullptr); }

std::int64_t App::now() const { return impl_->now(); }
bool App::virtualClock() const { return impl_->options.virtualClock; }
int App::scale() const { return std::max(1, impl_->options.scale); }

void App::post(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  SDL_Event e{};
  e.type = impl_->postType;
  e.user.data1 = boxed;
  if (SDL_PushEvent(&e) != 1) delete boxed;
}

void App::at(std::int64_t atMs, std::function<void()> fn) { impl_->scheduled.emplace(atMs, std::move(fn)); }

void endProgram() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tresvin::toolkit
