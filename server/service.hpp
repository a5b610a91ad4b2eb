// The score server's requests: the three the game sends, the ranking page and the web site's two pages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/access_log.hpp"
#include "server/http_server.hpp"
#include "server/rate_limit.hpp"
#include "server/ranking_cache.hpp"
#include "server/store.hpp"
#include "server/verify.hpp"

namespace tresvin::server {

struct ServiceSettings {
  std::string contact;
  int rate_limit = 10;
  std::vector<std::string> trusted_proxies;
  // Only results whose game record replays to their score are taken, and only those are ranked.
  bool verified_only = false;
  board::ReplayLimits replay;
};

// Receives finished log lines (each ends in a newline).
using LogSink = std::function<void(std::string_view)>;

class Service {
 public:
  Service(Store& store, ServiceSettings settings, LogSink log);

  // Routes, checks and the access log on `server`.
  void install(HttpServer& server);

 private:
  void submit(const httplib::Request& req, httplib::Response& res);
  void ranking(const httplib::Request& req, httplib::Response& res);
  std::string client_of(const httplib::Request& req) const;
  void log_error(std::string_view what) const;
  RankScope scope() const { return settings_.verified_only ? RankScope::verified : RankScope::all; }

  Store& store_;
  ServiceSettings settings_;
  LogSink log_;
  RateLimiter limiter_;
  mutable RepeatedLines repeats_;
  RankingCache ranking_cache_;
  ClientTags tags_;
  std::string home_;
  std::string contact_;
};

}  // namespace tresvin::server
