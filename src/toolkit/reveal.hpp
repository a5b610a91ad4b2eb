// The panel-reveal effect: a picture unrolls into a picture box from its bottom edge upwards, one pixel row
// at a time, each row also copied over the rows above it.
#pragma once

#include <vector>

namespace tresvin::toolkit {

class PictureBox;
class Picture;

struct RowCopy {
  int from;  // picture row
  int to;    // target row
  friend bool operator==(const RowCopy&, const RowCopy&) = default;
};

struct RevealPlan {
  int width = 0;                // columns copied, from x = 0: the smaller of the two widths
  std::vector<RowCopy> copies;  // in the order they are made
};

// The row plan for a picture of pictureWidth x pictureHeight into a target of targetWidth x targetHeight with
// outer step a and inner step b: for r = H, H - a, ... while r >= 1 (H the smaller height), picture row r
// goes to target row r and then to rows r - 1, r - 1 - b, ... while >= 1. Rows that lie outside the picture
// or the target are not copied; target row 0 is never drawn. Steps below 1 count as 1.
RevealPlan revealPlan(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight, int outerStep,
                      int innerStep);

// Every one-row copy costs this much time, so that a 437-row panel with steps 1 and 1 (95,703 copies) takes
// about 0.8 s, and the steps set the speed.
inline constexpr double kRevealCopyMicroseconds = 8.4;

// Runs the effect into the visible target: the intermediate states are shown at the display's rate, straight
// into the window without waiting for a repaint, and no input or timer is handled until it returns. The
// target's windowed children stay in front of the drawing. Afterwards the target is painted normally again.
// Callers make the target visible first.
void revealPanel(PictureBox& target, const Picture& picture, int outerStep, int innerStep);

}  // namespace tresvin::toolkit
