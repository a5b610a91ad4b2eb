// What a picture button does when the pointer moves over it or off it. The board cells, the command buttons and
// the title buttons all hold the mouse capture while the pointer is on them, so that they see it leave.
#pragma once

namespace tresvin::display {

enum class Look { Normal, Hover, Pressed };

struct HoverStep {
  bool setLook = false;  // give the element `look`
  Look look = Look::Normal;
  bool sound = false;    // play the element's hover sound
  bool capture = false;  // take the mouse capture
  bool release = false;  // release it
};

// Inside when 0 <= x <= w and 0 <= y <= h: the right and bottom edges count as inside.
constexpr bool pointerInside(int x, int y, int w, int h) { return x >= 0 && x <= w && y >= 0 && y <= h; }

// One mouse movement. `button` is the mask of the buttons held (1 = left alone); `showingHover` whether the
// element already shows its hover picture; `leftHeld` the look while the left button alone is held (the
// pressed picture of a command button, the highlight of a title button, the normal picture of a cell).
// Outside: back to normal and release. Inside with the left button: `leftHeld`, silently. Inside otherwise:
// the hover picture with its sound, unless it is already shown. Inside, the capture is taken in both cases.
HoverStep hoverStep(bool inside, int button, bool showingHover, Look leftHeld);

}  // namespace tresvin::display
