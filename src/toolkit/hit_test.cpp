#include "toolkit/detail/internal.hpp"

namespace tresvin::toolkit {

bool inside(const Element& e, int x, int y) {
  SDL_Rect r = detail::visibleRect(e);
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

namespace {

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

}  // namespace

Element* hitTest(Window& window, int x, int y, bool ignoreEnabled) {
  if (!window.visible() || x < 0 || y < 0 || x >= window.width() || y >= window.height()) return nullptr;
  bool blocked = false;
  Element* e = hitIn(window, 0, 0, x, y, ignoreEnabled, blocked);
  return blocked ? nullptr : e;
}

}  // namespace tresvin::toolkit
