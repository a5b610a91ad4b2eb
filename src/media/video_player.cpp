#include "media/video_player.hpp"

#include <SDL.h>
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

// The FFmpeg side: the file, the video decoder and, when there is one, the sound decoder.
class VideoPlayer::Decoder {
 public:
  using FrameSink = std::function<void(Frame&&)>;
  using SoundSink = std::function<void(const float*, std::size_t)>;

  ~Decoder() {
    for (AVPacket* packet : videoPackets_) av_packet_free(&packet);
    sws_freeContext(scaler_);
    swr_free(&resampler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&video_);
    avcodec_free_context(&sound_);
    avformat_close_input(&format_);
  }

  static std::unique_ptr<Decoder> open(const std::string& path, bool withSound) {
    auto d = std::unique_ptr<Decoder>(new Decoder());
    if (avformat_open_input(&d->format_, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    if (avformat_find_stream_info(d->format_, nullptr) < 0) return nullptr;
    d->videoStream_ = av_find_best_stream(d->format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d->videoStream_ < 0 || !d->openCodec(d->videoStream_, d->video_)) return nullptr;
    if (d->video_->width <= 0 || d->video_->height <= 0) return nullptr;
    const AVStream* stream = d->format_->streams[d->videoStream_];
    const AVRational rate = av_guess_frame_rate(d->format_, const_cast<AVStream*>(stream), nullptr);
    d->frameMs_ = rate.num > 0 && rate.den > 0 ? 1000.0 * rate.den / rate.num : 40.0;
    d->timeBase_ = stream->time_base;
    d->startPts_ = stream->start_time;
    if (withSound) d->openSound();
    d->frame_ = av_frame_alloc();
    d->packet_ = av_packet_alloc();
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
    if (av_read_frame(format_, packet_) < 0) {
      atEnd_ = true;
      if (sound_ != nullptr) {
        avcodec_send_packet(sound_, nullptr);  // let the decoder give up what it holds
        drainSound(onSound);
      }
      return false;
    }
    if (packet_->stream_index == videoStream_) {
      videoPackets_.push_back(av_packet_alloc());
      av_packet_move_ref(videoPackets_.back(), packet_);
    } else if (sound_ != nullptr && packet_->stream_index == soundStream_) {
      if (avcodec_send_packet(sound_, packet_) >= 0) drainSound(onSound);
    }
    av_packet_unref(packet_);
    return true;
  }

  // Decodes the oldest video packet; at the end of the file, whatever the decoder still holds.
  void decodeVideo(const FrameSink& onFrame) {
    if (!videoPackets_.empty()) {
      AVPacket* packet = videoPackets_.front();
      videoPackets_.pop_front();
      if (avcodec_send_packet(video_, packet) >= 0) drainVideo(onFrame);
      av_packet_free(&packet);
    } else if (atEnd_ && !flushed_) {
      flushed_ = true;
      avcodec_send_packet(video_, nullptr);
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
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (codec == nullptr) return false;
    context = avcodec_alloc_context3(codec);
    if (context == nullptr || avcodec_parameters_to_context(context, par) < 0) return false;
    context->thread_count = 1;  // one core for the whole game is plenty for the intro
    return avcodec_open2(context, codec, nullptr) >= 0;
  }

  void openSound() {
    soundStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
    if (soundStream_ < 0 || !openCodec(soundStream_, sound_)) {
      avcodec_free_context(&sound_);
      return;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, AudioEngine::kRate, &sound_->ch_layout,
                            sound_->sample_fmt, sound_->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler_) < 0) {
      swr_free(&resampler_);
      avcodec_free_context(&sound_);
    }
  }

  void drainVideo(const FrameSink& onFrame) {
    while (avcodec_receive_frame(video_, frame_) >= 0) {
      onFrame(convert());
      av_frame_unref(frame_);
    }
  }

  void drainSound(const SoundSink& onSound) {
    while (avcodec_receive_frame(sound_, frame_) >= 0) {
      const int room = swr_get_out_samples(resampler_, frame_->nb_samples);
      if (room > 0) {
        samples_.resize(static_cast<std::size_t>(room) * AudioEngine::kChannels);
        auto* out = reinterpret_cast<std::uint8_t*>(samples_.data());
        const int got = swr_convert(resampler_, &out, room, const_cast<const std::uint8_t**>(frame_->extended_data),
                                    frame_->nb_samples);
        if (got > 0) onSound(samples_.data(), static_cast<std::size_t>(got) * AudioEngine::kChannels);
      }
      av_frame_unref(frame_);
    }
  }

  // The decoded picture as three tightly packed 4:2:0 planes, with its time.
  Frame convert() {
    Frame f;
    const std::int64_t pts = frame_->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
      if (startPts_ == AV_NOPTS_VALUE) startPts_ = pts;
      f.ptsMs = av_rescale_q(pts - startPts_, timeBase_, AVRational{1, 1000});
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
      scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                     w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (scaler_ != nullptr) sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstPitch);
    }
    return f;
  }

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
