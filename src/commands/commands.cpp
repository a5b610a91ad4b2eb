// The fourteen command buttons, the ranking and About panel, and the OK button of the name entry: handlers of
// Form1.
#include "commands/ranking_row.hpp"
#include "display/hover.hpp"
#include "flow/form1.hpp"
#include "flow/online_rules.hpp"
#include "flow/sounds.hpp"

namespace tresvin::flow {

namespace {
constexpr toolkit::Rgb kRowRed = toolkit::RGB(255, 0, 0);
}

bool Form1::namingOpen() const { return Text1->visible() && Picture7->picture() == Image2->picture(); }

void Form1::takeTypedName() {
  const std::string& typed = Text1->text();
  topName[static_cast<std::size_t>(newRank)] = typed.empty() ? std::string("Bomb") : typed;
}

void Form1::Picture2_Click(int Index) {
  // A name entry left by another button still names the new row with what was typed; EXIT keeps the text
  // so that "no" can give the name box back.
  const bool naming = namingOpen();
  if (naming) takeTypedName();
  if (naming && Index == 5) {
    heldName_ = Text1->text();
  } else if (Index != 5 && Index != 7) {
    heldName_.reset();
  }
  WebBrowser1->setVisible(false);
  Text1->setVisible(false);
  Text1->setText("");
  Picture10->setVisible(false);
  switch (Index) {
    case 0:  // WEBSITE
      window_->setWindowState(toolkit::WindowState::Minimized);
      options_.openDocument(options_.serverBase + "/");
      break;
    case 1:  // HELP
      window_->setWindowState(toolkit::WindowState::Minimized);
      options_.openDocument(inProgramDir(kHelpFile));
      break;
    case 10:  // CONTACT US
      window_->setWindowState(toolkit::WindowState::Minimized);
      options_.openDocument(options_.serverBase + "/contact-us.html");
      break;
    case 2:  // NEW GAME
      if (inGame) {
        showNewgame();
        break;
      }
      levelNo = 0;
      moveCount = 0;
      inGame = true;
      newBest = false;
      // The panel of the game before (an unnamed Congratulation, a You Win! left by yes) must not deal into
      // this one.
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
      break;
    case 3:  // UNDO
      // A cleared level is settled: its last move and bonus stay.
      if (Picture7->visible() && Picture7->picture() == Image13->picture()) break;
      recorder_.undo();
      AisB();
      showA();
      seaAll();
      break;
    case 4: {  // RANKING
      Picture11->setVisible(false);
      Timer2.setEnabled(false);
      for (int k = 0; k < 8; ++k) Label4(k).setForeColor(kRowRed);
      auto fillRows = [this] {
        for (int k = 0; k < 8; ++k) {
          const auto row = static_cast<std::size_t>(k);
          Label4(k).setCaption(commands::rankingRow(k, topName[row], topScore[row], topDate[row]));
        }
      };
      if (Picture8->visible() && Image15->visible()) {
        Image15->setVisible(false);
        fillRows();
        Picture2(12).setVisible(true);
      } else if (Picture8->visible()) {
        Picture8->setVisible(false);
        Picture2(12).setVisible(false);
      } else {
        Image15->setVisible(false);
        fillRows();
        panelPic = Picture8->picture();
        Picture8->setVisible(true);
        toolkit::revealPanel(*Picture8, panelPic, 2, 1);
        Picture2(12).setVisible(true);
      }
      break;
    }
    case 5:  // EXIT
      showExit();
      break;
    case 6:  // quit: yes
      // Whatever comes of this game now (a mode chosen anew, say) is more than its record can tell.
      recorder_.stop();
      saveSCO();
      midPlayer().mmStop();
      Timer4.setEnabled(false);
      for (int k = 0; k < 3; ++k) Picture4(k).setVisible(true);
      Picture9->setVisible(false);
      inGame = false;
      for (int i = 0; i < 256; ++i) Picture1(i).setVisible(false);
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
      break;
    case 7:  // quit: no
      Picture9->setVisible(false);
      Picture2(6).setVisible(false);
      Picture2(7).setVisible(false);
      if (heldName_) {
        Text1->setText(*heldName_);
        Text1->setVisible(true);
        Picture10->setVisible(true);
        Text1->setFocus();
        heldName_.reset();
      }
      break;
    case 8:  // new game: no
      Picture5->setVisible(false);
      Picture2(8).setVisible(false);
      Picture2(9).setVisible(false);
      break;
    case 9:  // new game: yes
      Picture5->setVisible(false);
      Picture2(8).setVisible(false);
      Picture2(9).setVisible(false);
      newBest = false;
      inGame = false;
      Picture2_Click(2);
      break;
    case 11:  // ABOUT
      Picture11->setVisible(false);
      Picture2(12).setVisible(false);
      if (Picture8->visible() && !Image15->visible()) {
        Image15->setVisible(true);
      } else if (Picture8->visible()) {
        Picture8->setVisible(false);
        Image15->setVisible(false);
      } else {
        Image15->setVisible(true);
        panelPic = Image15->picture();
        Picture8->setVisible(true);
        toolkit::revealPanel(*Picture8, panelPic, 2, 1);
      }
      break;
    case 13:  // minimise
      window_->setWindowState(toolkit::WindowState::Minimized);
      if (backdrop_) backdrop_->setVisible(false);
      midPlayer().mmStop();
      break;
    case 12:  // CHECK INTERNET SCORE RANKING: over the ranking panel, which stays as it is underneath
      WebBrowser1->navigate(rankingUrl(options_.serverBase));
      WebBrowser1->setVisible(true);
      break;
    default:
      break;
  }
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
  Picture2_Click(4);
  Timer2.setEnabled(true);
  Picture11->move(Picture11->left(), sendButtonTop(newRank));
  Picture11->setVisible(true);
}

}  // namespace tresvin::flow
