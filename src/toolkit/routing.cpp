#include <SDL.h>

#include <memory>
#include <optional>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/input_map.hpp"
#include "toolkit/detail/internal.hpp"
#include "toolkit/detail/wm.hpp"

// Input to handlers: each event of the window system goes to the element that takes it.

namespace tresvin::toolkit {

void App::Impl::mouseMove(Window& window, int x, int y, int state) {
  pointerWindow = &window;
  pointerX = x;
  pointerY = y;
  buttons = state;
  Element* under = hitTest(window, x, y, true);
  updateCursor(window, under);
  if (under != hover) {
    hover = under;
    hideToolTip();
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
  hideToolTip();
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
  hideToolTip();
  if (const int code = controlCodeOf(sym); code != 0) {
    keyPress(window, code, {});
    return;
  }
  if (modal.empty() && window.onKeyDown) {
    if (const std::optional<Key> arrow = arrowOf(sym)) call(window.onKeyDown, *arrow);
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
      if (toolTipShown != nullptr && toolTipShown->window() == &window) hideToolTip();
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

}  // namespace tresvin::toolkit
