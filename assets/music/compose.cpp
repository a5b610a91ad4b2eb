#include "music/compose.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "music/smf.hpp"

namespace tresvin::music {

namespace {

constexpr int kEighth = kTicksPerQuarter / 2;
constexpr int kLead = 0, kComp = 1, kBass = 2, kPad = 3, kSparkle = 4, kDrums = 9;

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

// GM percussion keys.
enum Drum {
  kKick = 36, kSideStick = 37, kSnare = 38, kClosedHat = 42, kPedalHat = 44, kOpenHat = 46, kLowTom = 45,
  kMidTom = 47, kHighTom = 50, kCrash = 49, kRide = 51, kShaker = 70, kClaves = 75, kMuteConga = 62,
  kOpenConga = 63, kLowConga = 64,
};

struct Rng {
  std::uint32_t s;
  std::uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  double unit() { return next() / 16777216.0; }
};

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

class Composer {
 public:
  explicit Composer(const Song& s)
      : song_(s), rng_{s.seed}, bar_(s.beats * kTicksPerQuarter), eighths_(s.beats * 2),
        main_("music"), lead_("lead"), comp_("chords"), bass_("bass"), pad_("pad"), sparkle_("sparkle"),
        drums_("drums") {}

  std::vector<unsigned char> build();

 private:
  // Pitch of scale step `step` (0 = tonic) relative to `base`; in minor the leading tone is raised over V.
  int pitch(int step, int chord, int base) const {
    const auto& scale = song_.minor ? kMinor : kMajor;
    const int degree = ((step % 7) + 7) % 7;
    int p = base + scale[static_cast<std::size_t>(degree)] + 12 * floor_div(step, 7);
    if (song_.minor && chord == 4 && degree == 6) ++p;
    return p;
  }
  std::vector<int> chord_steps(int chord) const {
    std::vector<int> steps = {chord, chord + 2, chord + 4};
    if (song_.swing) steps.push_back(chord + 6);  // the jazz piece colours its chords with sevenths
    return steps;
  }
  // The tonic's key in the octave from `lowest` up.
  int key_in(int lowest) const { return lowest + (((song_.tonic - lowest) % 12) + 12) % 12; }
  std::uint32_t swung(std::uint32_t t) const {
    return song_.swing && t % kTicksPerQuarter == kEighth ? t + kEighth / 3 : t;
  }
  int vel(int base) { return std::clamp(base + rng_.below(9) - 4, 1, 127); }
  void note(Track& track, std::uint32_t start, std::uint32_t length, int channel, int key, int velocity) {
    const std::uint32_t a = swung(start), b = std::max(a + 30, swung(start + length));
    track.note(a, b - a, channel, key, velocity);
  }

  std::vector<std::vector<int>> melody_section(const std::vector<int>& chords, char letter);
  void play_melody(std::uint32_t start, const std::vector<int>& chords, const std::vector<std::vector<int>>& steps,
                   const std::vector<std::vector<int>>& rhythms, bool doubled);
  void accompany(std::uint32_t start, int chord, int next_chord, bool section_start, bool section_end);
  void drum_bar(std::uint32_t start, bool section_start, bool fill);
  std::vector<int> voicing(int chord);

  const Song& song_;
  Rng rng_;
  int bar_, eighths_;
  Track main_, lead_, comp_, bass_, pad_, sparkle_, drums_;
  std::vector<int> last_voicing_;
  std::vector<std::vector<int>> section_rhythms_[2];
};

// Chord tones placed close to the previous chord's, so the harmony moves smoothly.
std::vector<int> Composer::voicing(int chord) {
  const int base = key_in(55);  // around middle C
  std::vector<int> pcs;
  for (int step : chord_steps(chord)) pcs.push_back(pitch(step, chord, base));
  std::vector<int> best;
  double best_cost = std::numeric_limits<double>::max();
  for (int low = base - 5; low <= base + 7; ++low) {
    for (std::size_t r = 0; r < pcs.size(); ++r) {
      std::vector<int> v;
      int prev = low - 1;
      for (std::size_t i = 0; i < pcs.size(); ++i) {
        int p = pcs[(r + i) % pcs.size()];
        while (p <= prev) p += 12;
        while (p - 12 > prev) p -= 12;
        v.push_back(p);
        prev = p;
      }
      if (v.front() != low) continue;  // each inversion once, at each starting key
      double cost = 0;
      if (last_voicing_.size() == v.size()) {
        for (std::size_t i = 0; i < v.size(); ++i) cost += std::abs(v[i] - last_voicing_[i]);
      } else {
        cost = std::abs(v.front() - base);
      }
      cost += std::abs((v.front() + v.back()) / 2.0 - (base + 4)) * 0.3;  // stay in the middle register
      if (cost < best_cost) best_cost = cost, best = v;
    }
  }
  last_voicing_ = best;
  return best;
}

// One section's melody: scale steps per note, bar by bar. Chord tones on the strong beats follow the
// phrase's contour (a skeleton); the notes between walk by step from one skeleton note to the next.
std::vector<std::vector<int>> Composer::melody_section(const std::vector<int>& chords, char letter) {
  Rng rng{song_.seed * 31u + static_cast<std::uint32_t>(letter)};
  const auto& motifs = song_.rhythms;
  const int count = static_cast<int>(motifs.size());
  const int a = rng.below(count);
  const int b = (a + 1 + rng.below(count - 1)) % count;
  int c = rng.below(count);
  if (c == a) c = (c + count - 1) % count;
  const std::vector<int> half_cadence = song_.beats == 3 ? std::vector<int>{4, -2} : std::vector<int>{4, 2, -2};
  const std::vector<int> full_cadence = song_.beats == 3 ? std::vector<int>{6} : std::vector<int>{6, -2};
  const std::vector<std::vector<int>> rhythm = {motifs[a], motifs[b], motifs[a], half_cadence,
                                                motifs[a], motifs[b], motifs[c], full_cadence};
  section_rhythms_[letter == 'A' ? 0 : 1] = rhythm;

  struct Slot {
    int bar, pos, dur;
    bool strong;
    int step = 0;
  };
  std::vector<Slot> slots;
  for (int bar = 0; bar < 8; ++bar) {
    int pos = 0;
    bool first = true;
    for (int d : rhythm[static_cast<std::size_t>(bar)]) {
      if (d > 0) {
        slots.push_back({bar, pos, d, first || pos % 4 == 0 || d >= 3});
        first = false;
      }
      pos += std::abs(d);
    }
  }
  // The phrase's contour, bar by bar: the main tune arches up and comes home; the bridge sits higher and ends
  // open, on the dominant, to lead back.
  static constexpr int kContourA[8] = {3, 5, 7, 5, 4, 6, 5, 0};
  static constexpr int kContourB[8] = {6, 8, 9, 7, 6, 8, 7, 4};
  const int* contour = letter == 'A' ? kContourA : kContourB;
  const bool ends_home = chords[7] == 0;

  int prev = contour[0];
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    if (!s.strong) continue;
    const int chord = chords[static_cast<std::size_t>(s.bar)];
    const bool last = i + 1 == slots.size();
    if (s.bar >= 4 && s.bar <= 5 && chords[static_cast<std::size_t>(s.bar)] == chords[static_cast<std::size_t>(s.bar - 4)]) {
      // The opening motif returns: copy the skeleton note at the same place four bars earlier.
      for (const Slot& o : slots)
        if (o.bar == s.bar - 4 && o.pos == s.pos && o.strong) s.step = o.step;
      if (s.step != 0 || contour[s.bar] == 0) {
        prev = s.step;
        continue;
      }
    }
    double best = 1e9;
    int chosen = prev;
    for (int t : chord_steps(chord)) {
      for (int o = -14; o <= 14; o += 7) {
        const int cand = t + o;
        if (cand < -3 || cand > 10) continue;
        if (last && ends_home && cand % 7 != 0) continue;  // the last note is the tonic
        double score = std::abs(cand - contour[s.bar]) + 0.6 * std::abs(cand - prev) + rng.unit() * 1.5;
        if (cand == prev) score += 4;
        if (std::abs(cand - prev) > 5) score += 4;
        if (score < best) best = score, chosen = cand;
      }
    }
    s.step = chosen;
    prev = chosen;
  }
  // Fill the weak notes: a stepwise walk towards the next skeleton note, or a neighbour note around it.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].strong) continue;
    const int from = slots[i - 1].step;
    std::size_t j = i;
    while (j < slots.size() && !slots[j].strong) ++j;
    const int to = j < slots.size() ? slots[j].step : from;
    const int gap = static_cast<int>(j - i);  // weak notes in this run
    const int distance = to - from;
    const int dir = distance > 0 ? 1 : distance < 0 ? -1 : 0;
    const int neighbour = dir != 0 ? -dir : (rng.below(2) ? 1 : -1);
    const int need = std::max(0, std::abs(distance) - 1);  // notes strictly between, walking by step
    std::vector<int> walk;
    if (gap >= need) {
      // Spare notes first turn around a neighbour of the start, then the line walks to the target.
      for (int e = 0; e < gap - need; ++e) walk.push_back(e % 2 == 0 ? from + neighbour : from);
      for (int m = 1; m <= need; ++m) walk.push_back(from + dir * m);
    } else {
      for (int k = 1; k <= gap; ++k)
        walk.push_back(from + static_cast<int>(std::lround(static_cast<double>(distance) * k / (gap + 1))));
    }
    for (int k = 0; k < gap; ++k) slots[i + static_cast<std::size_t>(k)].step = std::clamp(walk[static_cast<std::size_t>(k)], -3, 10);
    i = j - 1;
  }
  std::vector<std::vector<int>> steps(8);
  for (const Slot& s : slots) steps[static_cast<std::size_t>(s.bar)].push_back(s.step);
  return steps;
}

void Composer::play_melody(std::uint32_t start, const std::vector<int>& chords, const std::vector<std::vector<int>>& steps,
                           const std::vector<std::vector<int>>& rhythms, bool doubled) {
  for (std::size_t bar = 0; bar < 8; ++bar) {
    int pos = 0;
    std::size_t n = 0;
    for (int d : rhythms[bar]) {
      if (d < 0) {
        pos -= d;
        continue;
      }
      const int key = pitch(steps[bar][n++], chords[bar], song_.tonic);
      const std::uint32_t at = start + static_cast<std::uint32_t>(bar) * bar_ + static_cast<std::uint32_t>(pos * kEighth);
      const std::uint32_t len = static_cast<std::uint32_t>(d * kEighth - 24);
      const int accent = pos == 0 ? 8 : pos % 4 == 0 ? 4 : 0;
      note(lead_, at, len, kLead, key, vel(88 + accent));
      if (doubled && song_.sparkle >= 0) note(sparkle_, at, len, kSparkle, key + 12, vel(56 + accent));
      pos += d;
    }
  }
}

void Composer::accompany(std::uint32_t start, int chord, int next_chord, bool section_start, bool section_end) {
  const std::vector<int> v = voicing(chord);
  const auto beat = static_cast<std::uint32_t>(kTicksPerQuarter);
  switch (song_.comp_style) {
    case Comp::Pad:
      for (int k : v) note(comp_, start, static_cast<std::uint32_t>(bar_ - 20), kComp, k, vel(58));
      break;
    case Comp::Stabs:
      for (int b = 1; b < song_.beats; b += (song_.beats == 4 ? 2 : 1))
        for (int k : v) note(comp_, start + static_cast<std::uint32_t>(b) * beat, 200, kComp, k, vel(64));
      if (song_.swing)  // a push into the next bar
        for (int k : v) note(comp_, start + 3 * beat + kEighth, 160, kComp, k, vel(54));
      break;
    case Comp::Arpeggio: {
      std::vector<int> up = v;
      up.push_back(v.front() + 12);
      const int n = static_cast<int>(up.size());
      for (int e = 0; e < eighths_; ++e) {
        const int cycle = 2 * n - 2;
        const int i = e % cycle < n ? e % cycle : cycle - e % cycle;
        note(comp_, start + static_cast<std::uint32_t>(e * kEighth), kEighth * 2, kComp, up[static_cast<std::size_t>(i)],
             vel(e % 2 ? 50 : 60));
      }
      break;
    }
    case Comp::Strum: {
      static constexpr int kStrokes[] = {0, 3, 4, 6};
      for (int e : kStrokes) {
        const bool down = e % 2 == 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
          const std::size_t string = down ? i : v.size() - 1 - i;
          note(comp_, start + static_cast<std::uint32_t>(e * kEighth) + static_cast<std::uint32_t>(i * 14),
               kEighth * 2 - 20, kComp, v[string], vel(down ? 62 : 50));
        }
      }
      break;
    }
  }
  if (song_.pad >= 0)
    for (int k : v) note(pad_, start, static_cast<std::uint32_t>(bar_ - 10), kPad, k, vel(44));

  // Bass, in the octave above the lowest E of a bass guitar.
  const int base = key_in(36);
  const int root = pitch(chord, chord, base), fifth = pitch(chord + 4, chord, base), third = pitch(chord + 2, chord, base);
  int next_root = pitch(next_chord, next_chord, base);
  if (next_root - root > 6) next_root -= 12;
  if (root - next_root > 6) next_root += 12;
  switch (song_.bass_style) {
    case Bass::Roots:
      note(bass_, start, static_cast<std::uint32_t>(bar_ - 40), kBass, root, vel(80));
      break;
    case Bass::RootFifth:
      note(bass_, start, 2 * beat - 40, kBass, root, vel(84));
      if (song_.beats == 4) note(bass_, start + 2 * beat, 2 * beat - 40, kBass, fifth, vel(74));
      else note(bass_, start + 2 * beat, beat - 40, kBass, fifth, vel(70));
      break;
    case Bass::Walking: {
      const int approach = next_root + (rng_.below(2) ? 1 : -1);
      const int walk[4] = {root, rng_.below(2) ? third : fifth, rng_.below(2) ? fifth : root + 12, approach};
      for (int b = 0; b < 4; ++b)
        note(bass_, start + static_cast<std::uint32_t>(b) * beat, beat - 30, kBass, walk[b], vel(b == 0 ? 86 : 76));
      break;
    }
    case Bass::Bounce: {
      static constexpr int kPos[] = {0, 3, 4, 6, 7};
      const int keys[] = {root, root, fifth, root + 12, fifth};
      for (int i = 0; i < 5; ++i)
        note(bass_, start + static_cast<std::uint32_t>(kPos[i] * kEighth), kEighth - 30, kBass, keys[i],
             vel(i == 0 ? 88 : 72));
      break;
    }
    case Bass::Calypso: {
      note(bass_, start, 3 * kEighth - 30, kBass, root, vel(86));
      note(bass_, start + 3 * kEighth, kEighth - 20, kBass, fifth, vel(70));
      note(bass_, start + 4 * kEighth, 2 * kEighth - 30, kBass, root, vel(80));
      note(bass_, start + 6 * kEighth, 2 * kEighth - 30, kBass, fifth, vel(72));
      break;
    }
  }
  drum_bar(start, section_start, section_end);
}

void Composer::drum_bar(std::uint32_t start, bool section_start, bool fill) {
  auto hit = [&](int e, int key, int velocity) {  // e in eighths; odd sixteenths via e * 2 + 1 below
    note(drums_, start + static_cast<std::uint32_t>(e * kEighth), 60, kDrums, key, vel(velocity));
  };
  auto hit16 = [&](int s, int key, int velocity) {
    drums_.note(start + static_cast<std::uint32_t>(s * kEighth / 2), 60, kDrums, key, vel(velocity));
  };
  const int n = eighths_;
  switch (song_.drums) {
    case Drums::None:
      return;
    case Drums::Soft:
      for (int e = 0; e < n; ++e) hit(e, kShaker, e % 2 ? 34 : 46);
      hit(0, kKick, 56);
      break;
    case Drums::Pop:
      for (int e = 0; e < n; ++e) hit(e, e == n - 1 && fill ? kOpenHat : kClosedHat, e % 2 ? 48 : 66);
      hit(0, kKick, 92);
      hit(4, kKick, 84);
      if (rng_.below(3) == 0) hit(5, kKick, 70);
      hit(2, kSnare, 86);
      if (!fill) hit(6, kSnare, 86);
      break;
    case Drums::Swing:
      for (int e : {0, 2, 3, 4, 6, 7}) hit(e, kRide, e % 2 ? 52 : 70);
      hit(2, kPedalHat, 56);
      hit(6, kPedalHat, 56);
      hit(0, kKick, 54);
      if (!fill) hit(6, kSideStick, 50);
      break;
    case Drums::March:
      for (int e = 0; e < n; ++e) hit(e, kClosedHat, e % 2 ? 40 : 54);
      hit(0, kKick, 90);
      hit(4, kKick, 84);
      hit(2, kSnare, 80);
      if (!fill) {
        hit(6, kSnare, 80);
        hit16(13, kSnare, 46);
        hit16(15, kSnare, 52);
      }
      break;
    case Drums::Latin: {
      static constexpr int kClave[2][3] = {{0, 3, 6}, {2, 4, -1}};
      const int half = (static_cast<int>(start / static_cast<std::uint32_t>(bar_))) % 2;
      for (int e : kClave[half])
        if (e >= 0) hit(e, kClaves, 62);
      for (int e = 0; e < n; ++e) hit(e, kShaker, e % 2 ? 36 : 48);
      hit(1, kMuteConga, 54);
      hit(3, kOpenConga, 70);
      hit(5, kMuteConga, 54);
      if (!fill) hit(7, kOpenConga, 70);
      hit(6, kLowConga, 72);
      hit(0, kKick, 70);
      hit(4, kKick, 62);
      break;
    }
  }
  if (fill) {  // a short run into the next section
    if (song_.drums == Drums::Latin) {
      for (int s = 12; s < 16; ++s) hit16(s, s % 2 ? kLowConga : kOpenConga, 60 + s * 2);
    } else if (song_.drums == Drums::Soft) {
      hit(n - 1, kShaker, 60);
    } else if (song_.beats == 4) {
      for (int s = 12; s < 16; ++s) hit16(s, song_.drums == Drums::March ? (s < 14 ? kHighTom : kMidTom) : kSnare, 56 + s * 3);
    }
  }
  if (section_start && song_.drums != Drums::Soft) hit(0, song_.drums == Drums::Swing ? kRide : kCrash, 84);
}

std::vector<unsigned char> Composer::build() {
  main_.tempo(0, song_.bpm);
  main_.time_signature(0, song_.beats, 2);
  struct Channel {
    Track* track;
    int channel, program, volume, pan, reverb;
  };
  const Channel channels[] = {{&lead_, kLead, song_.lead, 100, 70, 48},  {&comp_, kComp, song_.comp, 78, 46, 56},
                              {&bass_, kBass, song_.bass, 96, 64, 24},   {&pad_, kPad, song_.pad, 62, 80, 70},
                              {&sparkle_, kSparkle, song_.sparkle, 58, 88, 64}};
  for (const Channel& c : channels) {
    if (c.program < 0) continue;
    c.track->program(0, c.channel, c.program);
    // Channel volume acts roughly as the square of the amplitude.
    c.track->control(0, c.channel, 7, static_cast<int>(std::lround(c.volume * std::sqrt(song_.level))));
    c.track->control(0, c.channel, 10, c.pan);
    c.track->control(0, c.channel, 91, c.reverb);
  }
  if (song_.drums != Drums::None) {
    drums_.control(0, kDrums, 7, static_cast<int>(std::lround(88 * std::sqrt(song_.level))));
    drums_.control(0, kDrums, 91, 40);
  }

  // Intro: two bars of the accompaniment on I and V.
  std::uint32_t at = 0;
  accompany(at, 0, 4, false, false);
  at += static_cast<std::uint32_t>(bar_);
  accompany(at, 4, 0, false, true);
  at += static_cast<std::uint32_t>(bar_);

  const auto melody_a = melody_section(song_.section_a, 'A');
  const auto melody_b = melody_section(song_.section_b, 'B');
  int seen[2] = {0, 0};
  for (char letter : song_.form) {
    const int which = letter == 'A' ? 0 : 1;
    const auto& chords = which == 0 ? song_.section_a : song_.section_b;
    play_melody(at, chords, which == 0 ? melody_a : melody_b, section_rhythms_[which], seen[which] % 2 == 1);
    ++seen[which];
    for (std::size_t bar = 0; bar < 8; ++bar) {
      const int next = bar + 1 < 8 ? chords[bar + 1] : 0;
      accompany(at, chords[bar], next, bar == 0, bar == 7);
      at += static_cast<std::uint32_t>(bar_);
    }
  }

  // Ending: the tonic chord rung out over a bar and a half, a last crash, then silence.
  const std::uint32_t ring = static_cast<std::uint32_t>(bar_ + bar_ / 2);
  for (int k : voicing(0)) note(comp_, at, ring, kComp, k, vel(66));
  if (song_.pad >= 0)
    for (int k : voicing(0)) note(pad_, at, ring, kPad, k, vel(48));
  note(lead_, at, ring, kLead, song_.tonic, vel(84));
  note(bass_, at, ring, kBass, key_in(36), vel(86));
  if (song_.drums != Drums::None && song_.drums != Drums::Soft) {
    note(drums_, at, 200, kDrums, kCrash, vel(88));
    note(drums_, at, 200, kDrums, kKick, vel(90));
  }
  const std::uint32_t end = at + ring + kTicksPerQuarter;
  std::vector<Track> tracks = {main_, lead_, comp_, bass_};
  if (song_.pad >= 0) tracks.push_back(pad_);
  if (song_.sparkle >= 0) tracks.push_back(sparkle_);
  if (song_.drums != Drums::None) tracks.push_back(drums_);
  return smf(tracks, kTicksPerQuarter, end);
}

}  // namespace

std::vector<Song> songs() {
  std::vector<Song> out;
  // Title: a sunny, mid-tempo marimba tune.
  out.push_back({.file = "back", .title = "Sunny Side Up", .bpm = 108, .tonic = 72, .lead = 12, .comp = 4,
                 .bass = 32, .pad = 48, .sparkle = 9, .comp_style = Comp::Stabs, .bass_style = Bass::RootFifth,
                 .drums = Drums::Pop,
                 .rhythms = {{2, 2, 2, 2}, {2, 1, 1, 4}, {3, 1, 2, 2}, {4, 2, 2}},
                 .section_a = {0, 5, 3, 4, 0, 5, 4, 0}, .section_b = {3, 4, 2, 5, 3, 4, 1, 4}, .form = "AABA",
                 .seed = 11, .level = 1.3});
  // In game 1: bouncy and bright.
  out.push_back({.file = "back1", .title = "Bubble Hop", .bpm = 132, .tonic = 65, .lead = 73, .comp = 5,
                 .bass = 33, .sparkle = 11, .comp_style = Comp::Stabs, .bass_style = Bass::Bounce,
                 .drums = Drums::Pop,
                 .rhythms = {{1, 1, 2, 1, 1, 2}, {2, 1, 1, 2, 2}, {1, 1, 1, 1, 4}, {2, 2, 1, 1, 2}},
                 .section_a = {0, 3, 0, 4, 0, 3, 4, 0}, .section_b = {5, 3, 0, 4, 5, 3, 1, 4}, .form = "AABBA",
                 .seed = 23, .level = 0.92});
  // In game 2: a calm music-box waltz over harp.
  out.push_back({.file = "back2", .title = "Moonlit Pond", .bpm = 84, .tonic = 74, .beats = 3, .lead = 10,
                 .comp = 46, .bass = 32, .pad = 89, .comp_style = Comp::Arpeggio, .bass_style = Bass::Roots,
                 .drums = Drums::None, .rhythms = {{2, 2, 2}, {4, 2}, {3, 1, 2}, {2, 1, 1, 2}},
                 .section_a = {0, 2, 5, 3, 0, 2, 4, 0}, .section_b = {3, 0, 3, 4, 5, 2, 1, 4}, .form = "ABAB",
                 .seed = 37, .level = 1.5});
  // In game 3: a swinging clarinet over a walking bass.
  out.push_back({.file = "back3", .title = "Cool Shades Swing", .bpm = 126, .tonic = 70, .swing = true,
                 .lead = 71, .comp = 0, .bass = 32, .comp_style = Comp::Stabs, .bass_style = Bass::Walking,
                 .drums = Drums::Swing,
                 .rhythms = {{2, 1, 1, 2, 2}, {3, 1, 2, 2}, {1, 1, 2, 4}, {2, 2, 1, 1, 2}},
                 .section_a = {0, 5, 1, 4, 0, 5, 4, 0}, .section_b = {3, 3, 0, 0, 1, 1, 4, 4}, .form = "AABA",
                 .seed = 41, .level = 1.1});
  // In game 4: an adventurous minor march with horns and pizzicato strings.
  out.push_back({.file = "back4", .title = "Fuse Trail", .bpm = 138, .tonic = 57, .minor = true, .lead = 60,
                 .comp = 45, .bass = 32, .pad = 48, .comp_style = Comp::Arpeggio, .bass_style = Bass::RootFifth,
                 .drums = Drums::March,
                 .rhythms = {{2, 1, 1, 2, 1, 1}, {3, 3, 2}, {2, 2, 4}, {1, 1, 2, 2, 2}},
                 .section_a = {0, 5, 6, 4, 0, 5, 4, 0}, .section_b = {3, 6, 2, 5, 3, 6, 4, 4}, .form = "AABAB",
                 .seed = 53, .level = 0.68});
  // In game 5: a playful calypso on steel drums.
  out.push_back({.file = "back5", .title = "Island Bounce", .bpm = 116, .tonic = 67, .lead = 114, .comp = 24,
                 .bass = 32, .sparkle = 12, .comp_style = Comp::Strum, .bass_style = Bass::Calypso,
                 .drums = Drums::Latin,
                 .rhythms = {{3, 3, 2}, {1, 2, 1, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 3, 1}},
                 .section_a = {0, 3, 4, 0, 0, 3, 4, 0}, .section_b = {3, 4, 2, 5, 1, 4, 0, 0}, .form = "ABABA",
                 .seed = 67, .level = 1.48});
  return out;
}

std::vector<unsigned char> compose(const Song& song) { return Composer(song).build(); }

}  // namespace tresvin::music
