// The media command-string interpreter: lines of any text sent as commands over the real audio engine on SDL's
// dummy driver, with a sound and a song of the game in a folder of its own to open.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "media/audio_engine.hpp"
#include "media/mci.hpp"

using namespace tresvin::media;
using tresvin::fuzz::require;
namespace fs = std::filesystem;

namespace {
AudioEngine* engine = nullptr;
CommandInterpreter* interpreter = nullptr;

bool knownCode(std::uint32_t code) {
  switch (static_cast<MciError>(code)) {
    case MciError::None: case MciError::UnrecognizedKeyword: case MciError::UnrecognizedCommand:
    case MciError::Hardware: case MciError::InvalidDeviceName: case MciError::MissingCommandString:
    case MciError::ParamOverflow: case MciError::MissingStringArgument: case MciError::BadInteger:
    case MciError::MissingParameter: case MciError::FileNotFound: case MciError::ExtensionNotFound:
    case MciError::OutOfRange: case MciError::FlagsNotCompatible: case MciError::DuplicateAlias:
    case MciError::MissingDeviceName: case MciError::NoClosingQuote: case MciError::DuplicateFlags:
    case MciError::InvalidFile: case MciError::DeviceNotInstalled: case MciError::SequencerInUse:
      return true;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Files are opened by the names the commands give: only the two in this folder can be found.
  const fs::path dir = fs::temp_directory_path() / ("tresvin-fuzz-media-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(fs::path(TRESVIN_FUZZ_RUN_DIR) / "sou" / "po.wav", dir / "po.wav", fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(TRESVIN_FUZZ_RUN_DIR) / "sou" / "back.mid", dir / "back.mid",
                fs::copy_options::overwrite_existing);
  fs::current_path(dir);
  engine = new AudioEngine();
  interpreter = new CommandInterpreter(*engine);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tresvin::fuzz::Bytes in(data, size);
  const std::uint32_t replySize = in.byte() % 40;
  std::string_view text = in.rest();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string command(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    Command parsed;
    if (parseCommand(command, parsed) == MciError::None &&
        ((parsed.verb == Verb::Open && parsed.device.find('/') != std::string::npos) ||
         (parsed.verb == Verb::Play && parsed.wait)))
      continue;  // nothing outside the folder, and no waiting in real time for a sound to end
    char reply[48];
    std::memset(reply, 'x', sizeof reply);
    const std::uint32_t code = interpreter->send(command, replySize > 0 ? reply : nullptr, replySize);
    require(knownCode(code), "every answer is one of the known codes");
    if (code == 0 && replySize > 0)
      require(std::memchr(reply, '\0', replySize) != nullptr, "a reply given is ended inside the buffer");
    require(reply[replySize] == 'x' || replySize == 0, "nothing is written past the buffer");
  }
  std::string ignored;
  require(interpreter->execute("close all", ignored) == MciError::None, "close all always works");
  return 0;
}
