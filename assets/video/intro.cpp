// Writes the intro "tit.mpg": 6.4 seconds of animated title, 640 x 480 MPEG-1 video with an MP2 sound track in
// an MPEG program stream. The bubbles rise, a bomb drops and blows the logo into being, and the last frame
// matches the title screen that follows.
//
// usage: tresvin-gen-video OUT.mpg

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "art/characters.hpp"
#include "art/palette.hpp"
#include "art/ui.hpp"
#include "command_line.hpp"
#include "sounds/synth.hpp"

namespace {

using namespace tresvin;

constexpr int kWidth = 640, kHeight = 480, kFps = 25;
constexpr double kSeconds = 6.4;
constexpr int kFrames = static_cast<int>(kSeconds * kFps);

// ---- timing curves ----

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double ease_out_back(double u) {
  const double c = 1.9;
  u = clamp01(u) - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}
double ease_in(double u) { return clamp01(u) * clamp01(u); }

// ---- the picture ----

// When each of the title screen's cast arrives, by kind.
double arrival(int kind) {
  static constexpr double kArrive[6] = {0, 0.3, 0.55, 0.8, 1.05, 2.8};
  return kArrive[kind];
}
constexpr double kBombDrop = 1.35, kBoom = 2.3, kLogo = 2.5;

art::Canvas background() {
  art::Canvas c(kWidth, kHeight);
  art::title_stage(c.cr(), kWidth, kHeight);
  return c;
}

void draw_frame(const art::Canvas& back, art::Canvas& frame, double t) {
  cairo_t* cr = frame.cr();
  frame.paint(back, 0, 0);
  // The four bubbles float up from below and settle with a bounce, then bob.
  for (const art::TitleActor& a : art::kTitleCast) {
    if (a.kind == 5) continue;
    const double u = (t - arrival(a.kind)) / 0.8;
    if (u <= 0) continue;
    const double y =
        560 + (a.y - 560) * ease_out_back(u) + (u > 1 ? 3 * std::sin((t - arrival(a.kind) - 0.8) * 5) : 0);
    art::ground_shadow(cr, a, clamp01(u));
    art::bubble(cr, a.kind, a.x, y, a.r, t > kBoom && t < kBoom + 0.6 ? art::Mood::Pop : art::Mood::Lively);
  }
  // The bomb drops, bounces once and goes off.
  const art::TitleActor& bomb = art::kTitleCast[2];
  if (t >= kBombDrop && t < kBoom) {
    const double u = (t - kBombDrop) / 0.55;
    double y = -60 + (bomb.y + 60) * ease_in(u);
    if (u > 1) y = bomb.y - 18 * std::sin(M_PI * clamp01((t - kBombDrop - 0.55) / 0.4));
    art::bubble(cr, 5, bomb.x, y, bomb.r, art::Mood::Lively);
  }
  if (t >= kBoom && t < kBoom + 0.7) {
    const double u = (t - kBoom) / 0.7;
    cairo_push_group(cr);
    art::flash(cr, bomb.x, bomb.y, 30 + 300 * std::sqrt(u), 16);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 1 - u * u);
    cairo_set_source_rgba(cr, 1, 1, 0.92, std::max(0.0, 0.85 - u * 1.6));
    cairo_paint(cr);
  }
  const double pop = t >= arrival(5) ? ease_out_back((t - arrival(5)) / 0.35) : 0;
  if (pop > 0.02) {  // a fresh bomb pops into its place
    art::ground_shadow(cr, bomb, pop);
    art::bubble(cr, 5, bomb.x, bomb.y, bomb.r * pop, art::Mood::Calm);
  }
  // The logo bursts out letter by letter.
  if (t >= kLogo) {
    double scales[7];
    for (int i = 0; i < 7; ++i) scales[i] = std::max(0.0, ease_out_back((t - kLogo - i * 0.1) / 0.32));
    art::logo(cr, 320, art::kTitleLogoY, art::kTitleLogoSize, scales);
  }
  if (t >= 3.6) {
    cairo_push_group(cr);
    art::title_tagline(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, clamp01((t - 3.6) / 0.6));
  }
  if (t >= 4.0) {  // twinkles where the title screen has its sparkles
    for (int i = 0; i < 3; ++i) {
      const auto& p = art::kTitleSparkles[i];
      const double s = 0.6 + 0.4 * std::sin((t - 4.0) * 6 + i * 2.1);
      art::sparkle(cr, p[0], p[1], p[2] * s * clamp01((t - 4.0 - i * 0.2) / 0.3));
    }
  }
  // Fade in from black.
  if (t < 0.6) {
    cairo_set_source_rgba(cr, 0, 0, 0, 1 - t / 0.6);
    cairo_paint(cr);
  }
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("drawing a frame: ") + cairo_status_to_string(cairo_status(cr)));
}

// ---- the sound track ----

sound::Buffer sound_track() {
  using sound::render;
  using sound::Wave;
  sound::Buffer b;
  // A soft pad of C major under everything.
  for (double key : {48.0, 55.0, 64.0, 67.0})
    render(b, {.length = kSeconds, .f0 = sound::key_hz(key), .wave = Wave::Triangle, .gain = 0.08, .attack = 1.2,
               .release = 0.8, .vibrato_hz = 4, .vibrato_semitones = 0.05});
  // Each bubble arrives with a pop.
  for (const art::TitleActor& a : art::kTitleCast) {
    if (a.kind == 5) continue;
    render(b, {.start = arrival(a.kind) + 0.35, .length = 0.08, .f0 = 900.0 + 120.0 * a.kind, .f1 = 380, .gain = 0.6,
               .attack = 0.001, .decay = 35, .release = 0.01});
  }
  // The bomb whistles down, bounces with a thud, hisses, and goes off.
  render(b, {.start = kBombDrop, .length = 0.55, .f0 = 1800, .f1 = 500, .gain = 0.25, .attack = 0.05,
             .release = 0.05});
  render(b, {.start = kBombDrop + 0.55, .length = 0.2, .f0 = 120, .f1 = 60, .gain = 0.7, .attack = 0.002, .decay = 12});
  render(b, {.start = kBombDrop + 0.55, .length = kBoom - kBombDrop - 0.55, .wave = Wave::Noise, .gain = 0.12,
             .attack = 0.05, .release = 0.02, .cutoff0 = 6000, .seed = 9});
  render(b, {.start = kBoom, .length = 1.2, .f0 = 130, .f1 = 30, .gain = 0.9, .attack = 0.002, .decay = 3.5,
             .release = 0.1});
  render(b, {.start = kBoom, .length = 1.4, .wave = Wave::Noise, .gain = 1.0, .attack = 0.002, .decay = 3,
             .release = 0.2, .cutoff0 = 4000, .cutoff1 = 150, .seed = 13});
  // The letters pop in on a rising scale, then a bright chord rings out.
  const double scale[7] = {72, 74, 76, 77, 79, 81, 83};
  for (int i = 0; i < 7; ++i)
    render(b, {.start = kLogo + i * 0.1, .length = 0.25, .f0 = sound::key_hz(scale[i]), .gain = 0.3, .attack = 0.002,
               .decay = 9, .fm_ratio = 3.5, .fm_index = 1.2});
  for (double key : {72.0, 76.0, 79.0, 84.0, 88.0})
    render(b, {.start = 3.5, .length = kSeconds - 3.5, .f0 = sound::key_hz(key), .gain = 0.18, .attack = 0.005,
               .decay = 1.1, .release = 0.4, .fm_ratio = 3.5, .fm_index = 1.3});
  b.resize(static_cast<std::size_t>(kSeconds * sound::kRate), 0.0f);
  sound::fade_out(b, 0.4);
  sound::normalise(b, 0.25, 0.8);
  return b;
}

// ---- encoding ----

void check(int code, const char* what) {
  if (code < 0) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    throw std::runtime_error(std::string(what) + ": " + buf);
  }
}

struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
struct ScalerFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  AVPacket* packet = av_packet_alloc();

  ~Output() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    av_packet_free(&packet);
  }

  // Sends one frame (or nullptr to flush) and writes every packet the encoder gives back.
  void encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    check(avcodec_send_frame(codec, frame), "encode");
    for (;;) {
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
      check(got, "encode");
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      check(av_interleaved_write_frame(format, packet), "write");
    }
  }
};

void write_video(const char* path) {
  Output out;
  check(avformat_alloc_output_context2(&out.format, nullptr, "mpeg", path), "container");
  out.format->flags |= AVFMT_FLAG_BITEXACT;

  const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!vcodec || !acodec) throw std::runtime_error("no MPEG-1 or MP2 encoder");
  out.video_stream = avformat_new_stream(out.format, nullptr);
  out.audio_stream = avformat_new_stream(out.format, nullptr);
  out.video = avcodec_alloc_context3(vcodec);
  out.audio = avcodec_alloc_context3(acodec);

  AVCodecContext* v = out.video;
  v->width = kWidth;
  v->height = kHeight;
  v->time_base = {1, kFps};
  v->framerate = {kFps, 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->bit_rate = 3'500'000;
  v->rc_max_rate = 5'000'000;
  v->rc_buffer_size = 1'800'000;
  v->gop_size = 12;
  v->max_b_frames = 2;
  v->thread_count = 1;  // one thread keeps the output the same on every build
  v->flags |= AV_CODEC_FLAG_BITEXACT;
  if (out.format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(v, vcodec, nullptr), "open video encoder");
  check(avcodec_parameters_from_context(out.video_stream->codecpar, v), "video parameters");
  out.video_stream->time_base = v->time_base;

  AVCodecContext* a = out.audio;
  a->sample_fmt = AV_SAMPLE_FMT_S16;
  a->sample_rate = sound::kRate;
  av_channel_layout_default(&a->ch_layout, 2);
  a->bit_rate = 192'000;
  a->time_base = {1, sound::kRate};
  a->thread_count = 1;
  a->flags |= AV_CODEC_FLAG_BITEXACT;
  check(avcodec_open2(a, acodec, nullptr), "open audio encoder");
  check(avcodec_parameters_from_context(out.audio_stream->codecpar, a), "audio parameters");
  out.audio_stream->time_base = a->time_base;

  check(avio_open(&out.format->pb, path, AVIO_FLAG_WRITE), "open output");
  check(avformat_write_header(out.format, nullptr), "header");

  // Pictures.
  FramePtr picture(av_frame_alloc());
  AVFrame* frame = picture.get();
  frame->format = v->pix_fmt;
  frame->width = kWidth;
  frame->height = kHeight;
  check(av_frame_get_buffer(frame, 0), "frame");
  std::unique_ptr<SwsContext, ScalerFree> scaler(
      sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR0, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                     SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr));
  if (!scaler) throw std::runtime_error("no colour converter");
  const art::Canvas back = background();
  art::Canvas canvas(kWidth, kHeight);

  // Sound.
  const std::vector<std::int16_t> pcm = sound::pcm16(sound_track());
  FramePtr sound_frame(av_frame_alloc());
  AVFrame* chunk = sound_frame.get();
  chunk->format = a->sample_fmt;
  chunk->sample_rate = a->sample_rate;
  chunk->nb_samples = a->frame_size;
  check(av_channel_layout_copy(&chunk->ch_layout, &a->ch_layout), "layout");
  check(av_frame_get_buffer(chunk, 0), "audio frame");
  std::size_t next_sample = 0;

  for (int i = 0; i < kFrames; ++i) {
    draw_frame(back, canvas, static_cast<double>(i) / kFps);
    cairo_surface_flush(canvas.surface());
    const uint8_t* src[1] = {cairo_image_surface_get_data(canvas.surface())};
    const int stride[1] = {cairo_image_surface_get_stride(canvas.surface())};
    check(av_frame_make_writable(frame), "frame");
    sws_scale(scaler.get(), src, stride, 0, kHeight, frame->data, frame->linesize);
    frame->pts = i;
    out.encode(v, out.video_stream, frame);
    // Keep the sound a little ahead of the pictures so that the two interleave evenly.
    while (next_sample < pcm.size() &&
           static_cast<double>(next_sample) / sound::kRate <= static_cast<double>(i + 1) / kFps) {
      check(av_frame_make_writable(chunk), "audio frame");
      auto* samples = reinterpret_cast<std::int16_t*>(chunk->data[0]);
      for (int s = 0; s < chunk->nb_samples; ++s) {
        const std::int16_t value = next_sample + static_cast<std::size_t>(s) < pcm.size() ? pcm[next_sample + static_cast<std::size_t>(s)] : 0;
        samples[2 * s] = value;
        samples[2 * s + 1] = value;
      }
      chunk->pts = static_cast<std::int64_t>(next_sample);
      out.encode(a, out.audio_stream, chunk);
      next_sample += static_cast<std::size_t>(chunk->nb_samples);
    }
  }
  out.encode(v, out.video_stream, nullptr);
  out.encode(a, out.audio_stream, nullptr);
  check(av_write_trailer(out.format), "trailer");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = tresvin::gen::operandsOrExit(
      argc, argv, "OUT.mpg",
      "Animates and encodes the intro video into OUT.mpg.", 1, 1);
  av_log_set_level(AV_LOG_ERROR);
  try {
    write_video(args[0].c_str());
    art::release_fonts();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tresvin-gen-video: %s\n", e.what());
    return 1;
  }
}
