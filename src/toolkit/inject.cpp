#include <SDL.h>

#include <algorithm>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/input_map.hpp"
#include "toolkit/detail/internal.hpp"

// Test input: events made as the window system would make them and queued, so that they take the same
// dispatch as real ones.

namespace tresvin::toolkit {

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
  const SDL_Keycode sym = sdlKeyOf(key);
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

}  // namespace tresvin::toolkit
