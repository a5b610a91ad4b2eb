// Top-level windows: the game window and the black full-screen backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/app.hpp"
#include "toolkit/element.hpp"

struct SDL_Window;

namespace tresvin::toolkit {

enum class WindowState { Normal, Minimized };

// A window is the root element: its picture and back colour are the client area's, its children the
// elements on it. Everything is drawn in logical pixels (width x height); setScale(n) only makes the window
// n times larger. A window is created hidden; show it with setVisible(true). Needs a live App.
class Window : public Container {
 public:
  // The game window: no frame, fixed client size, centred on the screen, in the task bar under `title`.
  Window(const std::string& title, int width, int height);
  struct Backdrop {};
  // The backdrop: black, no frame, covering the whole screen, not in the task bar; its logical size is the
  // screen's. Keep it behind the game window with keepBehind().
  explicit Window(Backdrop);
  ~Window() override;

  // Show or hide the window. The first showing runs onResize.
  void setVisible(bool visible) override;

  // Normal or minimised. setWindowState runs onResize at once when the state changes (as restoring from the
  // task bar does when it arrives); minimising does not hide the window's task bar entry. When the window
  // manager does not minimise the window after all, the state returns to Normal (onResize runs again).
  WindowState windowState() const { return state_; }
  void setWindowState(WindowState state);

  // Always on top of other windows, or not.
  bool topmost() const { return topmost_; }
  void setTopmost(bool on);

  void setIcon(const Picture& icon);
  void setCursorPicture(const Picture& cursor, int hotX, int hotY);  // the shape of Pointer::Hand

  // Key preview: key presses go to the window's onKeyPress first, then to the focused element.
  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool on) { keyPreview_ = on; }

  // Keyboard focus to the window itself (no element keeps it) and the window activated.
  void setFocus() override;
  // Raises the window above the other normal windows.
  void raise();
  // Brings the window to the front as the task bar does for the player: restored when minimised, raised and
  // focused.
  void activate();

  // This window is a backdrop for `front`: when the window manager raises it over `front` (it was clicked),
  // `front` is raised again and the backdrop goes back beneath the other programs' windows; so it does when it
  // is shown again. Not while this window is topmost (the intro plays on it then).
  void keepBehind(Window& front) { front_ = &front; }

  // Integer scale of the window (the App's by default): the window is that many times larger on the screen
  // and everything on it is drawn at that size, pictures by whole pixels, text at the larger size. The
  // backdrop keeps covering the screen (its logical size is the screen's divided by the scale, rounded up);
  // the game window is centred again.
  int scale() const { return scale_; }
  void setScale(int factor);

  // The element that a mouse press at (x, y) would reach now; nullptr when a disabled element takes it, a
  // dialog is open or nothing is there.
  Element* elementAt(int x, int y);

  // The frame as last shown on the screen, in logical pixels (the top-left screen pixel of each).
  Pixels snapshot() const;
  // The frame as the screen shows it: scale() screen pixels for each logical one.
  Pixels screenSnapshot() const;

  // The arrow keys (Key::Left, Right, Up, Down), which type no character: while no dialog is open, before a
  // focused text box moves its caret.
  std::function<void(Key key)> onKeyDown;
  Handler onResize;  // the size state changed (first showing, minimise, restore)
  Handler onClose;   // the window manager asks to close the window; unset: the program ends

  // The toolkit's own, and the SDL layers' and tests' (the game may not call them: ctest layers).
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  SDL_Window* sdlWindow() const { return sdlWindow_; }
  std::uint32_t id() const { return id_; }
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  void create(const std::string& title, int width, int height, bool backdrop);
  // Runs a while after a minimise request: a window that the window system still shows is normal.
  void confirmMinimized();
  static constexpr int kMinimizeConfirmMs = 2000;
  void makeFrame();
  SDL_Window* sdlWindow_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::uint32_t id_ = 0;
  WindowState state_ = WindowState::Normal;
  bool topmost_ = false;
  bool keyPreview_ = false;
  bool shownOnce_ = false;
  bool backdrop_ = false;
  int scale_ = 1;
  Window* front_ = nullptr;
  std::unique_ptr<Impl> impl_;
  friend class App;
  friend class Element;
};

}  // namespace tresvin::toolkit
