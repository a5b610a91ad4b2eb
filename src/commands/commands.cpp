// The fourteen command buttons, the ranking and About panel, and the OK button of the name entry: handlers of
// Form1.
#include "commands/command.hpp"
#include "commands/ranking_row.hpp"
#include "display/hover.hpp"
#include "flow/form1.hpp"
#include "flow/layout.hpp"
#include "flow/online_rules.hpp"
#include "flow/sounds.hpp"

namespace tresvin::flow {

using commands::Command;

namespace {
// The colour of every ranking row until a new best row blinks (Timer2).
constexpr toolkit::Rgb kRankingRowRed = toolkit::RGB(255, 0, 0);
}  // namespace

bool Form1::namingOpen() const { return Text1->visible() && Picture7->picture() == Image2->picture(); }

void Form1::takeTypedName() {
  const std::string& typed = Text1->text();
  topName[static_cast<std::size_t>(newRank)] = typed.empty() ? std::string("Bomb") : typed;
}

void Form1::Picture2_Click(int Index) {
  const std::optional<Command> command = commands::commandOf(Index);
  leaveNameEntry(command);
  WebBrowser1->setVisible(false);
  Text1->setVisible(false);
  Text1->setText("");
  Picture10->setVisible(false);
  if (!command) return;  // an index outside 0..13 only closes the page view and the name box
  switch (*command) {
    case Command::Website: openOnDesktop(options_.serverBase + "/"); break;
    case Command::Help: openOnDesktop(inProgramDir(kHelpFile)); break;
    case Command::ContactUs: openOnDesktop(options_.serverBase + "/contact-us.html"); break;
    case Command::NewGame: newGame(); break;
    case Command::Undo: undoMove(); break;
    case Command::Ranking: toggleRanking(); break;
    case Command::Exit: showExit(); break;
    case Command::QuitYes: quitToTitle(); break;
    case Command::QuitNo: closeQuitQuestion(); break;
    case Command::NewGameNo: closeNewGameQuestion(); break;
    case Command::NewGameYes:
      closeNewGameQuestion();
      newBest = false;
      inGame = false;
      clickCommand(Command::NewGame);
      break;
    case Command::About: toggleAbout(); break;
    case Command::InternetRanking: showInternetRanking(); break;
    case Command::Minimise: minimiseAndSilence(); break;
  }
}

void Form1::clickCommand(Command command) { Picture2_Click(commands::buttonIndex(command)); }

void Form1::leaveNameEntry(std::optional<Command> command) {
  // A name entry left by another button still names the new row with what was typed; EXIT keeps the text
  // so that "no" can give the name box back.
  const bool naming = namingOpen();
  if (naming) takeTypedName();
  if (naming && command == Command::Exit) {
    heldName_ = Text1->text();
  } else if (command != Command::Exit && command != Command::QuitNo) {
    heldName_.reset();
  }
}

void Form1::openOnDesktop(const std::string& address) {
  window_->setWindowState(toolkit::WindowState::Minimized);
  options_.openDocument(address);
}

void Form1::newGame() {
  if (inGame) {
    showNewgame();
    return;
  }
  levelNo = 0;
  moveCount = 0;
  inGame = true;
  newBest = false;
  // The panel of the game before (an unnamed Congratulation, a You Win! left by yes) must not deal into this one.
  Picture7->setEnabled(false);
  Picture7->setMousePointer(toolkit::Pointer::Hand);
  options_.random.reseed();
  midNo = static_cast<std::int16_t>(musicNumber(options_.random.uniform()));
  midFile = inProgramDir(gameMusic(midNo));
  playMID();
  Picture8->setVisible(false);
  score = 0;
  gameRecord_.reset();
  recorder_.stop();
  if (!beginner) recorder_.start(A);
  newDealSeed();
  rodA();
  BisA();
  seaAll();
  Timer4.setEnabled(true);
}

void Form1::undoMove() {
  // A cleared level is settled: its last move and bonus stay.
  if (Picture7->visible() && Picture7->picture() == Image13->picture()) return;
  recorder_.undo();
  AisB();
  showA();
  seaAll();
}

void Form1::fillRankingRows() {
  for (int k = 0; k < scores::kRows; ++k) {
    const auto row = static_cast<std::size_t>(k);
    Label4(k).setCaption(commands::rankingRow(k, topName[row], topScore[row], topDate[row]));
  }
}

void Form1::resetRankingColours() {
  for (int k = 0; k < scores::kRows; ++k) Label4(k).setForeColor(kRankingRowRed);
}

void Form1::toggleRanking() {
  Picture11->setVisible(false);
  Timer2.setEnabled(false);
  resetRankingColours();
  if (Picture8->visible() && Image15->visible()) {  // About shown: switch to the ranking
    Image15->setVisible(false);
    fillRankingRows();
    commandButton(Command::InternetRanking).setVisible(true);
  } else if (Picture8->visible()) {  // the ranking shown: close it
    Picture8->setVisible(false);
    commandButton(Command::InternetRanking).setVisible(false);
  } else {
    Image15->setVisible(false);
    fillRankingRows();
    unrollPanel(*Picture8, Picture8->picture(), 2, 1);
    commandButton(Command::InternetRanking).setVisible(true);
  }
}

void Form1::toggleAbout() {
  Picture11->setVisible(false);
  commandButton(Command::InternetRanking).setVisible(false);
  if (Picture8->visible() && !Image15->visible()) {  // the ranking shown: switch to About
    Image15->setVisible(true);
  } else if (Picture8->visible()) {  // About shown: close it
    Picture8->setVisible(false);
    Image15->setVisible(false);
  } else {
    Image15->setVisible(true);
    unrollPanel(*Picture8, Image15->picture(), 2, 1);
  }
}

void Form1::showInternetRanking() {
  // Over the ranking panel, which stays as it is underneath.
  WebBrowser1->navigate(rankingUrl(options_.serverBase));
  WebBrowser1->setVisible(true);
}

void Form1::quitToTitle() {
  // Whatever comes of this game now (a mode chosen anew, say) is more than its record can tell.
  recorder_.stop();
  saveSCO();
  midPlayer().mmStop();
  Timer4.setEnabled(false);
  for (int k = 0; k < kTitleButtons; ++k) Picture4(k).setVisible(true);
  Picture9->setVisible(false);
  inGame = false;
  for (int i = 0; i < board::kCells; ++i) Picture1(i).setVisible(false);
  Picture7->setVisible(true);
  Picture7->setPicture(Image12->picture());
  Picture7->setEnabled(false);
  Picture8->setVisible(false);
  Picture5->setVisible(false);
  Picture4(0).setPicture(start0(0).picture());
  Picture4(1).setPicture(start0(1).picture());
  Image20(0).setVisible(false);
  Image20(1).setVisible(false);
  Picture3->setVisible(true);
}

void Form1::closeQuitQuestion() {
  Picture9->setVisible(false);
  commandButton(Command::QuitYes).setVisible(false);
  commandButton(Command::QuitNo).setVisible(false);
  if (heldName_) {
    Text1->setText(*heldName_);
    Text1->setVisible(true);
    Picture10->setVisible(true);
    Text1->setFocus();
    heldName_.reset();
  }
}

void Form1::closeNewGameQuestion() {
  Picture5->setVisible(false);
  commandButton(Command::NewGameNo).setVisible(false);
  commandButton(Command::NewGameYes).setVisible(false);
}

void Form1::Picture2_MouseDown(int Index, int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  Picture2(Index).setPicture(Image7(Index).picture());
}

void Form1::Picture2_MouseUp(int Index, int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  Picture2(Index).setPicture(Image5(Index).picture());
}

void Form1::Picture2_MouseMove(int Index, int Button, int /*Shift*/, int X, int Y) {
  toolkit::PictureBox& button = Picture2(Index);
  const display::HoverStep step =
      display::hoverStep(display::pointerInside(X, Y, button.width(), button.height()), Button,
                         button.picture() == Image6(Index).picture(), display::Look::Pressed);
  if (step.setLook) {
    const toolkit::Image& holder = step.look == display::Look::Hover     ? Image6(Index)
                                   : step.look == display::Look::Pressed ? Image7(Index)
                                                                         : Image5(Index);
    button.setPicture(holder.picture());
  }
  if (step.sound) playWAV(inProgramDir(kButtonSound));
  if (step.release) toolkit::ReleaseCapture();
  if (step.capture) toolkit::SetCapture(button);
}

void Form1::Picture10_MouseDown(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  Picture10->setPicture(Image17->picture());
}

void Form1::Picture10_MouseUp(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  Picture10->setPicture(Image16->picture());
}

void Form1::Picture10_Click() {
  // Nobody waits for the reset; the reload sends it a second time.
  WebBrowser2->navigate(resetUrl(options_.serverBase));
  WebBrowser2->reload();
  takeTypedName();
  Text1->setText("");
  Text1->setVisible(false);
  Picture10->setVisible(false);
  Picture7->setEnabled(false);
  Picture7->setMousePointer(toolkit::Pointer::Hand);
  Picture7->setPicture(Image12->picture());
  clickCommand(Command::Ranking);
  Timer2.setEnabled(true);
  Picture11->move(Picture11->left(), sendButtonTop(newRank));
  Picture11->setVisible(true);
}

}  // namespace tresvin::flow
