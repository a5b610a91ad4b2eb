#include "toolkit/app.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/internal.hpp"
#include "toolkit/detail/wm.hpp"

namespace tresvin::toolkit {

namespace {

App* g_app = nullptr;

constexpr std::int64_t kNever = INT64_MAX;
// A modal loop under the virtual clock that nothing answers within this time is a test waiting forever.
constexpr std::int64_t kVirtualModalLimit = 60'000;

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int buttonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

Uint8 sdlButtonOf(int button) {
  switch (button) {
    case 2: return SDL_BUTTON_RIGHT;
    case 4: return SDL_BUTTON_MIDDLE;
    default: return SDL_BUTTON_LEFT;
  }
}

int maskOf(Uint32 sdlState) {
  return ((sdlState & SDL_BUTTON_LMASK) != 0 ? 1 : 0) | ((sdlState & SDL_BUTTON_RMASK) != 0 ? 2 : 0) |
         ((sdlState & SDL_BUTTON_MMASK) != 0 ? 4 : 0);
}

Uint32 sdlMaskOf(int mask) {
  return ((mask & 1) != 0 ? SDL_BUTTON_LMASK : 0) | ((mask & 2) != 0 ? SDL_BUTTON_RMASK : 0) |
         ((mask & 4) != 0 ? SDL_BUTTON_MMASK : 0);
}

template <class F, class... Args>
void call(const F& handler, Args... args) {
  if (!handler) return;
  F copy = handler;  // the handler may replace itself or destroy its element
  copy(args...);
}

bool inside(const Element& e, int x, int y) {
  SDL_Rect r = detail::visibleRect(e);
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// The element under (x, y) of container c whose origin is (ax, ay); `blocked` when a disabled one takes it.
Element* hitIn(Container& c, int ax, int ay, int x, int y, bool ignoreEnabled, bool& blocked) {
  if (!ignoreEnabled && !c.enabled()) {
    blocked = true;
    return nullptr;
  }
  // Windowed children lie above the windowless ones; each list is front first.
  for (const auto* list : {&c.windowedChildren(), &c.windowlessChildren()}) {
    for (Element* e : *list) {
      if (!e->visible()) continue;
      int ex = ax + e->left();
      int ey = ay + e->top();
      if (x < ex || y < ey || x >= ex + e->width() || y >= ey + e->height()) continue;
      if (auto* child = dynamic_cast<Container*>(e)) return hitIn(*child, ex, ey, x, y, ignoreEnabled, blocked);
      if (!ignoreEnabled && !e->enabled()) {
        blocked = true;
        return nullptr;
      }
      return e;
    }
  }
  return &c;
}

TextBox* focusedTextBox(Window& w) { return dynamic_cast<TextBox*>(w.impl().focus); }

}  // namespace

int shiftState() {
  SDL_Keymod m = SDL_GetModState();
  return ((m & KMOD_SHIFT) != 0 ? 1 : 0) | ((m & KMOD_CTRL) != 0 ? 2 : 0) | ((m & KMOD_ALT) != 0 ? 4 : 0);
}

Element* hitTest(Window& window, int x, int y, bool ignoreEnabled) {
  if (!window.visible() || x < 0 || y < 0 || x >= window.width() || y >= window.height()) return nullptr;
  bool blocked = false;
  Element* e = hitIn(window, 0, 0, x, y, ignoreEnabled, blocked);
  return blocked ? nullptr : e;
}

// ---- App ----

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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    throw std::runtime_error(std::string("toolkit: SDL video: ") + SDL_GetError());
  }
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

// ---- test input ----

void App::injectMouseMove(Window& window, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window.id();
  e.motion.x = x * window.scale();
  e.motion.y = y * window.scale();
  e.motion.state = sdlMaskOf(impl_->injectedButtons);
  SDL_PushEvent(&e);
}

static void pushButton(Window& window, int x, int y, int button, bool down, int clicks) {
  int& held = App::current().impl().injectedButtons;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window.id();
  e.button.button = sdlButtonOf(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = static_cast<Uint8>(clicks);
  e.button.x = x * window.scale();
  e.button.y = y * window.scale();
  if (down) {
    held |= button;
  } else {
    held &= ~button;
  }
  SDL_PushEvent(&e);
}

void App::injectMouseDown(Window& window, int x, int y, int button) { pushButton(window, x, y, button, true, 1); }
void App::injectMouseUp(Window& window, int x, int y, int button) { pushButton(window, x, y, button, false, 1); }

void App::injectClick(Window& window, int x, int y, int button) {
  injectMouseMove(window, x, y);
  pushButton(window, x, y, button, true, 1);
  pushButton(window, x, y, button, false, 1);
}

void App::injectDoubleClick(Window& window, int x, int y, int button) {
  injectClick(window, x, y, button);
  pushButton(window, x, y, button, true, 2);
  pushButton(window, x, y, button, false, 2);
}

void App::injectKey(Window& window, Key key) {
  SDL_Keycode sym = SDLK_UNKNOWN;
  switch (key) {
    case Key::Escape: sym = SDLK_ESCAPE; break;
    case Key::Enter: sym = SDLK_RETURN; break;
    case Key::Backspace: sym = SDLK_BACKSPACE; break;
    case Key::Delete: sym = SDLK_DELETE; break;
    case Key::Left: sym = SDLK_LEFT; break;
    case Key::Right: sym = SDLK_RIGHT; break;
    case Key::Home: sym = SDLK_HOME; break;
    case Key::End: sym = SDLK_END; break;
    case Key::Tab: sym = SDLK_TAB; break;
    case Key::Up: sym = SDLK_UP; break;
    case Key::Down: sym = SDLK_DOWN; break;
    case Key::Space: sym = SDLK_SPACE; break;
  }
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window.id();
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void App::injectText(Window& window, std::string_view utf8) {
  // One event per character, as a keyboard types them.
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t next = detail::utf8Offset(utf8.substr(i), 1);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window.id();
    std::size_t n = std::min(next, sizeof(e.text.text) - 1);
    std::copy_n(utf8.data() + i, n, e.text.text);
    SDL_PushEvent(&e);
    i += std::max<std::size_t>(next, 1);
  }
}

static void pushWindowEvent(Window& window, SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window.id();
  e.window.event = static_cast<Uint8>(id);
  SDL_PushEvent(&e);
}

void App::injectMinimize(Window& window) { pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED); }
void App::injectRestore(Window& window) { pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED); }

// ---- the loop ----

std::int64_t App::Impl::now() const {
  return options.virtualClock ? virtualNow : static_cast<std::int64_t>(SDL_GetTicks64() - realStart);
}

Window* App::Impl::find(std::uint32_t id) const {
  for (Window* w : windows) {
    if (w->id() == id) return w;
  }
  return nullptr;
}

void App::Impl::runScheduled(std::int64_t upTo) {
  while (!scheduled.empty() && scheduled.begin()->first <= upTo) {
    auto fn = std::move(scheduled.begin()->second);
    scheduled.erase(scheduled.begin());
    fn();
  }
}

std::int64_t App::Impl::nextDue() const {
  std::int64_t next = kNever;
  for (const Timer* t : timers) {
    if (t->enabled_ && t->interval_ > 0) next = std::min(next, t->due_);
  }
  return next;
}

bool App::Impl::fireDueTimer() {
  std::int64_t t = now();
  Timer* best = nullptr;
  for (Timer* timer : timers) {
    if (!timer->enabled_ || timer->interval_ <= 0 || timer->due_ > t) continue;
    if (best == nullptr || timer->due_ < best->due_ || (timer->due_ == best->due_ && timer->serial_ < best->serial_)) {
      best = timer;
    }
  }
  if (best == nullptr) return false;
  // The next tick counts from this one; enabling or a new interval inside the handler starts anew.
  best->due_ = t + std::max(best->interval_, Timer::kMinimumPeriod);
  call(best->onTimer);
  return true;
}

void App::Impl::paintDirty() {
  for (Window* w : windows) {
    if (w->visible() && w->impl().dirty) {
      detail::paint(*w);
      detail::present(*w);
    }
  }
}

void App::Impl::loop(std::int64_t deadline, const std::function<bool()>& done) {
  const std::int64_t entered = now();
  for (;;) {
    runScheduled(now());
    SDL_Event e;
    if (SDL_PollEvent(&e) == 1) {
      dispatch(e);
      continue;
    }
    // SDL ends a round of polling at a marker of its own; events queued behind it still come first.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) continue;
    if (fireDueTimer()) continue;
    paintDirty();
    if (done && done()) return;
    std::int64_t t = now();
    if (deadline >= 0 && t >= deadline) return;
    std::int64_t next = nextDue();
    if (!scheduled.empty()) next = std::min(next, scheduled.begin()->first);
    if (deadline >= 0) next = std::min(next, deadline);
    if (options.virtualClock) {
      if (next == kNever || (deadline < 0 && next - entered > kVirtualModalLimit)) {
        throw std::runtime_error("toolkit: under the virtual clock nothing will ever end this wait");
      }
      virtualNow = std::max(virtualNow, next);
    } else if (next == kNever) {
      SDL_WaitEvent(nullptr);
    } else {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<std::int64_t>(next - t, 0, INT_MAX)));
    }
  }
}

void App::Impl::block(std::int64_t ms) {
  if (ms <= 0) return;
  if (options.virtualClock) {
    std::int64_t end = virtualNow + ms;
    while (!scheduled.empty() && scheduled.begin()->first <= end) {
      virtualNow = std::max(virtualNow, scheduled.begin()->first);
      runScheduled(virtualNow);
    }
    virtualNow = end;
    return;
  }
  std::int64_t end = now() + ms;
  for (std::int64_t left = ms; left > 0; left = end - now()) {
    SDL_Delay(static_cast<Uint32>(std::min<std::int64_t>(left, 20)));
    runScheduled(now());
    // Keep the windows on the screen: a window uncovered meanwhile gets its last frame again. The events stay
    // queued for later.
    SDL_PumpEvents();
    SDL_Event events[32];
    int n = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i) {
      if (events[i].window.event != SDL_WINDOWEVENT_EXPOSED) continue;
      if (Window* w = find(events[i].window.windowID); w != nullptr && w->visible()) detail::present(*w);
    }
  }
}

void App::Impl::forget(Element* element) {
  if (capture == element) capture = nullptr;
  if (pressed == element) pressed = nullptr;
  if (hover == element) hover = nullptr;
  if (toolTipShown == element) toolTipShown = nullptr;
  modal.erase(std::remove(modal.begin(), modal.end(), element), modal.end());
  bool focusLost = false;
  for (Window* w : windows) {
    if (w->impl().focus == element) {
      w->impl().focus = nullptr;
      focusLost = true;
    }
  }
  if (pointerWindow == element) pointerWindow = nullptr;
  windows.erase(std::remove(windows.begin(), windows.end(), element), windows.end());
  if (focusLost) focusChanged();
}

bool App::Impl::inModalScope(const Element* element) const {
  if (modal.empty()) return true;
  for (const Element* e = element; e != nullptr; e = e->parent()) {
    if (e == modal.back()) return true;
  }
  return false;
}

Element* App::Impl::validCapture() {
  if (capture != nullptr && (!capture->shown() || !capture->usable())) capture = nullptr;
  return capture;
}

void App::Impl::updateTextInput() {
  bool want = false;
  for (Window* w : windows) {
    TextBox* box = focusedTextBox(*w);
    if (box != nullptr && box->shown() && box->usable() && inModalScope(box)) want = true;
  }
  if (want && SDL_IsTextInputActive() == SDL_FALSE) SDL_StartTextInput();
  if (!want && SDL_IsTextInputActive() == SDL_TRUE) SDL_StopTextInput();
}

void App::Impl::focusChanged() {
  bool anyBox = false;
  for (Window* w : windows) {
    if (focusedTextBox(*w) != nullptr) {
      anyBox = true;
      w->impl().dirty = true;
    }
  }
  caretOn = true;
  if (caretTimer) caretTimer->setEnabled(anyBox);
  updateTextInput();
}

void App::Impl::updateCursor(Window& window, Element* under) {
  if (validCapture() != nullptr) return;  // the shape stays while the capture holds
  Pointer shape = Pointer::Arrow;
  for (Element* e = under; e != nullptr; e = e->parent()) {
    if (e->mousePointer() != Pointer::Default) {
      shape = e->mousePointer();
      break;
    }
    if (e->layer() == Element::Layer::Windowed || e->parent() == nullptr) {
      shape = dynamic_cast<TextBox*>(e) != nullptr ? Pointer::IBeam : Pointer::Arrow;
      break;
    }
  }
  SDL_Cursor* want = nullptr;
  switch (shape) {
    case Pointer::Hand:
      if (window.impl().handCursor != nullptr) {
        want = window.impl().handCursor;
      } else {
        if (handCursor == nullptr) handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        want = handCursor;
      }
      break;
    case Pointer::IBeam:
      if (ibeamCursor == nullptr) ibeamCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
      want = ibeamCursor;
      break;
    default:
      if (arrowCursor == nullptr) arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      want = arrowCursor;
      break;
  }
  if (want != nullptr && SDL_GetCursor() != want) SDL_SetCursor(want);
}

void App::Impl::mouseMove(Window& window, int x, int y, int state) {
  pointerWindow = &window;
  pointerX = x;
  pointerY = y;
  buttons = state;
  Element* under = hitTest(window, x, y, true);
  updateCursor(window, under);
  if (under != hover) {
    hover = under;
    if (toolTipShown != nullptr) {
      toolTipShown->invalidate();
      toolTipShown = nullptr;
    }
    toolTipTimer->setEnabled(false);
    if (under != nullptr && !under->toolTip().empty() && buttons == 0) toolTipTimer->setEnabled(true);
  }
  Element* target = validCapture();
  if (target != nullptr && target->window() != &window) return;  // held by an element of another window
  if (target == nullptr) target = hitTest(window, x, y, false);
  if (target == nullptr || !inModalScope(target)) return;
  SDL_Point o = detail::origin(*target);
  call(target->onMouseMove, buttons, shiftState(), x - o.x, y - o.y);
}

void App::Impl::mouseButton(Window& window, int x, int y, int button, bool down, int clicks) {
  pointerWindow = &window;
  pointerX = x;
  pointerY = y;
  if (toolTipShown != nullptr) {
    toolTipShown->invalidate();
    toolTipShown = nullptr;
  }
  toolTipTimer->setEnabled(false);
  if (down) {
    bool first = buttons == 0;
    buttons |= button;
    Element* target = first ? nullptr : validCapture();
    if (target == nullptr) target = hitTest(window, x, y, false);
    if (target == nullptr || !inModalScope(target)) return;
    if (first) {
      pressed = target;
      capture = target;  // the press holds the mouse until the buttons are released
    }
    // The pressed element takes the keyboard focus; a press on the window's own surface gives it back to the
    // window.
    Window::Impl& wi = window.impl();
    Element* focus = target == &window ? nullptr : target;
    if (wi.focus != focus) {
      wi.focus = focus;
      focusChanged();
    }
    SDL_Point o = detail::origin(*target);
    call(target->onMouseDown, button, shiftState(), x - o.x, y - o.y);
    if (clicks >= 2 && pressed == target) call(target->onDblClick);
    return;
  }
  if ((buttons & button) == 0) return;  // its press was not ours
  buttons &= ~button;
  Element* target = validCapture();
  if (target != nullptr && target->window() != &window) target = nullptr;
  if (target == nullptr) target = hitTest(window, x, y, false);
  if (buttons == 0) capture = nullptr;  // the release ends the hold of the press
  bool clickable = buttons == 0 && target != nullptr && target == pressed;
  if (target == nullptr || !inModalScope(target)) {
    if (buttons == 0) pressed = nullptr;
    return;
  }
  SDL_Point o = detail::origin(*target);
  call(target->onMouseUp, button, shiftState(), x - o.x, y - o.y);
  // `pressed` is cleared when its element is destroyed, so the handler cannot leave a dangling click.
  clickable = clickable && pressed == target && target->shown() && target->usable() && inside(*target, x, y);
  if (buttons == 0) pressed = nullptr;
  if (clickable) call(target->onClick);
}

void App::Impl::mouseWheel(Window& window, int steps) {
  for (Element* e = hitTest(window, pointerX, pointerY, false); e != nullptr; e = e->parent()) {
    if (!inModalScope(e)) return;
    if (e->onMouseWheel) {
      call(e->onMouseWheel, steps);
      return;
    }
  }
}

void App::Impl::keyPress(Window& window, int keyAscii, std::string_view typed) {
  auto validFocus = [&]() -> Element* {
    Element* f = window.impl().focus;
    return f != nullptr && f->shown() && f->usable() && inModalScope(f) ? f : nullptr;
  };
  bool preview = modal.empty() && window.keyPreview();
  // The key belongs to the element that had the focus when it was pressed: a preview handler that gives the
  // focus to a text box (a Space that ends a game opens the name box) does not type it there.
  Element* pressedOn = validFocus();
  if (preview) call(window.onKeyPress, keyAscii);
  Element* focus = validFocus();
  if (focus != nullptr && focus != pressedOn) {
    // nothing: the focus moved under the key
  } else if (focus != nullptr) {
    if (auto* box = dynamic_cast<TextBox*>(focus)) {
      bool changed = false;
      if (keyAscii == 8) changed = box->edit_->backspace();
      if (keyAscii >= 32 && !typed.empty()) changed = box->edit_->insert(typed);
      caretOn = true;
      box->invalidate();
      if (changed) call(box->onChange);
    }
    focus = validFocus();
    if (focus != nullptr) call(focus->onKeyPress, keyAscii);
  } else if (!preview && modal.empty()) {
    call(window.onKeyPress, keyAscii);
  }
  if (!modal.empty() && modal.back() != validFocus()) call(modal.back()->onKeyPress, keyAscii);
}

void App::Impl::keyDown(Window& window, SDL_Keycode sym, std::uint16_t mod) {
  if (!window.enabled() || (!modal.empty() && modal.back()->window() != &window)) return;
  if (toolTipShown != nullptr) {
    toolTipShown->invalidate();
    toolTipShown = nullptr;
  }
  int code = 0;
  switch (sym) {
    case SDLK_ESCAPE: code = 27; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: code = 13; break;
    case SDLK_BACKSPACE: code = 8; break;
    case SDLK_TAB: code = 9; break;
    default: break;
  }
  if (code != 0) {
    keyPress(window, code, {});
    return;
  }
  if (modal.empty() && window.onKeyDown) {
    switch (sym) {
      case SDLK_LEFT: call(window.onKeyDown, Key::Left); break;
      case SDLK_RIGHT: call(window.onKeyDown, Key::Right); break;
      case SDLK_UP: call(window.onKeyDown, Key::Up); break;
      case SDLK_DOWN: call(window.onKeyDown, Key::Down); break;
      default: break;
    }
  }
  Element* f = window.impl().focus;
  auto* box = dynamic_cast<TextBox*>(f);
  if (box != nullptr && box->shown() && box->usable() && inModalScope(box)) {
    auto& edit = *box->edit_;
    bool changed = false;
    switch (sym) {
      case SDLK_DELETE: changed = edit.del(); break;
      case SDLK_LEFT: edit.left(); break;
      case SDLK_RIGHT: edit.right(); break;
      case SDLK_HOME: edit.home(); break;
      case SDLK_END: edit.end(); break;
      default: break;
    }
    caretOn = true;
    box->invalidate();
    if (changed) call(box->onChange);
  }
  // Without text input the characters come from the keys themselves.
  if (SDL_IsTextInputActive() == SDL_FALSE && sym >= 32 && sym < 127) {
    char ch = static_cast<char>(sym);
    if ((mod & KMOD_SHIFT) != 0 && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    keyPress(window, static_cast<unsigned char>(ch), std::string(1, ch));
  }
}

void App::Impl::textInput(Window& window, const char* utf8) {
  if (!window.enabled() || (!modal.empty() && modal.back()->window() != &window)) return;
  std::string_view text(utf8);
  std::size_t i = 0;
  for (char32_t cp : detail::utf8Decode(text)) {
    std::size_t n = detail::utf8Offset(text.substr(i), 1);
    keyPress(window, static_cast<int>(cp), text.substr(i, n));
    i += n;
  }
}

void App::Impl::windowEvent(Window& window, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      window.impl().minimizeCheck->setEnabled(false);
      if (window.visible() && window.state_ != WindowState::Minimized) {
        window.state_ = WindowState::Minimized;
        call(window.onResize);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (window.visible() && window.state_ == WindowState::Minimized) {
        window.state_ = WindowState::Normal;
        window.impl().dirty = true;
        call(window.onResize);
      }
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window.impl().dirty = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      call(activated);
      // A clicked backdrop comes to the front: put the game window back over it.
      if (window.front_ != nullptr && !window.topmost_) {
        if (window.front_->visible() && window.front_->state_ == WindowState::Normal) window.front_->raise();
        // Once another window has the focus (the window manager restacks a window when it loses it), the
        // backdrop goes back beneath the other programs' windows that the click put it over.
        window.impl().lowerOnFocusLost = true;
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (window.impl().lowerOnFocusLost) {
        window.impl().lowerOnFocusLost = false;
        if (!window.topmost_) detail::wm::lower(window.sdlWindow());
      }
      break;
    case SDL_WINDOWEVENT_LEAVE: {
      if (toolTipShown != nullptr && toolTipShown->window() == &window) {
        toolTipShown->invalidate();
        toolTipShown = nullptr;
      }
      hover = nullptr;
      toolTipTimer->setEnabled(false);
      // The window system stops reporting the pointer once it has left the window with no button held; an
      // element that holds the capture is told where it went, so that it can see that it was left.
      Element* held = validCapture();
      if (held != nullptr && held->window() == &window && buttons == 0) {
        int gx = 0;
        int gy = 0;
        int wx = 0;
        int wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window.sdlWindow(), &wx, &wy);
        int x = floorDiv(gx - wx, window.scale());
        int y = floorDiv(gy - wy, window.scale());
        if (x >= 0 && y >= 0 && x < window.width() && y < window.height()) x = -1;  // covered, not left: still outside
        mouseMove(window, x, y, 0);
      }
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      if (window.onClose) {
        call(window.onClose);
      } else {
        endProgram();
      }
      break;
    default:
      break;
  }
}

void App::Impl::dispatch(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quitRequested = true;
      break;
    case SDL_WINDOWEVENT:
      if (Window* w = find(e.window.windowID)) windowEvent(*w, e.window);
      break;
    case SDL_MOUSEMOTION:
      if (Window* w = find(e.motion.windowID)) {
        mouseMove(*w, floorDiv(e.motion.x, w->scale()), floorDiv(e.motion.y, w->scale()), maskOf(e.motion.state));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (Window* w = find(e.button.windowID); w != nullptr && buttonOf(e.button.button) != 0) {
        mouseButton(*w, floorDiv(e.button.x, w->scale()), floorDiv(e.button.y, w->scale()), buttonOf(e.button.button),
                    e.type == SDL_MOUSEBUTTONDOWN, e.button.clicks);
      }
      break;
    case SDL_MOUSEWHEEL:
      if (Window* w = find(e.wheel.windowID)) {
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (steps != 0) mouseWheel(*w, steps);
      }
      break;
    case SDL_KEYDOWN:
      if (Window* w = find(e.key.windowID)) keyDown(*w, e.key.keysym.sym, e.key.keysym.mod);
      break;
    case SDL_TEXTINPUT:
      if (Window* w = find(e.text.windowID)) textInput(*w, e.text.text);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      for (Window* w : windows) w->impl().dirty = true;
      break;
    default:
      if (e.type == postType) {
        std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(e.user.data1));
        if (fn && *fn) (*fn)();
      }
      break;
  }
  updateTextInput();
}

// ---- Timer ----

Timer::Timer(int intervalMs, bool enabled) : interval_(intervalMs) {
  if (App::exists()) {
    auto& im = App::current().impl();
    serial_ = ++im.timerSerial;
    im.timers.push_back(this);
  }
  if (enabled) setEnabled(true);
}

Timer::~Timer() {
  if (App::exists() && serial_ != 0) {
    auto& timers = App::current().impl().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  }
}

void Timer::arm() {
  if (serial_ == 0) {
    auto& im = App::current().impl();  // throws without an App
    serial_ = ++im.timerSerial;
    im.timers.push_back(this);
  }
  due_ = App::current().now() + std::max(interval_, kMinimumPeriod);
}

void Timer::setInterval(int ms) {
  interval_ = ms;
  if (enabled_) arm();
}

void Timer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) arm();
}

// ---- free functions ----

void Sleep(int ms) {
  if (App::exists()) {
    App::current().impl().block(ms);
  } else if (ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

void SetCapture(Element& element) {
  if (App::exists()) App::current().impl().capture = &element;
}

void ReleaseCapture() {
  if (App::exists()) App::current().impl().capture = nullptr;
}

Element* GetCapture() { return App::exists() ? App::current().impl().validCapture() : nullptr; }

void endProgram() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tresvin::toolkit
