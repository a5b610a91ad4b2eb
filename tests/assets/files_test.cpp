// The files placed beside the executable: the sound effects, the music, the intro video and the help.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "music/smf.hpp"
#include "wav_reader.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path kRun = TRESVIN_RUN_DIR;

std::vector<unsigned char> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  return out;
}

struct Level {
  double peak = 0, loudest = 0;  // full scale 1.0; loudest: the largest RMS over 50 ms windows
};

Level level(const tresvin::test::Wav& w) {
  Level l;
  const std::size_t window = static_cast<std::size_t>(w.rate / 20) * static_cast<std::size_t>(w.channels);
  double sum = 0;
  for (std::size_t i = 0; i < w.samples.size(); ++i) {
    const double s = w.samples[i] / 32768.0;
    l.peak = std::max(l.peak, std::fabs(s));
    sum += s * s;
    if (i >= window) sum -= std::pow(w.samples[i - window] / 32768.0, 2);
    if (i + 1 >= window) l.loudest = std::max(l.loudest, std::sqrt(std::max(0.0, sum) / static_cast<double>(window)));
  }
  return l;
}

// Each effect with the longest it may last: the ones played often are short.
const std::map<std::string, double> kEffects = {
    {"po", 0.1},     {"move", 0.15},  {"up", 0.6},      {"down1", 0.4},   {"down2", 0.4},   {"down3", 0.4},
    {"down4", 0.4},  {"down5", 0.8},  {"bomb", 1.3},    {"bigbomb", 2.0}, {"error1", 0.3},  {"error2", 0.3},
    {"error3", 0.3}, {"error4", 0.3}, {"yw", 2.0},      {"next", 1.0},    {"gameover", 2.5}, {"clear", 2.5},
};

TEST(Sounds, EveryEffectIsAValidUnclippedNonSilentShortWav) {
  std::vector<double> levels;
  for (const auto& [name, longest] : kEffects) {
    SCOPED_TRACE(name);
    const auto wav = tresvin::test::read_wav(slurp(kRun / "sou" / (name + ".wav")));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_GT(wav->seconds(), 0.02);
    EXPECT_LE(wav->seconds(), longest);
    const Level l = level(*wav);
    EXPECT_GT(l.peak, 0.1);
    EXPECT_LT(l.peak, 0.95);
    levels.push_back(l.loudest);
    // Ends quietly: no click when the sound stops.
    EXPECT_LT(std::abs(wav->samples.back()), 200);
  }
  // Similar loudness: the loudest effect is within a factor of two of the quietest (6 dB).
  EXPECT_LT(*std::max_element(levels.begin(), levels.end()) / *std::min_element(levels.begin(), levels.end()), 2.0);
}

double distance(const tresvin::test::Wav& a, const tresvin::test::Wav& b) {
  const std::size_t n = std::max(a.samples.size(), b.samples.size());
  double d = 0, norm = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = i < a.samples.size() ? a.samples[i] : 0, y = i < b.samples.size() ? b.samples[i] : 0;
    d += (x - y) * (x - y);
    norm += x * x + y * y;
  }
  return norm > 0 ? std::sqrt(d / norm) : 0;
}

TEST(Sounds, KindsSoundDifferentAndBombsGrowWithTheChain) {
  for (const char* family : {"down", "error"}) {
    for (int a = 1; a <= 4; ++a) {
      for (int b = a + 1; b <= 4; ++b) {
        const auto wa = tresvin::test::read_wav(slurp(kRun / "sou" / (family + std::to_string(a) + ".wav")));
        const auto wb = tresvin::test::read_wav(slurp(kRun / "sou" / (family + std::to_string(b) + ".wav")));
        ASSERT_TRUE(wa && wb);
        EXPECT_GT(distance(*wa, *wb), 0.5) << family << a << " and " << family << b;
      }
    }
  }
  double last = 0;
  for (const char* name : {"down5", "bomb", "bigbomb"}) {
    const auto w = tresvin::test::read_wav(slurp(kRun / "sou" / (std::string(name) + ".wav")));
    ASSERT_TRUE(w);
    EXPECT_GT(w->seconds(), last) << name;
    last = w->seconds();
  }
}

TEST(Music, EveryTuneIsAGeneralMidiFileOfOneToTwoMinutes) {
  for (const char* name : {"back", "back1", "back2", "back3", "back4", "back5"}) {
    SCOPED_TRACE(name);
    const auto info = tresvin::music::read_smf(slurp(kRun / "sou" / (std::string(name) + ".mid")));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, 1);
    EXPECT_GE(info->seconds, 60.0);
    EXPECT_LE(info->seconds, 120.0);
    EXPECT_FALSE(info->programs.empty());
    // The last note has rung out before the file ends, so the restart loops cleanly.
    EXPECT_LT(info->notes.back().tick, info->end_tick);
  }
}

// Rendered through FluidSynth with the General MIDI soundfont at the game's synthesiser gain (0.5): each tune is
// heard, never clips, and keeps a steady level from start to end.
class Rendered : public testing::TestWithParam<const char*> {};

TEST_P(Rendered, TuneIsAudibleUnclippedAndSteady) {
  const fs::path wav = fs::temp_directory_path() / (std::string("tresvin-render-") + GetParam() + "-" +
                                                    std::to_string(getpid()) + ".wav");
  const std::string command = std::string("'") + TRESVIN_RENDER_MIDI + "' '" +
                              (kRun / "sou" / (std::string(GetParam()) + ".mid")).string() + "' '" + wav.string() + "' 0.5";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto w = tresvin::test::read_wav(slurp(wav));
  fs::remove(wav);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->channels, 2);
  EXPECT_GE(w->seconds(), 60.0);
  const Level l = level(*w);
  EXPECT_LT(l.peak, 0.7);
  // Five-second windows, leaving out the intro and the ending: none is quiet, none stands out.
  const std::size_t window = static_cast<std::size_t>(5 * w->rate * w->channels);
  std::vector<double> rms;
  for (std::size_t start = window; start + 2 * window <= w->samples.size(); start += window) {
    double sum = 0;
    for (std::size_t i = start; i < start + window; ++i) sum += std::pow(w->samples[i] / 32768.0, 2);
    rms.push_back(std::sqrt(sum / static_cast<double>(window)));
  }
  ASSERT_FALSE(rms.empty());
  const double lo = *std::min_element(rms.begin(), rms.end()), hi = *std::max_element(rms.begin(), rms.end());
  EXPECT_GT(lo, 0.015);
  EXPECT_LT(hi / lo, 1.6);
}

INSTANTIATE_TEST_SUITE_P(Music, Rendered, testing::Values("back", "back1", "back2", "back3", "back4", "back5"),
                         [](const testing::TestParamInfo<const char*>& tune) { return std::string(tune.param); });

std::map<std::string, std::string> probe(const std::string& entries, const std::string& stream) {
  std::map<std::string, std::string> out;
  const std::string text = run("ffprobe -v error " + stream + " -show_entries " + entries +
                               " -of default=noprint_wrappers=1 '" + (kRun / "tit.mpg").string() + "'");
  std::regex line("([a-z_]+)=(.*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    out[(*it)[1]] = (*it)[2];
  return out;
}

TEST(Intro, IsA640By480Mpeg1ProgramStreamOfFiveToEightSecondsWithMp2Sound) {
  const auto format = probe("format=format_name,duration", "");
  EXPECT_EQ(format.at("format_name"), "mpeg");
  const double seconds = std::stod(format.at("duration"));
  EXPECT_GE(seconds, 5.0);
  EXPECT_LE(seconds, 8.0);
  const auto video = probe("stream=codec_name,width,height,r_frame_rate", "-select_streams v");
  EXPECT_EQ(video.at("codec_name"), "mpeg1video");
  EXPECT_EQ(video.at("width"), "640");
  EXPECT_EQ(video.at("height"), "480");
  const auto audio = probe("stream=codec_name,sample_rate", "-select_streams a");
  EXPECT_EQ(audio.at("codec_name"), "mp2");
}

const char* const kPages[] = {"index.html", "rules.html", "modes.html", "scoring.html", "controls.html", "scores.html"};

TEST(Help, TheHelpFileListsEveryPage) {
  const std::string listing = run("chmls -n list '" + (kRun / "help.chm").string() + "'");
  for (const char* page : kPages) EXPECT_NE(listing.find(std::string("/") + page), std::string::npos) << page;
  EXPECT_NE(listing.find("/images/kind1.png"), std::string::npos);
}

// The help viewer reads a page as Latin-1 unless the page says otherwise in the form it honours (the
// http-equiv one; it ignores <meta charset>): every page that holds letters beyond ASCII says UTF-8 so.
TEST(Help, PagesDeclareTheirEncodingAsTheViewerReadsIt) {
  const std::string declared = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
  for (const char* page : kPages) {
    const auto bytes = slurp(kRun / "help" / page);
    const std::string html(bytes.begin(), bytes.end());
    const bool plain = std::all_of(html.begin(), html.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::size_t head = html.find("</head>");
    ASSERT_NE(head, std::string::npos) << page;
    EXPECT_TRUE(plain || html.find(declared) < head) << page;
  }
}

TEST(Help, TheHtmlPagesAreInstalledAndEveryLinkResolves) {
  const std::regex link("(?:href|src)=\"([^\"#:]+)\"");
  for (const char* page : kPages) {
    const fs::path path = kRun / "help" / page;
    ASSERT_TRUE(fs::exists(path)) << page;
    const auto bytes = slurp(path);
    const std::string html(bytes.begin(), bytes.end());
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(fs::exists(kRun / "help" / std::string((*it)[1]))) << page << " links " << (*it)[1];
  }
}

}  // namespace
