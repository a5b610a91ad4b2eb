#include "media/video_player.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <malloc.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "media/audio_engine.hpp"
#include "toolkit/sdl_canvas.hpp"

namespace tresvin::media {

namespace {

// Frames decoded ahead of the clock: enough to ride out a busy moment, little memory (about 0.5 MB each).
constexpr std::size_t kFramesAhead = 6;
// Compressed pictures read ahead, in packets: a little over two seconds of video.
constexpr std::size_t kPacketsAhead = 64;
// Sound decoded ahead; when nobody takes it (no device), the oldest goes.
constexpr std::size_t kSoundAheadSamples = static_cast<std::size_t>(AudioEngine::kRate) * AudioEngine::kChannels * 2;

}  // namespace

// The sound track, handed from the decoder thread to the audio thread.
class VideoPlayer::SoundTrack final : public StreamSource {
 public:
  void push(const float* samples, std::size_t count) {
    std::lock_guard lock(mutex_);
    buffer_.insert(buffer_.end(), samples, samples + count);
    if (buffer_.size() > kSoundAheadSamples) buffer_.erase(buffer_.begin(), buffer_.end() - kSoundAheadSamples);
  }

  std::size_t queuedSamples() {
    std::lock_guard lock(mutex_);
    return buffer_.size();
  }

  void mixInto(float* mix, int frames) override {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(buffer_.size(), static_cast<std::size_t>(frames) * AudioEngine::kChannels);
    for (std::size_t i = 0; i < n; ++i) mix[i] += buffer_[i];
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
  }

 private:
  std::mutex mutex_;
  std::deque<float> buffer_;
};

namespace {

// FFmpeg's libraries, loaded while a video is open and let go after it: with the libraries they bring in
// (codecs, network protocols, subtitles ...) they touch some 17 MB of pages that would otherwise stay in the
// game's memory for the whole run, for an intro of a few seconds. Shared by the decoders open at one time.
class Ffmpeg {
 public:
  static std::shared_ptr<const Ffmpeg> load() {
    static std::mutex mutex;
    static std::weak_ptr<const Ffmpeg> loaded;
    const std::lock_guard lock(mutex);
    if (std::shared_ptr<const Ffmpeg> alive = loaded.lock()) return alive;
    auto f = std::shared_ptr<Ffmpeg>(new Ffmpeg());
    if (!f->bindAll()) return nullptr;
    loaded = f;
    return f;
  }

  ~Ffmpeg() {
    for (auto it = std::rbegin(libs_); it != std::rend(libs_); ++it) {
      if (*it != nullptr) dlclose(*it);
    }
  }

  Ffmpeg(const Ffmpeg&) = delete;
  Ffmpeg& operator=(const Ffmpeg&) = delete;

  decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
  decltype(&::av_frame_free) av_frame_free = nullptr;
  decltype(&::av_frame_unref) av_frame_unref = nullptr;
  decltype(&::av_rescale_q) av_rescale_q = nullptr;
  decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2 = nullptr;
  decltype(&::swr_convert) swr_convert = nullptr;
  decltype(&::swr_free) swr_free = nullptr;
  decltype(&::swr_get_out_samples) swr_get_out_samples = nullptr;
  decltype(&::swr_init) swr_init = nullptr;
  decltype(&::sws_freeContext) sws_freeContext = nullptr;
  decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
  decltype(&::sws_scale) sws_scale = nullptr;
  decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
  decltype(&::av_packet_free) av_packet_free = nullptr;
  decltype(&::av_packet_move_ref) av_packet_move_ref = nullptr;
  decltype(&::av_packet_unref) av_packet_unref = nullptr;
  decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
  decltype(&::avcodec_find_decoder) avcodec_find_decoder = nullptr;
  decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
  decltype(&::avcodec_open2) avcodec_open2 = nullptr;
  decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
  decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
  decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
  decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
  decltype(&::av_guess_frame_rate) av_guess_frame_rate = nullptr;
  decltype(&::av_read_frame) av_read_frame = nullptr;
  decltype(&::avformat_close_input) avformat_close_input = nullptr;
  decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
  decltype(&::avformat_open_input) avformat_open_input = nullptr;

 private:
  Ffmpeg() = default;

  // The libraries of the major versions the game was built against.
  static std::string soname(const char* name, int major) {
    return std::string("lib") + name + ".so." + std::to_string(major);
  }

  template <typename F>
  bool bind(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
  }

  bool bindAll() {
    const std::string names[] = {soname("avutil", LIBAVUTIL_VERSION_MAJOR),
                                 soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
                                 soname("swscale", LIBSWSCALE_VERSION_MAJOR),
                                 soname("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                 soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      libs_[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL | (VideoPlayer::kUnloadsLibraries ? 0 : RTLD_NODELETE));
      if (libs_[i] == nullptr) return false;
    }
    void* const util = libs_[0];
    void* const resample = libs_[1];
    void* const scale = libs_[2];
    void* const codec = libs_[3];
    void* const format = libs_[4];
#define TRESVIN_BIND(lib, fn) bind(lib, #fn, fn)
    return TRESVIN_BIND(util, av_frame_alloc) && TRESVIN_BIND(util, av_frame_free) &&
           TRESVIN_BIND(util, av_frame_unref) && TRESVIN_BIND(util, av_rescale_q) &&
           TRESVIN_BIND(resample, swr_alloc_set_opts2) && TRESVIN_BIND(resample, swr_convert) &&
           TRESVIN_BIND(resample, swr_free) && TRESVIN_BIND(resample, swr_get_out_samples) &&
           TRESVIN_BIND(resample, swr_init) && TRESVIN_BIND(scale, sws_freeContext) &&
           TRESVIN_BIND(scale, sws_getCachedContext) && TRESVIN_BIND(scale, sws_scale) &&
           TRESVIN_BIND(codec, av_packet_alloc) && TRESVIN_BIND(codec, av_packet_free) &&
           TRESVIN_BIND(codec, av_packet_move_ref) && TRESVIN_BIND(codec, av_packet_unref) &&
           TRESVIN_BIND(codec, avcodec_alloc_context3) && TRESVIN_BIND(codec, avcodec_find_decoder) &&
           TRESVIN_BIND(codec, avcodec_free_context) && TRESVIN_BIND(codec, avcodec_open2) &&
           TRESVIN_BIND(codec, avcodec_parameters_to_context) && TRESVIN_BIND(codec, avcodec_receive_frame) &&
           TRESVIN_BIND(codec, avcodec_send_packet) && TRESVIN_BIND(format, av_find_best_stream) &&
           TRESVIN_BIND(format, av_guess_frame_rate) && TRESVIN_BIND(format, av_read_frame) &&
           TRESVIN_BIND(format, avformat_close_input) && TRESVIN_BIND(format, avformat_find_stream_info) &&
           TRESVIN_BIND(format, avformat_open_input);
#undef TRESVIN_BIND
  }

  void* libs_[5] = {};
};

}  // namespace

VideoLibrariesAhead::VideoLibrariesAhead()
    : loaded_(std::async(std::launch::async, []() -> std::shared_ptr<const void> { return Ffmpeg::load(); })) {}

VideoLibrariesAhead::~VideoLibrariesAhead() {
  if (loaded_.valid()) loaded_.wait();
}

// The FFmpeg side: the file, the video decoder and, when there is one, the sound decoder.
class VideoPlayer::Decoder {
 public:
  using FrameSink = std::function<void(Frame&&)>;
  using SoundSink = std::function<void(const float*, std::size_t)>;

  ~Decoder() {
    if (av_ == nullptr) return;
    for (AVPacket* packet : videoPackets_) av_->av_packet_free(&packet);
    av_->sws_freeContext(scaler_);
    av_->swr_free(&resampler_);
    av_->av_frame_free(&frame_);
    av_->av_packet_free(&packet_);
    av_->avcodec_free_context(&video_);
    av_->avcodec_free_context(&sound_);
    av_->avformat_close_input(&format_);
  }

  static std::unique_ptr<Decoder> open(const std::string& path, bool withSound) {
    auto d = std::unique_ptr<Decoder>(new Decoder());
    d->av_ = Ffmpeg::load();
    if (d->av_ == nullptr) return nullptr;
    if (d->av_->avformat_open_input(&d->format_, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    if (d->av_->avformat_find_stream_info(d->format_, nullptr) < 0) return nullptr;
    d->videoStream_ = d->av_->av_find_best_stream(d->format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d->videoStream_ < 0 || !d->openCodec(d->videoStream_, d->video_)) return nullptr;
    if (d->video_->width <= 0 || d->video_->height <= 0) return nullptr;
    const AVStream* stream = d->format_->streams[d->videoStream_];
    const AVRational rate = d->av_->av_guess_frame_rate(d->format_, const_cast<AVStream*>(stream), nullptr);
    d->frameMs_ = rate.num > 0 && rate.den > 0 ? 1000.0 * rate.den / rate.num : 40.0;
    d->timeBase_ = stream->time_base;
    d->startPts_ = stream->start_time;
    if (withSound) d->openSound();
    d->frame_ = d->av_->av_frame_alloc();
    d->packet_ = d->av_->av_packet_alloc();
    if (d->frame_ == nullptr || d->packet_ == nullptr) return nullptr;
    return d;
  }

  int width() const { return video_->width; }
  int height() const { return video_->height; }
  bool hasSound() const { return sound_ != nullptr; }

  // Reads the next packet of the file: sound is decoded at once and handed on, video waits in a queue of
  // packets for decodeVideo. False at the end of the file (or a read error, which ends it too).
  bool read(const SoundSink& onSound) {
    if (atEnd_) return false;
    if (av_->av_read_frame(format_, packet_) < 0) {
      atEnd_ = true;
      if (sound_ != nullptr) {
        av_->avcodec_send_packet(sound_, nullptr);  // let the decoder give up what it holds
        drainSound(onSound);
      }
      return false;
    }
    if (packet_->stream_index == videoStream_) {
      videoPackets_.push_back(av_->av_packet_alloc());
      av_->av_packet_move_ref(videoPackets_.back(), packet_);
    } else if (sound_ != nullptr && packet_->stream_index == soundStream_) {
      if (av_->avcodec_send_packet(sound_, packet_) >= 0) drainSound(onSound);
    }
    av_->av_packet_unref(packet_);
    return true;
  }

  // Decodes the oldest video packet; at the end of the file, whatever the decoder still holds.
  void decodeVideo(const FrameSink& onFrame) {
    if (!videoPackets_.empty()) {
      AVPacket* packet = videoPackets_.front();
      videoPackets_.pop_front();
      if (av_->avcodec_send_packet(video_, packet) >= 0) drainVideo(onFrame);
      av_->av_packet_free(&packet);
    } else if (atEnd_ && !flushed_) {
      flushed_ = true;
      av_->avcodec_send_packet(video_, nullptr);
      drainVideo(onFrame);
    }
  }

  std::size_t videoPackets() const { return videoPackets_.size(); }
  bool atEnd() const { return atEnd_; }
  // Every frame of the file has been handed on.
  bool done() const { return flushed_; }

 private:
  Decoder() = default;

  bool openCodec(int index, AVCodecContext*& context) {
    const AVCodecParameters* par = format_->streams[index]->codecpar;
    const AVCodec* codec = av_->avcodec_find_decoder(par->codec_id);
    if (codec == nullptr) return false;
    context = av_->avcodec_alloc_context3(codec);
    if (context == nullptr || av_->avcodec_parameters_to_context(context, par) < 0) return false;
    context->thread_count = 1;  // one core for the whole game is plenty for the intro
    return av_->avcodec_open2(context, codec, nullptr) >= 0;
  }

  void openSound() {
    soundStream_ = av_->av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
    if (soundStream_ < 0 || !openCodec(soundStream_, sound_)) {
      av_->avcodec_free_context(&sound_);
      return;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av_->swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, AudioEngine::kRate, &sound_->ch_layout,
                            sound_->sample_fmt, sound_->sample_rate, 0, nullptr) < 0 ||
        av_->swr_init(resampler_) < 0) {
      av_->swr_free(&resampler_);
      av_->avcodec_free_context(&sound_);
    }
  }

  void drainVideo(const FrameSink& onFrame) {
    while (av_->avcodec_receive_frame(video_, frame_) >= 0) {
      onFrame(convert());
      av_->av_frame_unref(frame_);
    }
  }

  void drainSound(const SoundSink& onSound) {
    while (av_->avcodec_receive_frame(sound_, frame_) >= 0) {
      const int room = av_->swr_get_out_samples(resampler_, frame_->nb_samples);
      if (room > 0) {
        samples_.resize(static_cast<std::size_t>(room) * AudioEngine::kChannels);
        auto* out = reinterpret_cast<std::uint8_t*>(samples_.data());
        const int got = av_->swr_convert(resampler_, &out, room, const_cast<const std::uint8_t**>(frame_->extended_data),
                                    frame_->nb_samples);
        if (got > 0) onSound(samples_.data(), static_cast<std::size_t>(got) * AudioEngine::kChannels);
      }
      av_->av_frame_unref(frame_);
    }
  }

  // The decoded picture as three tightly packed 4:2:0 planes, with its time.
  Frame convert() {
    Frame f;
    const std::int64_t pts = frame_->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
      if (startPts_ == AV_NOPTS_VALUE) startPts_ = pts;
      f.ptsMs = av_->av_rescale_q(pts - startPts_, timeBase_, AVRational{1, 1000});
    } else {
      f.ptsMs = static_cast<std::int64_t>(nextMs_);
    }
    f.ptsMs = std::max<std::int64_t>(f.ptsMs, 0);
    f.durationMs = static_cast<std::int64_t>(frameMs_ + 0.5);
    nextMs_ = static_cast<double>(f.ptsMs) + frameMs_;

    const int w = video_->width, h = video_->height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    f.planes.resize(static_cast<std::size_t>(w) * h + 2 * static_cast<std::size_t>(cw) * ch);
    std::uint8_t* dst[3] = {f.planes.data(), f.planes.data() + static_cast<std::size_t>(w) * h,
                            f.planes.data() + static_cast<std::size_t>(w) * h + static_cast<std::size_t>(cw) * ch};
    int dstPitch[3] = {w, cw, cw};
    const bool planar420 = (frame_->format == AV_PIX_FMT_YUV420P || frame_->format == AV_PIX_FMT_YUVJ420P) &&
                           frame_->width == w && frame_->height == h;
    if (planar420) {
      const int rows[3] = {h, ch, ch};
      for (int p = 0; p < 3; ++p) {
        for (int y = 0; y < rows[p]; ++y) {
          std::memcpy(dst[p] + static_cast<std::size_t>(y) * dstPitch[p],
                      frame_->data[p] + static_cast<std::ptrdiff_t>(y) * frame_->linesize[p],
                      static_cast<std::size_t>(dstPitch[p]));
        }
      }
    } else {
      scaler_ = av_->sws_getCachedContext(scaler_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                     w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (scaler_ != nullptr) av_->sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstPitch);
    }
    return f;
  }

  std::shared_ptr<const Ffmpeg> av_;  // first in, last out: the other members are FFmpeg's
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* sound_ = nullptr;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int videoStream_ = -1;
  int soundStream_ = -1;
  AVRational timeBase_{1, 1};
  std::int64_t startPts_ = AV_NOPTS_VALUE;
  double frameMs_ = 40.0;
  double nextMs_ = 0.0;
  std::vector<float> samples_;
  std::deque<AVPacket*> videoPackets_;
  bool atEnd_ = false;
  bool flushed_ = false;
};

VideoPlayer::VideoPlayer(AudioEngine* engine) : engine_(engine) {}

VideoPlayer::~VideoPlayer() {
  stop();
  releaseTexture();
}

bool VideoPlayer::open(const std::string& path) {
  stop();
  decoder_.reset();
  width_ = height_ = 0;
  current_ = Frame{};  // the last picture of another file is not shown any more
  currentSerial_ = uploadedSerial_ = 0;
  path_ = path;
  decoder_ = Decoder::open(path, engine_ != nullptr);
  if (decoder_ == nullptr) return false;
  width_ = decoder_->width();
  height_ = decoder_->height();
  fresh_ = true;
  return true;
}

bool VideoPlayer::isOpen() const { return decoder_ != nullptr; }

void VideoPlayer::play(std::int64_t nowMs) {
  stop();
  if (decoder_ == nullptr) return;
  if (!fresh_) {
    // Played before: start again from the top of the file.
    decoder_ = Decoder::open(path_, engine_ != nullptr);
    if (decoder_ == nullptr) return;
  }
  fresh_ = false;
  queue_.clear();
  stopping_ = false;
  decodeDone_ = false;
  endMs_ = 0;
  ended_ = false;
  framesShown_ = 0;
  startMs_ = nowMs;
  if (engine_ != nullptr && decoder_->hasSound()) {
    sound_ = std::make_unique<SoundTrack>();
    engine_->addStream(sound_.get());
  }
  playing_ = true;
  thread_ = std::thread([this] { decodeLoop(); });
}

void VideoPlayer::stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  if (sound_ != nullptr) {
    engine_->removeStream(sound_.get());
    sound_.reset();
  }
  playing_ = false;
}

void VideoPlayer::close() {
  stop();
  decoder_.reset();
  fresh_ = false;
  std::deque<Frame>().swap(queue_);
  current_ = Frame{};
  currentSerial_ = uploadedSerial_ = 0;
  width_ = height_ = 0;
  releaseTexture();
  // The frames were large blocks freed in the middle of the heap: hand the pages back now, not never.
  malloc_trim(0);
}

void VideoPlayer::decodeLoop() {
  const Decoder::FrameSink onFrame = [this](Frame&& frame) {
    std::lock_guard lock(mutex_);
    endMs_ = std::max(endMs_, frame.ptsMs + frame.durationMs);
    queue_.push_back(std::move(frame));
    changed_.notify_all();
  };
  const Decoder::SoundSink onSound = [this](const float* samples, std::size_t count) {
    if (sound_ != nullptr) sound_->push(samples, count);
  };
  // Frames are decoded a few ahead of the clock; the file is read further ahead than that, so that the sound,
  // which the file keeps some way behind the pictures it belongs to, is ready in time.
  while (!decoder_->done()) {
    bool room = false;
    {
      std::unique_lock lock(mutex_);
      if (stopping_) break;
      room = queue_.size() < kFramesAhead;
      const bool readAhead = !decoder_->atEnd() && decoder_->videoPackets() < kPacketsAhead &&
                             (sound_ == nullptr || sound_->queuedSamples() < kSoundAheadSamples / 2);
      if (!room && !readAhead) {
        changed_.wait_for(lock, std::chrono::milliseconds(20));
        continue;
      }
    }
    if (room && (decoder_->videoPackets() > 0 || decoder_->atEnd())) {
      decoder_->decodeVideo(onFrame);
    } else {
      decoder_->read(onSound);
    }
  }
  std::lock_guard lock(mutex_);
  decodeDone_ = true;
  changed_.notify_all();
}

VideoPlayer::Tick VideoPlayer::update(std::int64_t nowMs, bool waitForFrames) {
  if (!playing_ || ended_) return Tick::Same;
  const std::int64_t t = nowMs - startMs_;
  bool taken = false;
  std::unique_lock lock(mutex_);
  while (true) {
    while (!queue_.empty() && queue_.front().ptsMs <= t) {
      current_ = std::move(queue_.front());
      queue_.pop_front();
      taken = true;
    }
    if (taken) changed_.notify_all();
    // A frame still queued is due later; otherwise the decoder may still owe frames due by now.
    if (!waitForFrames || decodeDone_ || !queue_.empty()) break;
    changed_.wait(lock);
  }
  if (taken) {
    ++currentSerial_;
    ++framesShown_;
  }
  if (decodeDone_ && queue_.empty() && framesShown_ > 0 && t >= endMs_) {
    ended_ = true;
    return Tick::Ended;
  }
  return taken ? Tick::NewFrame : Tick::Same;
}

std::int64_t VideoPlayer::nextFrameDue() {
  if (!playing_ || ended_) return -1;
  std::lock_guard lock(mutex_);
  if (!queue_.empty()) return startMs_ + queue_.front().ptsMs;
  return startMs_ + (framesShown_ > 0 ? current_.ptsMs + current_.durationMs : 0);
}

void VideoPlayer::draw(SDL_Renderer* renderer, const SDL_Rect& where) {
  if (currentSerial_ == 0 || current_.planes.empty() || width_ == 0) return;
  if (texture_ != nullptr && textureOwner_ != renderer) releaseTexture();
  if (texture_ == nullptr) {
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (texture_ == nullptr) return;
    textureOwner_ = renderer;
    uploadedSerial_ = 0;
  }
  if (uploadedSerial_ != currentSerial_) {
    const int cw = (width_ + 1) / 2, ch = (height_ + 1) / 2;
    const std::uint8_t* y = current_.planes.data();
    const std::uint8_t* u = y + static_cast<std::size_t>(width_) * height_;
    const std::uint8_t* v = u + static_cast<std::size_t>(cw) * ch;
    SDL_UpdateYUVTexture(texture_, nullptr, y, width_, u, cw, v, cw);
    uploadedSerial_ = currentSerial_;
  }
  SDL_RenderCopy(renderer, texture_, nullptr, &where);
}

void VideoPlayer::draw(toolkit::Canvas& canvas) {
  draw(toolkit::sdlRenderer(canvas), toolkit::sdlRect(canvas.where()));
}

void VideoPlayer::releaseTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  textureOwner_ = nullptr;
}

}  // namespace tresvin::media
