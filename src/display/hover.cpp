#include "display/hover.hpp"

namespace tresvin::display {

HoverStep hoverStep(bool inside, int button, bool showingHover, Look leftHeld) {
  HoverStep s;
  if (!inside) {
    s.setLook = true;
    s.look = Look::Normal;
    s.release = true;
    return s;
  }
  if (button == 1) {
    s.setLook = true;
    s.look = leftHeld;
  } else if (!showingHover) {
    s.setLook = true;
    s.look = Look::Hover;
    s.sound = true;
  }
  s.capture = true;
  return s;
}

}  // namespace tresvin::display
