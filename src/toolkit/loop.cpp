#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <stdexcept>
#include <thread>

#include "toolkit/detail/internal.hpp"

namespace tresvin::toolkit {

namespace {

// A modal loop under the virtual clock that nothing answers within this time is a test waiting forever.
constexpr std::int64_t kVirtualModalLimit = 60'000;

}  // namespace

std::int64_t App::Impl::now() const {
  return options.virtualClock ? virtualNow : static_cast<std::int64_t>(SDL_GetTicks64() - realStart);
}

Window* App::Impl::find(std::uint32_t id) const {
  for (Window* w : windows) {
    if (w->id() == id) return w;
  }
  return nullptr;
}

void App::Impl::runScheduled(std::int64_t upTo) {
  while (!scheduled.empty() && scheduled.begin()->first <= upTo) {
    auto fn = std::move(scheduled.begin()->second);
    scheduled.erase(scheduled.begin());
    fn();
  }
}

void App::Impl::paintDirty() {
  for (Window* w : windows) {
    if (w->visible() && w->impl().dirty) {
      detail::paint(*w);
      detail::present(*w);
    }
  }
}

void App::Impl::loop(std::int64_t deadline, const std::function<bool()>& done) {
  const std::int64_t entered = now();
  for (;;) {
    runScheduled(now());
    SDL_Event e;
    if (SDL_PollEvent(&e) == 1) {
      dispatch(e);
      continue;
    }
    // SDL ends a round of polling at a marker of its own; events queued behind it still come first.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) continue;
    if (fireDueTimer()) continue;
    paintDirty();
    if (done && done()) return;
    std::int64_t t = now();
    if (deadline >= 0 && t >= deadline) return;
    std::int64_t next = nextDue();
    if (!scheduled.empty()) next = std::min(next, scheduled.begin()->first);
    if (deadline >= 0) next = std::min(next, deadline);
    if (options.virtualClock) {
      if (next == kNever || (deadline < 0 && next - entered > kVirtualModalLimit)) {
        throw std::runtime_error("toolkit: under the virtual clock nothing will ever end this wait");
      }
      virtualNow = std::max(virtualNow, next);
    } else if (next == kNever) {
      SDL_WaitEvent(nullptr);
    } else {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<std::int64_t>(next - t, 0, INT_MAX)));
    }
  }
}

void App::Impl::block(std::int64_t ms) {
  if (ms <= 0) return;
  if (options.virtualClock) {
    std::int64_t end = virtualNow + ms;
    while (!scheduled.empty() && scheduled.begin()->first <= end) {
      virtualNow = std::max(virtualNow, scheduled.begin()->first);
      runScheduled(virtualNow);
    }
    virtualNow = end;
    return;
  }
  std::int64_t end = now() + ms;
  for (std::int64_t left = ms; left > 0; left = end - now()) {
    SDL_Delay(static_cast<Uint32>(std::min<std::int64_t>(left, 20)));
    runScheduled(now());
    // Keep the windows on the screen: a window uncovered meanwhile gets its last frame again. The events stay
    // queued for later.
    SDL_PumpEvents();
    SDL_Event events[32];
    int n = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i) {
      if (events[i].window.event != SDL_WINDOWEVENT_EXPOSED) continue;
      if (Window* w = find(events[i].window.windowID); w != nullptr && w->visible()) detail::present(*w);
    }
  }
}


void Sleep(int ms) {
  if (App::exists()) {
    App::current().impl().block(ms);
  } else if (ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

}  // namespace tresvin::toolkit
