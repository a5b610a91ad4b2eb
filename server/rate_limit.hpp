// Submissions allowed per client address: up to `per_minute` at once, then one every 60 / per_minute seconds
// (a generic cell rate algorithm: each client keeps only the time at which its allowance is whole again).
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tresvin::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 turns the limit off.
  explicit RateLimiter(int per_minute);

  // Counts a submission from `client` when its allowance has room; false means the client must wait.
  bool allow(const std::string& client, Clock::time_point now);

  std::size_t tracked() const;

 private:
  int per_minute_;
  Clock::duration interval_{};
  Clock::duration tolerance_{};
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Clock::time_point> due_;  // when each client's allowance is whole again
};

}  // namespace tresvin::server

namespace tresvin::server {

// Keeps a failure that repeats (a full disk, a database that is down) from flooding the log: a line is written
// the first time, its repeats within `window` are only counted, and the next one after the window is written
// with that count.
class RepeatedLines {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RepeatedLines(Clock::duration window) : window_(window) {}

  // The text to write for `line` at `now`, or empty when it is held back.
  std::string pass(const std::string& line, Clock::time_point now);

 private:
  struct Seen {
    Clock::time_point written;
    long held = 0;
  };
  Clock::duration window_;
  std::mutex mutex_;
  std::unordered_map<std::string, Seen> seen_;
};

}  // namespace tresvin::server
