// Sound effects, music and their two switches.
#include "flow/form1.hpp"

namespace tresvin::flow {

media::Mmedia& Form1::wavPlayer() {
  if (!wavPlayer_) options_.mci ? wavPlayer_.emplace(options_.mci) : wavPlayer_.emplace();
  return *wavPlayer_;
}

media::Mmedia& Form1::midPlayer() {
  if (!midPlayer_) options_.mci ? midPlayer_.emplace(options_.mci) : midPlayer_.emplace();
  return *midPlayer_;
}

namespace {
// Plays a file from its start without waiting for it.
void playFile(media::Mmedia& player, const std::string& file) {
  player.Wait(false);
  player.mmOpen(file);
  player.mmPlay();
}
}  // namespace

void Form1::playWAV(const std::string& file) {
  if (soundOn) playFile(wavPlayer(), file);
}

void Form1::playMID() {
  if (musicOn) playFile(midPlayer(), midFile);
}

void Form1::Timer3_Timer() {
  const float length = midPlayer().Length();
  const float position = midPlayer().Position();
  if (length == position) playMID();
}

void Form1::Picture6_Click(int Index) {
  toolkit::PictureBox& button = Picture6(Index);
  button.setPicture(button.picture() == Image9(Index).picture() ? Image10(Index).picture() : Image9(Index).picture());
  if (Index == 0) {
    musicOn = !musicOn;
    if (!musicOn) {
      midPlayer().mmStop();
      Timer3.setEnabled(false);
    } else {
      playMID();
      Timer3.setEnabled(true);
    }
  } else {
    soundOn = !soundOn;
  }
}

}  // namespace tresvin::flow
