// Mmedia: plays one media file at a time through textual media commands ("Open ... ALIAS ... TYPE ... wait",
// "Play wav7", "Status mid30 length" ...). The game owns two: one for effects, one for music.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tresvin::media {

// The shape of the classic command-string call: the command text in, a reply buffer of replySize characters
// out (the caller fills it with NUL first), an error code back (0 for success). reply may be null when
// replySize is 0.
using CommandFunction = std::function<std::uint32_t(const std::string& command, char* reply, std::uint32_t replySize)>;

// The minute of the current local time, 0 to 59.
int currentMinute();

// The device type for a file name by the last three characters in upper case: "Waveaudio", "AviVideo",
// "Sequencer", or empty for any other ending.
std::string deviceTypeFor(std::string_view file);
// The last three characters as they are, followed by the minute in decimal ("wav7", "Mid30").
std::string aliasFor(std::string_view file, int minute);
// The file as it goes into the Open command: between double quotes when it holds a space.
std::string quotedPath(std::string_view file);
// The shortest decimal text of a single-precision value, never in exponent form (1500, 2.5).
std::string positionText(float position);
// The number at the start of a reply: leading blanks skipped, read as far as it forms a decimal number;
// 0 when the text does not start with one.
float leadingNumber(std::string_view text);

class Mmedia {
 public:
  // Sends to the game's own command interpreter.
  Mmedia();
  // Sends to the given function; minute gives the current minute (tests pin it).
  explicit Mmedia(CommandFunction send, std::function<int()> minute = currentMinute);

  void mmOpen(const std::string& file);
  void mmClose();
  void mmPause();
  void mmPlay();
  void mmStop();
  void mmSeek(float position);

  const std::string& Filename() const { return fileName; }
  void Filename(const std::string& file) { mmOpen(file); }
  bool Wait() const { return wait_; }
  void Wait(bool wait) { wait_ = wait; }
  float Length();
  float Position();
  void Position(float position) { mmSeek(position); }
  std::string Status();

 private:
  // Sends a command that expects no reply.
  void send(const std::string& command);
  // Sends a query with a 255-character reply buffer and returns the text before its first NUL.
  std::string query(const std::string& command);

  CommandFunction send_;
  std::function<int()> minute_;
  std::string alias;
  std::string fileName;
  bool wait_ = false;  // the Wait member; when set, mmPlay returns only after playback has ended
};

}  // namespace tresvin::media
