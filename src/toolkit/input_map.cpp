#include "toolkit/detail/input_map.hpp"

namespace tresvin::toolkit {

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

int shiftState() {
  SDL_Keymod m = SDL_GetModState();
  return ((m & KMOD_SHIFT) != 0 ? 1 : 0) | ((m & KMOD_CTRL) != 0 ? 2 : 0) | ((m & KMOD_ALT) != 0 ? 4 : 0);
}

SDL_Keycode sdlKeyOf(Key key) {
  switch (key) {
    case Key::Escape: return SDLK_ESCAPE;
    case Key::Enter: return SDLK_RETURN;
    case Key::Backspace: return SDLK_BACKSPACE;
    case Key::Delete: return SDLK_DELETE;
    case Key::Left: return SDLK_LEFT;
    case Key::Right: return SDLK_RIGHT;
    case Key::Home: return SDLK_HOME;
    case Key::End: return SDLK_END;
    case Key::Tab: return SDLK_TAB;
    case Key::Up: return SDLK_UP;
    case Key::Down: return SDLK_DOWN;
    case Key::Space: return SDLK_SPACE;
  }
  return SDLK_UNKNOWN;
}

int controlCodeOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE: return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: return 0;
  }
}

std::optional<Key> arrowOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return std::nullopt;
  }
}

}  // namespace tresvin::toolkit
