#include "media/mci.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace tresvin::media {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Words separated by blanks; a word in double quotes may hold blanks.
MciError splitWords(std::string_view text, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i == text.size()) return MciError::None;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return MciError::NoClosingQuote;
      words.emplace_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      const std::size_t start = i;
      while (i < text.size() && !isBlank(text[i])) ++i;
      words.emplace_back(text.substr(start, i - start));
    }
  }
}

bool parseVerb(std::string_view word, Verb& verb) {
  static constexpr std::pair<const char*, Verb> kVerbs[] = {
      {"open", Verb::Open},     {"close", Verb::Close}, {"play", Verb::Play}, {"pause", Verb::Pause},
      {"resume", Verb::Resume}, {"stop", Verb::Stop},   {"seek", Verb::Seek}, {"status", Verb::Status},
  };
  const std::string w = lower(word);
  for (const auto& [name, v] : kVerbs) {
    if (w == name) {
      verb = v;
      return true;
    }
  }
  return false;
}

bool parseWhole(std::string_view word, std::uint32_t& value) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// The device type an Open without TYPE gets from the file's extension.
std::string typeByExtension(std::string_view file) {
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string ext = lower(file.substr(dot + 1));
  if (ext == "wav") return "waveaudio";
  if (ext == "mid" || ext == "midi" || ext == "rmi") return "sequencer";
  return {};
}

}  // namespace

MciError parseCommand(std::string_view text, Command& out) {
  std::vector<std::string> words;
  if (const MciError e = splitWords(text, words); e != MciError::None) return e;
  if (words.empty()) return MciError::MissingCommandString;
  Command c;
  if (!parseVerb(words[0], c.verb)) return MciError::UnrecognizedCommand;
  if (words.size() < 2) return MciError::MissingDeviceName;
  c.device = words[1];
  bool hasAlias = false, hasType = false, hasTo = false, hasItem = false;
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string w = lower(words[i]);
    const bool more = i + 1 < words.size();
    if (w == "wait") {
      if (c.wait) return MciError::DuplicateFlags;
      c.wait = true;
    } else if (c.verb == Verb::Open && (w == "alias" || w == "type")) {
      bool& seen = w == "alias" ? hasAlias : hasType;
      if (seen) return MciError::DuplicateFlags;
      if (!more) return MciError::MissingStringArgument;
      seen = true;
      if (w == "alias") {
        c.alias = words[++i];
      } else {
        c.type = lower(words[++i]);
      }
    } else if (c.verb == Verb::Seek && w == "to") {
      if (hasTo) return MciError::DuplicateFlags;
      if (!more) return MciError::MissingParameter;
      hasTo = true;
      const std::string target = lower(words[++i]);
      if (target == "start") {
        c.seekTo = SeekTo::Start;
      } else if (target == "end") {
        c.seekTo = SeekTo::End;
      } else if (parseWhole(target, c.position)) {
        c.seekTo = SeekTo::Position;
      } else {
        return MciError::BadInteger;
      }
    } else if (c.verb == Verb::Status && (w == "length" || w == "position" || w == "mode")) {
      if (hasItem) return MciError::FlagsNotCompatible;
      hasItem = true;
      c.item = w == "length" ? StatusItem::Length : w == "position" ? StatusItem::Position : StatusItem::Mode;
    } else {
      return MciError::UnrecognizedKeyword;
    }
  }
  if ((c.verb == Verb::Seek && !hasTo) || (c.verb == Verb::Status && !hasItem)) return MciError::MissingParameter;
  if (c.verb == Verb::Open && c.device.empty()) return MciError::MissingDeviceName;
  out = std::move(c);
  return MciError::None;
}

CommandInterpreter::~CommandInterpreter() = default;

std::string CommandInterpreter::key(std::string_view alias) { return lower(alias); }

std::uint32_t CommandInterpreter::send(const std::string& command, char* reply, std::uint32_t replySize) {
  std::string text;
  MciError error = execute(command, text);
  if (error == MciError::None && reply != nullptr && replySize > 0) {
    if (text.size() + 1 > replySize) {
      error = MciError::ParamOverflow;
    } else {
      std::memcpy(reply, text.c_str(), text.size() + 1);
    }
  }
  return static_cast<std::uint32_t>(error);
}

MciError CommandInterpreter::execute(std::string_view command, std::string& reply) {
  reply.clear();
  Command c;
  if (const MciError e = parseCommand(command, c); e != MciError::None) return e;
  if (c.verb == Verb::Open) return open(c);
  if (c.verb == Verb::Close && key(c.device) == "all") {
    devices_.clear();
    return MciError::None;
  }
  const auto found = devices_.find(key(c.device));
  if (found == devices_.end()) return MciError::InvalidDeviceName;
  if (c.verb == Verb::Close) {
    devices_.erase(found);
    return MciError::None;
  }
  return run(found->second, c, reply);
}

MciError CommandInterpreter::open(const Command& c) {
  const std::string alias = c.alias.empty() ? c.device : c.alias;
  if (devices_.count(key(alias)) != 0) return MciError::DuplicateAlias;
  const std::string type = c.type.empty() ? typeByExtension(c.device) : c.type;
  if (type.empty()) return MciError::ExtensionNotFound;
  OpenError error = OpenError::None;
  std::unique_ptr<Sound> sound;
  if (type == "waveaudio") {
    sound = engine_.openWave(c.device, error);
  } else if (type == "sequencer") {
    sound = engine_.openMidi(c.device, error);
  } else {
    return MciError::DeviceNotInstalled;  // video and every other device type: not on this machine
  }
  switch (error) {
    case OpenError::None: break;
    case OpenError::FileNotFound: return MciError::FileNotFound;
    case OpenError::InvalidFile: return MciError::InvalidFile;
    case OpenError::Busy: return MciError::SequencerInUse;
    case OpenError::NoDevice: return MciError::Hardware;
  }
  devices_[key(alias)].sound = std::move(sound);
  return MciError::None;
}

MciError CommandInterpreter::run(Device& device, const Command& c, std::string& reply) {
  Sound& sound = *device.sound;
  using Mode = Device::Mode;
  switch (c.verb) {
    case Verb::Play:
      sound.play();
      device.mode = Mode::Playing;
      while (c.wait && sound.sounding()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      break;
    case Verb::Pause:
      sound.halt();
      device.mode = Mode::Paused;
      break;
    case Verb::Resume:
      if (device.mode == Mode::Paused) {
        sound.play();
        device.mode = Mode::Playing;
      }
      break;
    case Verb::Stop:
      sound.halt();
      device.mode = Mode::Stopped;
      break;
    case Verb::Seek: {
      std::uint32_t to = c.position;
      if (c.seekTo == SeekTo::Start) to = 0;
      if (c.seekTo == SeekTo::End) to = sound.lengthMs();
      if (to > sound.lengthMs()) return MciError::OutOfRange;
      sound.seek(to);  // seeking stops playback, as it always has
      device.mode = Mode::Stopped;
      break;
    }
    case Verb::Status:
      switch (c.item) {
        case StatusItem::Length: reply = std::to_string(sound.lengthMs()); break;
        case StatusItem::Position: reply = std::to_string(sound.positionMs()); break;
        case StatusItem::Mode:
          if (device.mode == Mode::Paused) {
            reply = "paused";
          } else {
            reply = device.mode == Mode::Playing && sound.sounding() ? "playing" : "stopped";
          }
          break;
      }
      break;
    case Verb::Open:
    case Verb::Close: break;  // handled by execute
  }
  return MciError::None;
}

std::uint32_t mciSendString(const std::string& command, char* reply, std::uint32_t replySize) {
  static CommandInterpreter interpreter(AudioEngine::shared());
  return interpreter.send(command, reply, replySize);
}

}  // namespace tresvin::media
