// WAV opening: any bytes written to a file and opened as a sound by the media commands on SDL's dummy
// driver, then measured, played, sought and closed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "media/audio_engine.hpp"
#include "media/mci.hpp"

using namespace tresvin::media;
using tresvin::fuzz::require;
namespace fs = std::filesystem;

namespace {
AudioEngine* engine = nullptr;
CommandInterpreter* interpreter = nullptr;
std::string file;

std::string run(const std::string& command, MciError expected = MciError::None) {
  std::string reply;
  require(interpreter->execute(command, reply) == expected, "a command on an open sound works");
  return reply;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  file = (fs::temp_directory_path() / ("tresvin-fuzz-wav-" + std::to_string(::getpid()) + ".wav")).string();
  engine = new AudioEngine();
  interpreter = new CommandInterpreter(*engine);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string reply;
  const MciError opened = interpreter->execute("Open " + file + " ALIAS w TYPE Waveaudio wait", reply);
  require(opened == MciError::None || opened == MciError::InvalidFile, "a file either opens or is refused as invalid");
  if (opened != MciError::None) return 0;
  const std::string length = run("Status w length");
  require(!length.empty() && length.find_first_not_of("0123456789") == std::string::npos, "the length is a number");
  run("Play w");
  run("Status w mode");
  run("Seek w to end");
  run("Status w position");
  run("Seek w to " + std::to_string(std::stoull(length) + 1), MciError::OutOfRange);
  run("Seek w to start");
  run("Play w");
  run("Close w");
  return 0;
}
