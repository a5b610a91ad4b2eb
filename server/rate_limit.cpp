#include "server/rate_limit.hpp"

#include <algorithm>

namespace tresvin::server {

namespace {
// Past this many addresses, those whose allowance is whole again are forgotten: they are as good as new.
constexpr std::size_t forget_above = 10000;
}  // namespace

RateLimiter::RateLimiter(int per_minute) : per_minute_(std::max(per_minute, 0)) {
  if (per_minute_ > 0) {
    interval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::minutes(1)) / per_minute_;
    tolerance_ = interval_ * (per_minute_ - 1);
  }
}

bool RateLimiter::allow(const std::string& client, Clock::time_point now) {
  if (per_minute_ == 0) return true;
  std::lock_guard lock(mutex_);
  if (due_.size() >= forget_above) std::erase_if(due_, [&](const auto& item) { return item.second <= now; });
  auto [it, fresh] = due_.try_emplace(client, now);
  const Clock::time_point due = std::max(it->second, now);
  if (due - now > tolerance_) return false;
  it->second = due + interval_;
  return true;
}

std::size_t RateLimiter::tracked() const {
  std::lock_guard lock(mutex_);
  return due_.size();
}

}  // namespace tresvin::server

namespace tresvin::server {

std::string RepeatedLines::pass(const std::string& line, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = seen_.find(line);
  if (it != seen_.end() && now - it->second.written < window_) {
    ++it->second.held;
    return {};
  }
  // Lines not seen for a whole window are forgotten, so that the table stays small.
  std::erase_if(seen_, [&](const auto& kv) { return now - kv.second.written >= window_ && kv.first != line; });
  Seen& s = seen_[line];
  std::string out = line;
  if (s.held > 0) {
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now - s.written).count();
    out += " (" + std::to_string(s.held) + " more like it in the " + std::to_string(secs) + " s before)";
  }
  s = Seen{now, 0};
  return out;
}

}  // namespace tresvin::server
