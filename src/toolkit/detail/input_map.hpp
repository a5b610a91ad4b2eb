// The window system's mouse buttons, button masks and keys in the toolkit's terms, and back (for test input).
#pragma once

#include <SDL.h>

#include <optional>

#include "toolkit/app.hpp"

namespace tresvin::toolkit {

// a / b rounded down (screen pixels to logical pixels also left of or above the window).
int floorDiv(int a, int b);
// Buttons: 1 left, 2 right, 4 middle (0 for any other); masks add them up.
int buttonOf(Uint8 sdlButton);
Uint8 sdlButtonOf(int button);
int maskOf(Uint32 sdlState);
Uint32 sdlMaskOf(int mask);
// Shift state of the keyboard as the mouse handlers take it: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState();
// The key a test presses.
SDL_Keycode sdlKeyOf(Key key);
// The character code a control key gives (Esc 27, Enter 13, Backspace 8, Tab 9), 0 for other keys.
int controlCodeOf(SDL_Keycode sym);
// The arrow key, if it is one.
std::optional<Key> arrowOf(SDL_Keycode sym);

}  // namespace tresvin::toolkit
