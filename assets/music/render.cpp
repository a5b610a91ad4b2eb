// Renders a MIDI file through FluidSynth with the General MIDI soundfont into a 16-bit stereo WAV, so that the
// music can be measured (sox) and heard without the game.
//
// usage: tresvin-render-midi IN.mid OUT.wav [GAIN]

#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "command_line.hpp"
#include "sounds/synth.hpp"

namespace {
constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

int main(int argc, char** argv) {
  const std::vector<std::string> args = tresvin::gen::operandsOrExit(
      argc, argv, "IN.mid OUT.wav [GAIN]",
      "Renders IN.mid through FluidSynth into a 16-bit stereo OUT.wav (GAIN 0.5 unless given).", 2, 3);
  const double gain = args.size() == 3 ? std::atof(args[2].c_str()) : 0.5;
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
    if (fluid_player_add(player, args[0].c_str()) == FLUID_FAILED || fluid_player_play(player) == FLUID_FAILED) {
      std::fprintf(stderr, "cannot play %s\n", args[0].c_str());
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
      std::ofstream out(args[1], std::ios::binary);
      out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
      status = out ? 0 : 1;
    }
    delete_fluid_player(player);
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return status;
}
