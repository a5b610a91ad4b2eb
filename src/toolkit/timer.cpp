#include <algorithm>

#include "toolkit/detail/internal.hpp"

namespace tresvin::toolkit {

std::int64_t App::Impl::nextDue() const {
  std::int64_t next = kNever;
  for (const Timer* t : timers) {
    if (t->enabled_ && t->interval_ > 0) next = std::min(next, t->due_);
  }
  return next;
}

bool App::Impl::fireDueTimer() {
  std::int64_t t = now();
  Timer* best = nullptr;
  for (Timer* timer : timers) {
    if (!timer->enabled_ || timer->interval_ <= 0 || timer->due_ > t) continue;
    if (best == nullptr || timer->due_ < best->due_ || (timer->due_ == best->due_ && timer->serial_ < best->serial_)) {
      best = timer;
    }
  }
  if (best == nullptr) return false;
  // The next tick counts from this one; enabling or a new interval inside the handler starts anew.
  best->due_ = t + std::max(best->interval_, Timer::kMinimumPeriod);
  call(best->onTimer);
  return true;
}

Timer::Timer(int intervalMs, bool enabled) : interval_(intervalMs) {
  if (App::exists()) {
    auto& im = App::current().impl();
    serial_ = ++im.timerSerial;
    im.timers.push_back(this);
  }
  if (enabled) setEnabled(true);
}

Timer::~Timer() {
  if (App::exists() && serial_ != 0) {
    auto& timers = App::current().impl().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  }
}

void Timer::arm() {
  if (serial_ == 0) {
    auto& im = App::current().impl();  // throws without an App
    serial_ = ++im.timerSerial;
    im.timers.push_back(this);
  }
  due_ = App::current().now() + std::max(interval_, kMinimumPeriod);
}

void Timer::setInterval(int ms) {
  interval_ = ms;
  if (enabled_) arm();
}

void Timer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) arm();
}

}  // namespace tresvin::toolkit
