// Playing with the keyboard. Every key does what the mouse would do at the same place: it reaches a cell or a
// button only when a click there would.
#include <initializer_list>
#include <utility>

#include "display/keyboard.hpp"
#include "flow/form1.hpp"

namespace tresvin::flow {

using namespace board;
using commands::Command;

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

void Form1::clickFirstReachable(std::initializer_list<Command> choices) {
  for (const Command command : choices) {
    if (reachable(commandButton(command))) {
      clickCommand(command);
      return;
    }
  }
}

void Form1::showKeyCursor() {
  if (!keyCursorShown_) return;
  const Cell code = A(keyCell_.row, keyCell_.col);
  toolkit::PictureBox& P = cell(keyCell_.row, keyCell_.col);
  if (isBubbleOrBomb(code) && P.visible()) P.setPicture(Image3(code).picture());
}

void Form1::hideKeyCursor() {
  if (!keyCursorShown_) return;
  keyCursorShown_ = false;
  const Cell code = A(keyCell_.row, keyCell_.col);
  toolkit::PictureBox& P = cell(keyCell_.row, keyCell_.col);
  if (isBubbleOrBomb(code) && P.picture() == Image3(code).picture()) P.setPicture(Image1(code).picture());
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
  const bool question = reachable(commandButton(Command::QuitYes)) || reachable(commandButton(Command::NewGameYes));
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
      clickFirstReachable({Command::Undo});
      break;
    case display::KeyAction::NewGame:
      clickFirstReachable({Command::NewGame});
      break;
    case display::KeyAction::Yes:
      clickFirstReachable({Command::QuitYes, Command::NewGameYes});
      break;
    case display::KeyAction::No:
      clickFirstReachable({Command::QuitNo, Command::NewGameNo});
      break;
    case display::KeyAction::None:
      break;
  }
}

}  // namespace tresvin::flow
