// The ranking page without a key is the same for everyone until a result comes in, and it is what players ask
// for most: keep it, with the list it was made from, for as long as the newest result's id stays the same.
// That id changes with every new result, in any process sharing the database; an entry removed or changed by
// hand shows within max_age.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/store.hpp"

namespace tresvin::server {

class RankingCache {
 public:
  using Clock = std::chrono::steady_clock;

  RankingCache(Store& store, Clock::duration max_age, RankScope scope = RankScope::all);

  // The ranking page, with the entry of `key` (empty for none) highlighted or appended. Throws StoreError.
  std::string page(std::string_view key, Clock::time_point now);

 private:
  struct Snapshot {
    std::int64_t latest = -1;
    Clock::time_point made{};
    std::shared_ptr<const std::vector<Entry>> top;
    std::shared_ptr<const std::string> plain;  // the page without a key, made when first asked for
  };

  Snapshot current() const;
  void keep(const Snapshot& s);

  Store& store_;
  Clock::duration max_age_;
  RankScope scope_;
  mutable std::mutex mutex_;
  Snapshot snapshot_;
};

}  // namespace tresvin::server
