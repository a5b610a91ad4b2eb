#include "media_testing.hpp"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

namespace tresvin::media::testing {

bool eventually(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

AudioEngine* DummyAudioTest::engine = nullptr;

void DummyAudioTest::SetUpTestSuite() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine = new AudioEngine();
}

void DummyAudioTest::TearDownTestSuite() {
  delete engine;
  engine = nullptr;
}

namespace {

void put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xff));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
void putBig(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}
void putTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() / ("tresvin-media-" + std::to_string(seed()) + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void writeToneWav(const std::string& path, int ms, double hz, double amplitude, int rate) {
  const auto frames = static_cast<std::uint32_t>(static_cast<std::int64_t>(rate) * ms / 1000);
  std::vector<unsigned char> out;
  putTag(out, "RIFF");
  put32(out, 36 + frames * 2);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(rate));
  put32(out, static_cast<std::uint32_t>(rate) * 2);
  put16(out, 2);
  put16(out, 16);
  putTag(out, "data");
  put32(out, frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0))));
  }
  writeBytes(path, out);
}

void MidiTrack::quantity(std::uint32_t value) {
  unsigned char groups[5];
  int n = 0;
  do {
    groups[n++] = static_cast<unsigned char>(value & 0x7f);
    value >>= 7;
  } while (value != 0);
  while (n > 0) {
    --n;
    bytes_.push_back(static_cast<unsigned char>(groups[n] | (n > 0 ? 0x80 : 0)));
  }
}

MidiTrack& MidiTrack::tempo(std::uint32_t delta, std::uint32_t microsPerQuarter) {
  quantity(delta);
  bytes_.insert(bytes_.end(), {0xff, 0x51, 0x03});
  putBig(bytes_, microsPerQuarter, 3);
  return *this;
}

MidiTrack& MidiTrack::program(std::uint32_t delta, int channel, int program) {
  quantity(delta);
  bytes_.insert(bytes_.end(), {static_cast<unsigned char>(0xc0 | channel), static_cast<unsigned char>(program)});
  return *this;
}

MidiTrack& MidiTrack::noteOn(std::uint32_t delta, int channel, int key, int velocity) {
  quantity(delta);
  bytes_.insert(bytes_.end(), {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(key),
                               static_cast<unsigned char>(velocity)});
  return *this;
}

MidiTrack& MidiTrack::noteOff(std::uint32_t delta, int channel, int key) {
  quantity(delta);
  bytes_.insert(bytes_.end(), {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(key), 0x40});
  return *this;
}

MidiTrack& MidiTrack::end(std::uint32_t delta) {
  quantity(delta);
  bytes_.insert(bytes_.end(), {0xff, 0x2f, 0x00});
  return *this;
}

std::vector<unsigned char> midiFile(const std::vector<MidiTrack>& tracks, int ticksPerQuarter) {
  std::vector<unsigned char> out;
  putTag(out, "MThd");
  putBig(out, 6, 4);
  putBig(out, tracks.size() == 1 ? 0 : 1, 2);
  putBig(out, static_cast<std::uint32_t>(tracks.size()), 2);
  putBig(out, static_cast<std::uint32_t>(ticksPerQuarter), 2);
  for (const MidiTrack& track : tracks) {
    putTag(out, "MTrk");
    putBig(out, static_cast<std::uint32_t>(track.bytes().size()), 4);
    out.insert(out.end(), track.bytes().begin(), track.bytes().end());
  }
  return out;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool writeGreyMpeg(const std::string& path, int frames) {
  const std::string seconds = std::to_string(frames / 25.0);
  const std::string command =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i \"color=c=black:s=64x48:r=25:d=" + seconds +
      ",format=yuv420p,geq=lum='16+20*N':cb=128:cr=128\" -f lavfi -i \"sine=frequency=440:duration=" + seconds +
      ":sample_rate=44100\" -c:v mpeg1video -q:v 2 -c:a mp2 -b:a 128k -f mpeg '" + path + "'";
  return std::system(command.c_str()) == 0;
}

std::vector<unsigned char> quarterNotes(int count, int key) {
  MidiTrack track;
  track.tempo(0, 500000).program(0, 0, 0);
  for (int i = 0; i < count; ++i) track.noteOn(0, 0, key).noteOff(480, 0, key);
  track.end();
  return midiFile({track});
}

}  // namespace tresvin::media::testing
