// Services of the desktop around the game.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace tresvin::toolkit {

struct Size {
  int width = 0;
  int height = 0;
};

// The size of the screen (the first display) in pixels.
Size screenSize();

// Opens a web address or a document with the desktop's default application (xdg-open). The address is handed
// over as one argument, never through a shell. Returns at once; false when the desktop could not be asked.
bool openDocument(std::string_view addressOrPath);

// True when another running copy of the program holds the lock `name` (one per user). The first call that
// finds no other copy takes the lock for the rest of this process; the system releases it when the process
// ends, also by a crash. Programs started from this one (a browser) do not inherit it.
bool anotherCopyRunning(std::string_view name);

// The copy that holds the lock `name` listens beside it (a socket in the same folder, this user's only) for the
// later copies that find the lock held. While a later copy's message waits for an answer, a window of this copy
// that takes the focus (the intro ends, the player clicks the game) puts the message back in front; once the
// message is answered, the later copy asks this one to come forward, which runs `comeForward` on the UI thread.
// A thread waits for all of it without using the CPU. Make it after the App; destroy it before the App.
class LaterCopies {
 public:
  LaterCopies(std::string_view name, std::function<void()> comeForward);
  ~LaterCopies();
  LaterCopies(const LaterCopies&) = delete;
  LaterCopies& operator=(const LaterCopies&) = delete;
  // False when the socket could not be made (the game runs on; later copies still see the lock).
  bool listening() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A later copy's line to the copy that holds the lock `name`.
class RunningCopy {
 public:
  explicit RunningCopy(std::string_view name);
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;
  bool connected() const;
  // From now on, `messageBehind` runs on the UI thread (needs the App) whenever the running copy has taken the
  // front from this copy's message.
  void whenMessageBehind(std::function<void()> messageBehind);
  // Stops what whenMessageBehind started; do it before the App goes.
  void stopHearing();
  // Asks the running copy to come forward; false when there is no line to it.
  bool comeForward();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The lines the copies exchange, and whether a line received is the request to come forward (pure, for tests).
inline constexpr std::string_view kComeForwardRequest = "come forward\n";
inline constexpr std::string_view kMessageBehind = "your message is behind\n";
bool isComeForwardRequest(std::string_view received);

}  // namespace tresvin::toolkit
