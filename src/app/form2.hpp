// Form2: the intro window. A black full-screen window plays the intro video centred on top of everything,
// can be skipped after three seconds, and then stays behind the game window as its backdrop.
#pragma once

#include <filesystem>
#include <memory>

#include "app/intro_rules.hpp"
#include "flow/form1.hpp"
#include "media/video_player.hpp"
#include "toolkit/toolkit.hpp"

namespace tresvin::app {

class Form2 {
 public:
  // The video is the program's folder followed by "/tit.mpg"; its sound track plays through `engine` (none:
  // silent).
  Form2(std::filesystem::path programDir, media::AudioEngine* engine);
  ~Form2();
  Form2(const Form2&) = delete;
  Form2& operator=(const Form2&) = delete;

  toolkit::Window& window() { return window_; }
  // The game window that the end of the intro brings to the front.
  void setGame(flow::Form1* game) { game_ = game; }

  void Form_Load();
  void Timer1_Timer();
  void MediaPlayer1_EndOfStream();
  void Form_Click();
  void Form_DblClick();
  void Form_KeyPress(int KeyAscii);
  void MediaPlayer1_DblClick();
  void MediaPlayer1_KeyPress(int KeyAscii);

  bool skipAllowed = false;
  toolkit::Window window_;
  toolkit::CustomDraw MediaPlayer1;
  toolkit::Timer Timer1;
  // How many video frames have reached the screen, and whether the video plays.
  int framesShown() const { return player_.framesShown(); }
  bool videoPlaying() const { return player_.playing(); }

 private:
  // The end-of-intro steps; repeating them is harmless.
  void endIntro();
  // Runs the end-of-intro steps when the event may end the intro, then restores the game window if it says so.
  void handle(IntroEvent event, int KeyAscii = 0);
  // Takes the frame that is due and notices the end of the video.
  void frameTick();

  std::filesystem::path programDir_;
  flow::Form1* game_ = nullptr;
  media::VideoPlayer player_;
  toolkit::Timer frameTimer_;
};

}  // namespace tresvin::app
