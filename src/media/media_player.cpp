#include "media/media_player.hpp"

#include <SDL.h>

namespace tresvin::media {

MediaPlayer::MediaPlayer(toolkit::Container& parent, int left, int top, int width, int height, AudioEngine* engine)
    : toolkit::CustomDraw(parent, left, top, width, height), player_(engine) {
  onDraw = [this](toolkit::Canvas& canvas) { player_.draw(canvas); };
  pacer_.onTimer = [this] { tick(); };
}

MediaPlayer::~MediaPlayer() {
  pacer_.setEnabled(false);
  player_.stop();
  // The texture belongs to the window's renderer; once the window is gone, so is the texture.
  if (window() != nullptr) player_.releaseTexture();
}

void MediaPlayer::setFileName(const std::string& path) {
  stop();
  fileName_ = path;
  player_.open(path);
  invalidate();
}

void MediaPlayer::play() {
  if (!player_.isOpen()) return;
  player_.play(toolkit::App::current().now());
  pacer_.setEnabled(true);
}

void MediaPlayer::stop() {
  pacer_.setEnabled(false);
  player_.stop();
}

void MediaPlayer::tick() {
  toolkit::App& app = toolkit::App::current();
  // Under the virtual clock the toolkit's time outruns any decoder: wait for the frames instead of skipping.
  const VideoPlayer::Tick result = player_.update(app.now(), app.virtualClock());
  if (result == VideoPlayer::Tick::Same) return;
  invalidate();
  if (result == VideoPlayer::Tick::Ended) {
    pacer_.setEnabled(false);
    if (onEndOfStream) onEndOfStream();
  }
}

}  // namespace tresvin::media
