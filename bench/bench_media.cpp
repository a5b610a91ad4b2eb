// What playing costs: CPU time (all threads) and memory of the audio engine idling, playing a MIDI song
// through the command strings the game sends, and playing a video into a 640 x 480 software renderer as the
// intro does. Prints one line per measurement.
//   bench_media idle SECONDS
//   bench_media music FILE.mid SECONDS
//   bench_media video FILE.mpg
//   bench_media intro FILE.mpg     (needs a display: the intro window as the game shows it)
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "cpu_time.hpp"
#include "media/audio_engine.hpp"
#include "media/media_player.hpp"
#include "media/mmedia.hpp"
#include "media/video_player.hpp"
#include "toolkit/toolkit.hpp"

using namespace tresvin::media;
using Clock = std::chrono::steady_clock;

namespace {

// A line of /proc/self/status in kB (VmRSS: now, VmHWM: the peak).
long statusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return -1;
}

struct Sample {
  Clock::time_point wall = Clock::now();
  double cpu = cpuSeconds();
  long rssKb = statusKb("VmRSS");
};

void report(const char* what, const Sample& from, const Sample& to) {
  const double wall = std::chrono::duration<double>(to.wall - from.wall).count();
  const double cpu = to.cpu - from.cpu;
  std::printf("%-6s wall %6.2f s  cpu %6.3f s  = %5.2f%% of one core  rss %6.1f MB -> %6.1f MB (+%.1f MB)  peak %6.1f MB\n",
              what, wall, cpu, 100.0 * cpu / wall, from.rssKb / 1024.0, to.rssKb / 1024.0,
              (to.rssKb - from.rssKb) / 1024.0, statusKb("VmHWM") / 1024.0);
}

int usage() {
  std::fprintf(stderr, "usage: bench_media idle SECONDS | music FILE.mid SECONDS | video FILE.mpg | intro FILE.mpg\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  const Sample before;
  AudioEngine& engine = AudioEngine::shared();
  // The soundfont loads beside the start; let it finish so the figures below are the playing alone.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  report("engine", before, Sample());

  if (mode == "idle") {
    const Sample from;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
    report("idle", from, Sample());
    return 0;
  }

  if (mode == "music" && argc == 4) {
    const Sample from;
    Mmedia midPlayer;
    midPlayer.mmOpen(argv[2]);
    midPlayer.mmPlay();
    const Sample opened;
    const auto until = Clock::now() + std::chrono::duration<double>(std::atof(argv[3]));
    while (Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // the music watch's period
      if (midPlayer.Position() == midPlayer.Length()) midPlayer.mmPlay();
    }
    report("open", from, opened);
    report("music", opened, Sample());
    std::printf("length %.0f ms, position %.0f ms\n", midPlayer.Length(), midPlayer.Position());
    return 0;
  }

  if (mode == "video") {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) return 1;
    const Sample from;
    int drawn = 0;
    {
      VideoPlayer player(&engine);
      if (!player.open(argv[2])) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
      }
      const auto start = Clock::now();
      auto now = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(); };
      player.play(now());
      const SDL_Rect where{0, 0, 640, 480};
      // As the intro window does: a 15 ms tick, a repaint when a new frame is due.
      while (true) {
        const VideoPlayer::Tick tick = player.update(now());
        if (tick == VideoPlayer::Tick::NewFrame) {
          player.draw(renderer, where);
          SDL_RenderPresent(renderer);
          ++drawn;
        }
        if (tick == VideoPlayer::Tick::Ended) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
      }
      report("video", from, Sample());
      player.releaseTexture();
    }
    std::printf("%d frames drawn\n", drawn);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
  }
  if (mode == "intro") {
    namespace tk = tresvin::toolkit;
    tk::App app;
    tk::Window backdrop{tk::Window::Backdrop{}};
    const tk::Size screen = tk::screenSize();
    MediaPlayer player(backdrop, (screen.width - 640) / 2, (screen.height - 480) / 2, 640, 480, &engine);
    bool ended = false;
    player.onEndOfStream = [&] {
      ended = true;
      app.quit();
    };
    backdrop.setTopmost(true);
    backdrop.setVisible(true);
    app.processPending();
    const Sample from;
    player.setFileName(argv[2]);
    player.play();
    app.run();
    report("intro", from, Sample());
    std::printf("ended %s\n", ended ? "yes" : "no");
    return 0;
  }
  return usage();
}
