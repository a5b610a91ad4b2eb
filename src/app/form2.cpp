#include "app/form2.hpp"

#include <algorithm>

#include "app/intro_rules.hpp"
#include "flow/sounds.hpp"

namespace tresvin::app {

namespace {

// The longest wait between two looks at the video: a frame period of the slowest video we show.
constexpr std::int64_t kFrameTickMaxMs = 40;

}  // namespace

Form2::Form2(std::filesystem::path programDir, media::AudioEngine* engine)
    : window_(toolkit::Window::Backdrop{}),
      MediaPlayer1(window_, 0, 0, kVideoWidth, kVideoHeight),
      Timer1(kSkipLockMs, true),
      programDir_(std::move(programDir)),
      player_(engine),
      frameTimer_(toolkit::Timer::kMinimumPeriod) {
  window_.setBackColor(toolkit::RGB(0, 0, 0));
  MediaPlayer1.setBackColor(toolkit::RGB(0, 0, 0));
  MediaPlayer1.onDraw = [this](toolkit::Canvas& canvas) { player_.draw(canvas); };
  Timer1.onTimer = [this] { Timer1_Timer(); };
  frameTimer_.onTimer = [this] { frameTick(); };
  window_.onClick = [this] { Form_Click(); };
  window_.onDblClick = [this] { Form_DblClick(); };
  window_.onKeyPress = [this](int key) { Form_KeyPress(key); };
  MediaPlayer1.onDblClick = [this] { MediaPlayer1_DblClick(); };
  MediaPlayer1.onKeyPress = [this](int key) { MediaPlayer1_KeyPress(key); };
}

Form2::~Form2() { player_.releaseTexture(); }

void Form2::Form_Load() {
  window_.setTopmost(true);
  const bool opened = player_.open((programDir_ / std::string(flow::kIntroVideo).substr(1)).string());
  skipAllowed = false;
  // The backdrop covers the screen; its size is the screen's in the window's (possibly enlarged) pixels.
  const Point at = videoPlace(window_.width(), window_.height());
  MediaPlayer1.move(at.x, at.y, kVideoWidth, kVideoHeight);
  if (opened) {
    player_.play(toolkit::App::current().now());
    frameTimer_.setEnabled(true);
  }
  MediaPlayer1.setFocus();
}

void Form2::frameTick() {
  auto& app = toolkit::App::current();
  switch (player_.update(app.now(), app.virtualClock())) {
    case media::VideoPlayer::Tick::NewFrame:
      MediaPlayer1.invalidate();
      break;
    case media::VideoPlayer::Tick::Ended:
      frameTimer_.setEnabled(false);
      MediaPlayer1_EndOfStream();
      break;
    case media::VideoPlayer::Tick::Same:
      break;
  }
  // The next tick comes when the next frame is due rather than on the timer's own beat, which would show
  // frames up to a tick late and the intro unevenly.
  const std::int64_t due = player_.nextFrameDue();
  if (due >= 0 && frameTimer_.enabled()) {
    frameTimer_.setInterval(static_cast<int>(std::clamp<std::int64_t>(due - app.now(), 1, kFrameTickMaxMs)));
  }
}

void Form2::Timer1_Timer() {
  Timer1.setEnabled(false);
  skipAllowed = true;
  window_.setFocus();
}

void Form2::endIntro() {
  window_.setTopmost(false);
  if (game_) {
    game_->window().setTopmost(true);
    // The window manager keeps a clicked full-screen window in front of everything until another window
    // takes the focus: the game window takes it.
    game_->window().setFocus();
    game_->Picture2(5).setVisible(true);
  }
  // The intro is never shown again: its decoder, frames and texture go.
  player_.close();
  frameTimer_.setEnabled(false);
  MediaPlayer1.setVisible(false);
  MediaPlayer1.move(MediaPlayer1.left(), -kVideoHeight);
}

void Form2::handle(IntroEvent event, int KeyAscii) {
  const IntroAction a = introAction(event, skipAllowed, KeyAscii);
  if (!a.endIntro) return;
  endIntro();
  if (a.restoreGame && game_) {
    game_->window().setWindowState(toolkit::WindowState::Normal);
    if (a.enableGame) game_->window().setEnabled(true);
  }
}

void Form2::MediaPlayer1_EndOfStream() { handle(IntroEvent::EndOfStream); }
void Form2::Form_Click() { handle(IntroEvent::FormClick); }
void Form2::Form_DblClick() { handle(IntroEvent::FormDblClick); }
void Form2::Form_KeyPress(int KeyAscii) { handle(IntroEvent::FormKey, KeyAscii); }
void Form2::MediaPlayer1_DblClick() { handle(IntroEvent::PlayerDblClick); }
void Form2::MediaPlayer1_KeyPress(int KeyAscii) { handle(IntroEvent::PlayerKey, KeyAscii); }

}  // namespace tresvin::app
