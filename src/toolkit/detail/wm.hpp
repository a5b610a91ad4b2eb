// Requests to the window manager that SDL does not make itself. They act on X11 only; on other video drivers
// (the offscreen driver of the tests) they do nothing.
#pragma once

struct SDL_Window;

namespace tresvin::toolkit::detail::wm {

// True when windows are managed by a window manager of a real window system (not the offscreen driver).
bool managed();

// Keeps the window above the others, or not, also while it is minimised: SDL only writes the state property of
// a window that is not mapped, which a window manager reads when it first maps the window, not later.
void setAbove(SDL_Window* window, bool on);

// Activates the window the way a task bar or pager does for the player: restored, raised and given the focus,
// which the window manager's focus-stealing prevention grants to such requests.
void activate(SDL_Window* window);

// Puts the window beneath the other windows of its layer.
void lower(SDL_Window* window);

// An error the X server reports (a window another program or the window manager has just destroyed, a request
// it refuses) is written to standard error and the program goes on. Xlib's own handler would end the program
// there, and with it the player's game. Called before SDL's video starts: SDL keeps the handler it finds and
// puts it back when its video ends, just before it closes its connections, where an error still on its way
// (a wake-up SDL sent to a window destroyed meanwhile) would otherwise meet Xlib's handler.
void surviveXErrors();

}  // namespace tresvin::toolkit::detail::wm
