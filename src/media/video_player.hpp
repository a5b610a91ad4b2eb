// The intro's video player: FFmpeg decodes a file frame by frame on a thread of its own, a few frames ahead;
// the UI thread shows each frame when the clock reaches its timestamp and draws it, scaled, into a rectangle
// with any SDL renderer; the sound track plays through the audio engine. A missing or damaged file plays
// nothing and never ends.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace tresvin::toolkit {
class Canvas;
}

namespace tresvin::media {

class AudioEngine;

// FFmpeg's libraries loaded ahead, on a thread of their own, while the program goes on with other work (its
// windows): a video opened meanwhile waits for that load rather than doing its own, and loading over a hundred
// libraries no longer holds up the first window. They stay loaded while this or an open video holds them.
class VideoLibrariesAhead {
 public:
  VideoLibrariesAhead();
  ~VideoLibrariesAhead();  // waits for the load, then lets go
  VideoLibrariesAhead(const VideoLibrariesAhead&) = delete;
  VideoLibrariesAhead& operator=(const VideoLibrariesAhead&) = delete;

 private:
  std::future<std::shared_ptr<const void>> loaded_;
};

class VideoPlayer {
 public:
  // FFmpeg's libraries are loaded while a video is open and unloaded after it. Not under AddressSanitizer: its
  // leak check cannot see into an unloaded library, and the few KB FFmpeg's libraries keep from their set-up
  // would show as leaks.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kUnloadsLibraries = false;
#else
  static constexpr bool kUnloadsLibraries = true;
#endif

  // The sound track goes to engine; without one the video plays silently.
  explicit VideoPlayer(AudioEngine* engine);
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // Stops what played and opens path; false when it is missing or holds no video we can decode.
  bool open(const std::string& path);
  bool isOpen() const;
  // The picture size of the open video (0 when none).
  int width() const { return width_; }
  int height() const { return height_; }

  // Starts from the beginning; nowMs is the time on the caller's clock that the first frame belongs to.
  void play(std::int64_t nowMs);
  // Stops decoding and the sound; the last frame stays as it was.
  void stop();
  // Stops and lets go of the file, its decoder, its frames and the texture: nothing is drawn any more. The
  // video is done with: what it took is given back to the system.
  void close();
  bool playing() const { return playing_; }

  enum class Tick { Same, NewFrame, Ended };
  // UI thread: takes the frame due at nowMs. Ended comes once, when the last frame has had its time. With
  // waitForFrames (a virtual clock, which can run ahead of any decoder) it waits until every frame due by
  // nowMs is decoded, so no frame is ever skipped; otherwise late frames are skipped.
  Tick update(std::int64_t nowMs, bool waitForFrames = false);
  // When, on the caller's clock, the next frame falls due: the oldest decoded one's time, else the end of the
  // current one. -1 when nothing is playing.
  std::int64_t nextFrameDue();
  // How many frames have been taken since play.
  int framesShown() const { return framesShown_; }

  // Draws the current frame into where; nothing before the first frame. The texture belongs to renderer:
  // call releaseTexture() before that renderer goes away.
  void draw(SDL_Renderer* renderer, const SDL_Rect& where);
  // The same into a custom-drawn element's canvas, filling its place.
  void draw(toolkit::Canvas& canvas);
  void releaseTexture();

 private:
  struct Frame {
    std::int64_t ptsMs = 0;
    std::int64_t durationMs = 0;
    std::vector<std::uint8_t> planes;  // Y, then U, then V, each plane tightly packed
  };
  class Decoder;
  class SoundTrack;

  void decodeLoop();

  AudioEngine* engine_;
  std::string path_;
  std::unique_ptr<Decoder> decoder_;
  bool fresh_ = false;  // the decoder has not been played from yet
  std::unique_ptr<SoundTrack> sound_;
  int width_ = 0;
  int height_ = 0;

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Frame> queue_;  // decoded and not yet due
  bool stopping_ = false;
  bool decodeDone_ = false;
  std::int64_t endMs_ = 0;  // when the last decoded frame's time is over

  // UI thread only.
  bool playing_ = false;
  bool ended_ = false;
  std::int64_t startMs_ = 0;
  int framesShown_ = 0;
  Frame current_;
  std::uint64_t currentSerial_ = 0;
  std::uint64_t uploadedSerial_ = 0;
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* textureOwner_ = nullptr;
};

}  // namespace tresvin::media
