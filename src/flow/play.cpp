// Dealing, the moves, the end of a level and the timers of a running game.
#include "board/deal.hpp"
#include "board/move.hpp"
#include "board/replay.hpp"
#include "board/rules.hpp"
#include "flow/blink.hpp"
#include "flow/form1.hpp"
#include "flow/sounds.hpp"

namespace tresvin::flow {

using namespace board;

void Form1::rodA() {
  dealLevel(A, beginner, dealRandom_, [this](int p) { dealtPass(p); });
}

void Form1::dealtPass(int p) {
  showA();
  Picture7->setVisible(false);
  playWAV(inProgramDir(kDealSound));
  seaAll();
  toolkit::Sleep(dealPause(p));
}

void Form1::newDealSeed() {
  const std::uint64_t seed = options_.random.next64();
  dealRandom_ = Random(seed);
  recorder_.deal(seed);
}

void Form1::Picture1_Click(int Index) {
  setAllCellsEnabled(false);
  const MoveResult move = resolveClick(*this, rowOf(Index), colOf(Index));
  if (const std::string sound = moveSound(move); !sound.empty()) playWAV(inProgramDir(sound));
  if (move.bigFace() != 0) dongHua(move.bigFace());
  seaAll();
  const LevelOutcome outcome = settleMove(*this);
  // A click that changed nothing (a lone bubble) stays out of the record.
  if (move.counted || outcome.end != LevelEnd::None) recorder_.click(Index);
  if (outcome.end == LevelEnd::Cleared) {
    YouWin();
  } else if (outcome.end == LevelEnd::Lost) {
    // settleMove has taken the deduction off the score and the snapshot of the final board.
    showA();
    GameOver();
  }
  setAllCellsEnabled(true);
}

void Form1::YouWin() {
  Text1->setVisible(false);
  Text1->setText("");
  Picture10->setVisible(false);
  ++levelNo;
  playWAV(inProgramDir(kLevelClearedSound));
  Picture7->setPicture(Image13->picture());
  unrollPanel(*Picture7, Image13->picture(), 1, 1);
  takeLevelBonus(*this);
  showA();
  // Clicks made during the reveal are handled first and find the panel still disabled, so that none of them
  // starts the next level; only a click after the reveal does.
  toolkit::App::current().post([this] {
    if (Picture7->picture() == Image13->picture()) Picture7->setEnabled(true);
  });
}

void Form1::GameOver() {
  Timer4.setEnabled(false);
  gameRecord_ = beginner ? std::nullopt : recorder_.finish();
  recorder_.stop();
  // The game checks its own record as the score server will: one that does not play to this very end (the
  // game went somewhere the record cannot follow) is not sent at all.
  if (gameRecord_) {
    const ReplayResult replay = replayText(*gameRecord_);
    if (!replay.over || replay.score != score || replay.levelNo != levelNo) gameRecord_.reset();
  }
  zgF();
  inGame = false;
  playWAV(inProgramDir(gameOverSound(newBest)));
  // Congratulation with the name entry for a new best score, Game Over otherwise.
  const toolkit::Picture& panel = newBest ? Image2->picture() : Image11->picture();
  Picture7->setPicture(panel);
  if (newBest) {
    Picture7->setMousePointer(toolkit::Pointer::Arrow);
  } else {
    // The game is over: its panel takes no click that would deal another level of it.
    Picture7->setEnabled(false);
  }
  unrollPanel(*Picture7, panel, 1, 1);
  if (newBest) {
    Text1->setVisible(true);
    Picture10->setVisible(true);
    Picture7->setEnabled(true);
    Text1->setFocus();
  }
  midFile = inProgramDir(kTitleMusic);
  playMID();
}

void Form1::Picture7_Click() {
  // Only the You Win! panel deals the next level; the Congratulation panel is enabled for the name box.
  if (Picture7->picture() != Image13->picture()) return;
  Picture7->setEnabled(false);
  options_.random.reseed();
  midNo = static_cast<std::int16_t>(musicNumber(options_.random.uniform()));
  midFile = inProgramDir(gameMusic(midNo));
  playWAV(inProgramDir(kNextLevelSound));
  playMID();
  newDealSeed();
  dealNextLevel(A, beginner, dealRandom_, [this](int p) { dealtPass(p); }, [this] { showA(); });
  BisA();
  seaAll();
}

void Form1::Timer2_Timer() {
  toolkit::Label& row = Label4(newRank);
  const toolkit::Rgb now = row.foreColor();
  const Colour next = nextRowColour(rgb(now.r, now.g, now.b));
  row.setForeColor(toolkit::RGB(next.r, next.g, next.b));
}

void Form1::Timer4_Timer() {
  options_.random.reseed();
  const int c = blinkCell(options_.random.uniform());
  const Cell code = A(rowOf(c), colOf(c));
  if (isBubbleOrBomb(code)) {
    toolkit::PictureBox& P = Picture1(c);
    for (const BlinkFrame& frame : kBlinkFrames) {
      const toolkit::Image& holder = frame.look == BlinkLook::Shrunk        ? Image14(code)
                                     : frame.look == BlinkLook::Highlighted ? Image3(code)
                                                                            : Image1(code);
      P.setPicture(holder.picture());
      if (frame.holdMs > 0) {
        P.refresh();
        toolkit::Sleep(frame.holdMs);
      }
    }
    if (keyCursorShown_ && c == cellIndex(keyCell_.row, keyCell_.col)) showKeyCursor();
  }
  options_.random.reseed();
  Timer4.setInterval(blinkInterval(options_.random.uniform()));
}

}  // namespace tresvin::flow
