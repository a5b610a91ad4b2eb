#pragma once
// The game's music: six General MIDI pieces, composed by rule from a form, a chord plan per section, rhythm
// motifs and an arrangement, so that every piece is diatonic, puts chord tones on the strong beats, repeats its
// sections (the tunes stay in the ear) and ends on the tonic.

#include <cstdint>
#include <string>
#include <vector>

namespace tresvin::music {

enum class Comp { Pad, Stabs, Arpeggio, Strum };
enum class Bass { Roots, RootFifth, Walking, Bounce, Calypso };
enum class Drums { None, Soft, Pop, Swing, March, Latin };

struct Song {
  std::string file;  // name in sou/, without ".mid"
  std::string title;
  double bpm = 120;
  int tonic = 72;  // MIDI key of the tonic in the lead's octave
  bool minor = false;
  int beats = 4;  // quarter notes per bar
  bool swing = false;
  int lead = 0, comp = 0, bass = 32, pad = -1, sparkle = -1;  // General MIDI programs; -1 for none
  Comp comp_style = Comp::Pad;
  Bass bass_style = Bass::Roots;
  Drums drums = Drums::None;
  std::vector<std::vector<int>> rhythms;  // melody rhythm motifs, one bar each, in eighths (negative: rest)
  std::vector<int> section_a, section_b;   // chord per bar (scale degree 0..6), 8 bars each
  std::string form;                        // sections in order, e.g. "AABA"
  std::uint32_t seed = 1;
  double level = 1;  // loudness of the whole piece, so that all six sound about as loud
};

inline constexpr int kTicksPerQuarter = 480;

// The title music (back) and the five in-game pieces (back1 .. back5).
std::vector<Song> songs();

// The Standard MIDI File of a song.
std::vector<unsigned char> compose(const Song& song);

}  // namespace tresvin::music
