// Renders a MIDI file through FluidSynth with the General MIDI soundfont into a 16-bit stereo WAV, so that the
// music can be measured (sox) and heard without the game.
//
// usage: tresvin-render-midi IN.mid OUT.wav [GAIN]

#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "sounds/synth.hpp"

namespace {
constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s IN.mid OUT.wav [GAIN]\n", argv[0]);
    return 2;
  }
  const double gain = argc == 4 ? std::atof(argv[3]) : 0.5;
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", tresvin::sound::kRate);
  fluid_settings_setnum(settings, "synth.gain", gain);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setint(settings, "player.reset-synth", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  int status = 1;
  if (fluid_synth_sfload(synth, kSoundfont, 1) == FLUID_FAILED) {
    std::fprintf(stderr, "cannot load %s\n", kSoundfont);
  } else {
    fluid_player_t* player = new_fluid_player(synth);
    if (fluid_player_add(player, argv[1]) == FLUID_FAILED || fluid_player_play(player) == FLUID_FAILED) {
      std::fprintf(stderr, "cannot play %s\n", argv[1]);
    } else {
      // Render in blocks until the song has played to its end, then two seconds more for the last notes to ring.
      constexpr int kBlock = 1024;
      std::vector<short> left_right(2 * kBlock);
      std::vector<short> all;
      int tail = 2 * tresvin::sound::kRate / kBlock;
      while (tail > 0) {
        fluid_synth_write_s16(synth, kBlock, left_right.data(), 0, 2, left_right.data(), 1, 2);
        all.insert(all.end(), left_right.begin(), left_right.end());
        const int total = fluid_player_get_total_ticks(player);
        const bool ended = fluid_player_get_status(player) != FLUID_PLAYER_PLAYING ||
                           (total > 0 && fluid_player_get_current_tick(player) >= total);
        if (ended) --tail;
      }
      // A stereo WAV with the same header layout as our effects.
      tresvin::sound::Buffer mono(all.size() / 2);
      std::vector<unsigned char> wav = tresvin::sound::wav_bytes(mono, 2);
      for (std::size_t i = 0; i < all.size(); ++i) {
        wav[44 + 2 * i] = static_cast<unsigned char>(all[i] & 0xFF);
        wav[44 + 2 * i + 1] = static_cast<unsigned char>((all[i] >> 8) & 0xFF);
      }
      std::ofstream out(argv[2], std::ios::binary);
      out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
      status = out ? 0 : 1;
    }
    delete_fluid_player(player);
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return status;
}
