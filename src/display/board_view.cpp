// Drawing the board and the score, the per-kind counters, the hover picture of a cell and the removal
// animation: handlers of Form1.
#include "board/rules.hpp"
#include "display/hover.hpp"
#include "display/score_display.hpp"
#include "flow/form1.hpp"

namespace tresvin::flow {

using namespace board;

void Form1::showA() {
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) {
      toolkit::PictureBox& P = cell(r, c);
      const Cell code = A(r, c);
      const toolkit::Picture* look = nullptr;
      if (isBubbleOrBomb(code))
        look = &Image1(code).picture();
      else if (code == kMarked)
        look = &Image1(0).picture();
      else if (code == kSparkle)
        look = &Image1(6).picture();
      else if (isPopFrame(code))
        look = &Image14(popFrameKind(code)).picture();
      if (code == kEmpty) {
        P.setVisible(false);
      } else if (look) {
        if (!P.visible()) P.setVisible(true);
        P.setPicture(*look);
      }
    }
  showKeyCursor();
  window_->refresh();
  // The display keeps the number it shows, so that the count-up ends on its target whatever the caption.
  const std::int64_t target = display::scoreDigitsWithLevel(score, levelNo);
  if (shownScore_ < target) {
    if (!Timer1.enabled()) Timer1.setEnabled(true);
  } else {
    shownScore_ = target;
    Label1->setCaption(display::scoreCaption(target));
  }
}

void Form1::seaAll() {
  const Census counts = census(A);
  for (int k = 0; k < kKinds; ++k) Label2(k).setCaption(display::counterCaption(counts[static_cast<std::size_t>(k)]));
}

void Form1::Timer1_Timer() {
  const auto next = display::countUpTick(shownScore_, display::scoreDigitsWithLevel(score, levelNo));
  if (!next) {
    Timer1.setEnabled(false);
    return;
  }
  shownScore_ = *next;
  Label1->setCaption(display::scoreCaption(shownScore_));
  Label1->refresh();
}

void Form1::Picture1_MouseMove(int Index, int Button, int /*Shift*/, int X, int Y) {
  // The mouse takes over from the keyboard cursor.
  if (keyCursorShown_ && Index != cellIndex(keyCell_.row, keyCell_.col)) hideKeyCursor();
  toolkit::PictureBox& P = Picture1(Index);
  const Cell code = A(rowOf(Index), colOf(Index));
  if (!isBubbleOrBomb(code)) return;
  const display::HoverStep step = display::hoverStep(display::pointerInside(X, Y, P.width(), P.height()), Button,
                                                     P.picture() == Image3(code).picture(), display::Look::Normal);
  if (step.setLook) P.setPicture(step.look == display::Look::Hover ? Image3(code).picture() : Image1(code).picture());
  if (step.release) toolkit::ReleaseCapture();
  if (step.capture) toolkit::SetCapture(P);
}

void Form1::dongHua(int k) {
  Image4(k).setVisible(true);
  Image4(k).refresh();
  showA();
  moveOne(A, popFrame(k));
  toolkit::Sleep(30);
  showA();
  moveOne(A, kSparkle);
  toolkit::Sleep(70);
  showA();
  moveOne(A, kEmpty);
  toolkit::Sleep(60);
  showA();
  MoveSpace(A);
  toolkit::Sleep(150);
  showA();
  Image4(k).setVisible(false);
}

}  // namespace tresvin::flow
