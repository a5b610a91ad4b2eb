// The quit and new-game questions and the closing of the ranking and About panel.
#include "flow/form1.hpp"

namespace tresvin::flow {

using commands::Command;

void Form1::unrollPanel(toolkit::PictureBox& panel, const toolkit::Picture& picture, int outerStep, int innerStep) {
  panelPic = picture;
  panel.setVisible(true);
  toolkit::revealPanel(panel, panelPic, outerStep, innerStep);
}

void Form1::showExit() {
  unrollPanel(*Picture9, Picture9->picture(), 1, 2);
  commandButton(Command::QuitYes).setVisible(true);
  commandButton(Command::QuitNo).setVisible(true);
}

void Form1::showNewgame() {
  unrollPanel(*Picture5, Picture5->picture(), 2, 2);
  commandButton(Command::NewGameNo).setVisible(true);
  commandButton(Command::NewGameYes).setVisible(true);
}

void Form1::Image15_Click() { Picture8->setVisible(false); }

void Form1::Picture8_Click() {
  Picture8->setVisible(false);
  Picture11->setVisible(false);
  commandButton(Command::InternetRanking).setVisible(false);
  Timer2.setEnabled(false);
  resetRankingColours();
}

}  // namespace tresvin::flow
