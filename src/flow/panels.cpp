// The quit and new-game questions and the closing of the ranking and About panel.
#include "flow/form1.hpp"

namespace tresvin::flow {

void Form1::showExit() {
  panelPic = Picture9->picture();
  Picture9->setVisible(true);
  toolkit::revealPanel(*Picture9, panelPic, 1, 2);
  Picture2(6).setVisible(true);
  Picture2(7).setVisible(true);
}

void Form1::showNewgame() {
  panelPic = Picture5->picture();
  Picture5->setVisible(true);
  toolkit::revealPanel(*Picture5, panelPic, 2, 2);
  Picture2(8).setVisible(true);
  Picture2(9).setVisible(true);
}

void Form1::Image15_Click() { Picture8->setVisible(false); }

void Form1::Picture8_Click() {
  Picture8->setVisible(false);
  Picture11->setVisible(false);
  Picture2(12).setVisible(false);
  Timer2.setEnabled(false);
  for (int k = 0; k < 8; ++k) Label4(k).setForeColor(toolkit::RGB(255, 0, 0));
}

}  // namespace tresvin::flow
