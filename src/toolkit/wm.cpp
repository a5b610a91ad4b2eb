#include "toolkit/detail/wm.hpp"

// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
// clang-format on

#include <cstdio>
#include <cstring>

namespace tresvin::toolkit::detail::wm {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
struct X11Window {
  Display* display = nullptr;
  ::Window window = 0;
};

X11Window x11(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

// A client message to the root window, as the window-manager conventions ask for state and stacking requests.
int reportXError(Display* display, XErrorEvent* error) {
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "toolkit: X error \"%s\" (request %d.%d, resource 0x%lx); going on\n", text,
               static_cast<int>(error->request_code), static_cast<int>(error->minor_code), error->resourceid);
  return 0;
}

void tellWindowManager(const X11Window& w, const char* message, long a, long b, long c, long d) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w.window;
  e.xclient.message_type = XInternAtom(w.display, message, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a;
  e.xclient.data.l[1] = b;
  e.xclient.data.l[2] = c;
  e.xclient.data.l[3] = d;
  XSendEvent(w.display, DefaultRootWindow(w.display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(w.display);
}
#endif

}  // namespace

bool managed() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

void setAbove(SDL_Window* window, bool on) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Window w = x11(window);
  if (w.display == nullptr) return;
  // Action 1 adds, 0 removes; the source 1 is an application.
  tellWindowManager(w, "_NET_WM_STATE", on ? 1 : 0,
                    static_cast<long>(XInternAtom(w.display, "_NET_WM_STATE_ABOVE", False)), 0, 1);
#else
  (void)window;
  (void)on;
#endif
}

void activate(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Window w = x11(window);
  if (w.display == nullptr) return;
  // Source 2: a pager or task bar acting for the player.
  tellWindowManager(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0);
#else
  (void)window;
#endif
}

void lower(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Window w = x11(window);
  if (w.display == nullptr) return;
  XLowerWindow(w.display, w.window);
  XFlush(w.display);
#else
  (void)window;
#endif
}

void surviveXErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XSetErrorHandler(reportXError);
#endif
}

}  // namespace tresvin::toolkit::detail::wm
