// Our media command-string interpreter: it reads the command strings Mmedia sends ("Open F ALIAS A TYPE
// Waveaudio wait", "Play A", "Status A position" ...), keeps the open devices by alias and answers as the
// classic interface does: lengths and positions in milliseconds, the mode words "playing", "paused" and
// "stopped", an error code and no reply when something is wrong.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "media/audio_engine.hpp"

namespace tresvin::media {

// Error codes as the classic interface numbers them.
enum class MciError : std::uint32_t {
  None = 0,
  UnrecognizedKeyword = 259,
  UnrecognizedCommand = 261,
  Hardware = 262,
  InvalidDeviceName = 263,
  MissingCommandString = 267,
  ParamOverflow = 268,
  MissingStringArgument = 269,
  BadInteger = 270,
  MissingParameter = 273,
  FileNotFound = 275,
  ExtensionNotFound = 281,
  OutOfRange = 282,
  FlagsNotCompatible = 284,
  DuplicateAlias = 289,
  MissingDeviceName = 292,
  NoClosingQuote = 294,
  DuplicateFlags = 295,
  InvalidFile = 296,
  DeviceNotInstalled = 306,
  SequencerInUse = 337,
};

enum class Verb { Open, Close, Play, Pause, Resume, Stop, Seek, Status };
enum class StatusItem { Length, Position, Mode };
enum class SeekTo { Position, Start, End };

// One command string, taken apart. Verbs and keywords are case-insensitive; device names keep their case.
struct Command {
  Verb verb = Verb::Open;
  std::string device;   // the alias, or for Open the file; "all" closes every device
  std::string alias;    // Open: ALIAS
  std::string type;     // Open: TYPE, lower-case
  bool wait = false;
  SeekTo seekTo = SeekTo::Position;
  std::uint32_t position = 0;  // Seek ... to position
  StatusItem item = StatusItem::Mode;
};

// Takes a command string apart; any error leaves out untouched.
MciError parseCommand(std::string_view text, Command& out);

// The interpreter: the open devices by alias over the audio engine.
class CommandInterpreter {
 public:
  explicit CommandInterpreter(AudioEngine& engine) : engine_(engine) {}
  ~CommandInterpreter();
  CommandInterpreter(const CommandInterpreter&) = delete;
  CommandInterpreter& operator=(const CommandInterpreter&) = delete;

  // Runs one command. The reply (for Status) goes into reply, NUL-terminated, when it fits in replySize.
  std::uint32_t send(const std::string& command, char* reply, std::uint32_t replySize);
  // The same, with the reply as text.
  MciError execute(std::string_view command, std::string& reply);

 private:
  struct Device {
    std::unique_ptr<Sound> sound;
    enum class Mode { Stopped, Playing, Paused } mode = Mode::Stopped;
  };
  MciError open(const Command& c);
  MciError run(Device& device, const Command& c, std::string& reply);
  static std::string key(std::string_view alias);

  AudioEngine& engine_;
  std::map<std::string, Device> devices_;  // by lower-case alias
};

// The game's command function: one interpreter over the shared audio engine, for the whole run.
std::uint32_t mciSendString(const std::string& command, char* reply, std::uint32_t replySize);

}  // namespace tresvin::media
