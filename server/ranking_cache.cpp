#include "server/ranking_cache.hpp"

#include <algorithm>

#include "server/pages.hpp"

namespace tresvin::server {

RankingCache::RankingCache(Store& store, Clock::duration max_age, RankScope scope)
    : store_(store), max_age_(max_age), scope_(scope) {}

RankingCache::Snapshot RankingCache::current() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

void RankingCache::keep(const Snapshot& s) {
  std::lock_guard lock(mutex_);
  if (s.made >= snapshot_.made) snapshot_ = s;
}

std::string RankingCache::page(std::string_view key, Clock::time_point now) {
  Snapshot snap = current();
  const bool usable = snap.top && now - snap.made < max_age_;
  RankingRead read = store_.read_ranking(key, ranking_size, usable ? snap.latest : -1, scope_);
  // Results from several processes can commit in another order than their ids were drawn: an own entry that
  // belongs in the list but is missing from the one held means the list is out of date.
  const auto missing_own = [&] {
    return read.own && read.own->rank <= ranking_size &&
           std::none_of(snap.top->begin(), snap.top->end(), [&](const Entry& e) { return e.id == read.own->id; });
  };
  if (!read.top && missing_own()) read = store_.read_ranking(key, ranking_size, -1, scope_);
  if (read.top) {
    snap = Snapshot{read.latest, now, std::make_shared<const std::vector<Entry>>(std::move(*read.top)), nullptr};
    keep(snap);
  }
  if (read.own) return ranking_page(*snap.top, read.own, scope_ == RankScope::verified);
  if (!snap.plain) {
    snap.plain = std::make_shared<const std::string>(ranking_page(*snap.top, std::nullopt, scope_ == RankScope::verified));
    keep(snap);
  }
  return *snap.plain;
}

}  // namespace tresvin::server
