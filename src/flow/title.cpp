// The title screen: its music, the three buttons with their highlight, sound and banners, and the mode choice.
#include "display/hover.hpp"
#include "flow/form1.hpp"
#include "flow/layout.hpp"
#include "flow/sounds.hpp"

namespace tresvin::flow {

void Form1::Picture3_MouseMove(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  if (!musicWait) return;
  playMID();
  Timer3.setEnabled(true);
  musicWait = false;
}

void Form1::Picture4_MouseMove(int Index, int Button, int /*Shift*/, int X, int Y) {
  toolkit::PictureBox& button = Picture4(Index);
  const display::HoverStep step =
      display::hoverStep(display::pointerInside(X, Y, button.width(), button.height()), Button,
                         button.picture() == start1(Index).picture(), display::Look::Hover);
  if (step.release) {
    Image20(0).setVisible(false);
    Image20(1).setVisible(false);
  }
  if (step.setLook)
    button.setPicture(step.look == display::Look::Normal ? start0(Index).picture() : start1(Index).picture());
  if (step.sound) playWAV(inProgramDir(kTitleButtonSound));
  if (step.release) toolkit::ReleaseCapture();
  if (step.capture) {
    toolkit::SetCapture(button);
    if (Index == 0 || Index == 1) Image20(Index).setVisible(true);
  }
}

void Form1::Picture4_MouseDown(int Index, int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  if (Index == 2) {
    midPlayer().mmStop();
    options_.endProgram();
    return;
  }
  playWAV(inProgramDir(kModeChosenSound));
  for (int k = 0; k < kTitleButtons; ++k) Picture4(k).setVisible(false);
  beginner = Index == 0;
  panelPic = window_->picture();
  toolkit::revealPanel(*Picture3, panelPic, 2, 2);
  Picture3->setVisible(false);
}

}  // namespace tresvin::flow
