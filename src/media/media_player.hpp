// The intro's video player control: an area of a toolkit window that plays a video file into itself. It is
// an element like any other (visible, move, size, double-click and key events, focus), with the control's
// file name, play and stop, and its end-of-video event. A missing or damaged file shows nothing and never
// ends.
#pragma once

#include <string>

#include "media/audio_engine.hpp"
#include "media/video_player.hpp"
#include "toolkit/app.hpp"
#include "toolkit/element.hpp"

namespace tresvin::media {

class MediaPlayer : public toolkit::CustomDraw {
 public:
  // The sound track plays through engine (the game's shared one by default; nullptr for none).
  MediaPlayer(toolkit::Container& parent, int left, int top, int width, int height,
              AudioEngine* engine = &AudioEngine::shared());
  ~MediaPlayer() override;

  // Stops what played and opens the file; it plays with play().
  void setFileName(const std::string& path);
  const std::string& fileName() const { return fileName_; }

  // From the beginning of the file, frames paced by their timestamps on the toolkit's clock.
  void play();
  // Stops the picture where it is and the sound.
  void stop();
  bool playing() const { return player_.playing(); }

  // The video has played to its end: once per play, on the UI thread like any other event.
  toolkit::Handler onEndOfStream;

 private:
  void tick();

  std::string fileName_;
  VideoPlayer player_;
  toolkit::Timer pacer_{toolkit::Timer::kMinimumPeriod};
};

}  // namespace tresvin::media
