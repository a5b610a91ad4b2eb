// Playing with the keyboard. Every key does what the mouse would do at the same place: it reaches a cell or a
// button only when a click there would.
#include <utility>

#include "display/keyboard.hpp"
#include "flow/form1.hpp"

namespace tresvin::flow {

using namespace board;

namespace {

// The element's centre in window pixels.
std::pair<int, int> centreOf(const toolkit::Element& e) {
  int x = e.left() + e.width() / 2;
  int y = e.top() + e.height() / 2;
  for (const toolkit::Container* p = e.parent(); p != nullptr && p->parent() != nullptr; p = p->parent()) {
    x += p->left();
    y += p->top();
  }
  return {x, y};
}

}  // namespace

bool Form1::reachable(toolkit::Element& e) {
  const auto [x, y] = centreOf(e);
  return window_->elementAt(x, y) == &e;
}

void Form1::showKeyCursor() {
  if (!keyCursorShown_) return;
  const Cell code = A(keyCell_.row, keyCell_.col);
  toolkit::PictureBox& P = cell(keyCell_.row, keyCell_.col);
  if (code >= 1 && code <= 5 && P.visible()) P.setPicture(Image3(code).picture());
}

void Form1::hideKeyCursor() {
  if (!keyCursorShown_) return;
  keyCursorShown_ = false;
  const Cell code = A(keyCell_.row, keyCell_.col);
  toolkit::PictureBox& P = cell(keyCell_.row, keyCell_.col);
  if (code >= 1 && code <= 5 && P.picture() == Image3(code).picture()) P.setPicture(Image1(code).picture());
}

void Form1::Form_KeyDown(toolkit::Key key) {
  if (Text1->hasFocus() && Text1->shown()) return;
  display::Arrow arrow = display::Arrow::Left;
  switch (key) {
    case toolkit::Key::Left: arrow = display::Arrow::Left; break;
    case toolkit::Key::Right: arrow = display::Arrow::Right; break;
    case toolkit::Key::Up: arrow = display::Arrow::Up; break;
    case toolkit::Key::Down: arrow = display::Arrow::Down; break;
    default: return;
  }
  const display::KeyCell at = display::settle(A, keyCell_);
  // Only on a board in play: the cell under the cursor would take a click.
  if (!reachable(cell(at.row, at.col))) return;
  const display::KeyCell next = keyCursorShown_ ? display::arrowStep(A, at, arrow) : at;
  hideKeyCursor();
  keyCell_ = next;
  keyCursorShown_ = true;
  showKeyCursor();
}

void Form1::keyPlay(int KeyAscii) {
  if (Text1->hasFocus() && Text1->shown()) return;  // typing a name stays typing
  const bool question = reachable(Picture2(6)) || reachable(Picture2(9));
  switch (display::keyAction(KeyAscii, question)) {
    case display::KeyAction::Click: {
      const display::KeyCell at = display::settle(A, keyCell_);
      toolkit::PictureBox& P = cell(at.row, at.col);
      if (reachable(P)) {
        if (!keyCursorShown_) {  // the first press shows where the cursor is
          keyCell_ = at;
          keyCursorShown_ = true;
          showKeyCursor();
          return;
        }
        keyCell_ = at;
        Picture1_Click(cellIndex(at.row, at.col));
        keyCell_ = display::settle(A, keyCell_);
        showKeyCursor();
      } else if (keyCursorShown_ && window_->elementAt(centreOf(P).first, centreOf(P).second) == Picture7.get()) {
        Picture7_Click();  // the You Win! panel over the board
      }
      break;
    }
    case display::KeyAction::Undo:
      if (reachable(Picture2(3))) Picture2_Click(3);
      break;
    case display::KeyAction::NewGame:
      if (reachable(Picture2(2))) Picture2_Click(2);
      break;
    case display::KeyAction::Yes:
      if (reachable(Picture2(6))) {
        Picture2_Click(6);
      } else if (reachable(Picture2(9))) {
        Picture2_Click(9);
      }
      break;
    case display::KeyAction::No:
      if (reachable(Picture2(7))) {
        Picture2_Click(7);
      } else if (reachable(Picture2(8))) {
        Picture2_Click(8);
      }
      break;
    case display::KeyAction::None:
      break;
  }
}

}  // namespace tresvin::flow
