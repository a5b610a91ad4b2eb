#include "server/service.hpp"

#include <chrono>

#include "server/pages.hpp"
#include "server/query.hpp"
#include "server/submission.hpp"

namespace tresvin::server {

namespace {

constexpr const char* text_type = "text/plain; charset=utf-8";
constexpr const char* html_type = "text/html; charset=utf-8";
// The pages carry players' names: nothing in them may load or run anything.
constexpr const char* page_policy =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void plain(httplib::Response& res, int status, std::string_view line) {
  res.status = status;
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content(std::string(line) + "\n", text_type);
}

void page(httplib::Response& res, const std::string& body, const char* cache) {
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Content-Security-Policy", page_policy);
  res.set_header("Cache-Control", cache);
  res.set_content(body, html_type);
}

// The connection ends with this reply: what the client sent after the request head cannot be trusted.
void close_after(httplib::Response& res) {
  HttpServer::close_after_response();
  res.set_header("Connection", "close");
}

std::string_view reason(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request too large";
    case 414: return "request too large";
    case 431: return "request too large";
    default: return status >= 500 ? "server error" : "refused";
  }
}

}  // namespace

Service::Service(Store& store, ServiceSettings settings, LogSink log)
    : store_(store),
      settings_(std::move(settings)),
      log_(std::move(log)),
      limiter_(settings_.rate_limit),
      repeats_(std::chrono::seconds(10)),
      ranking_cache_(store, std::chrono::seconds(1), scope()),
      home_(home_page()),
      contact_(contact_page(settings_.contact)) {}

std::string Service::client_of(const httplib::Request& req) const {
  std::vector<std::string> forwarded;
  for (std::size_t i = 0, n = req.get_header_value_count("X-Forwarded-For"); i < n; ++i) {
    forwarded.push_back(req.get_header_value("X-Forwarded-For", i));
  }
  return client_address(req.remote_addr, forwarded, settings_.trusted_proxies);
}

void Service::log_error(std::string_view what) const {
  const std::string line = repeats_.pass(std::string(what), RepeatedLines::Clock::now());
  if (!line.empty()) log_(utc_text(std::chrono::system_clock::now()) + " error: " + line + "\n");
}

void Service::submit(const httplib::Request& req, httplib::Response& res) {
  auto check = check_submission(query_of(HttpServer::request_target(req)));
  if (!check.submission) return plain(res, 400, check.reason);
  if (settings_.verified_only && !check.submission->game) {
    return plain(res, 400, "this server ranks only verified games: the submission needs the game's record (game=)");
  }
  const std::string client = client_of(req);
  // Counted before the replay, so that nobody can keep a worker replaying records beyond the limit.
  if (!limiter_.allow(client, RateLimiter::Clock::now())) {
    res.set_header("Retry-After", "60");
    return plain(res, 429, "too many submissions from this address; try again in a minute");
  }
  bool verified = false;
  if (check.submission->game) {
    const GameCheck game = check_game(*check.submission->game, check.submission->score, settings_.replay);
    if (game.verdict == GameVerdict::Refused) return plain(res, 400, game.reason);
    if (game.verdict == GameVerdict::Unverified && settings_.verified_only) {
      return plain(res, 400, "this server ranks only verified games: " + game.reason);
    }
    verified = game.verdict == GameVerdict::Verified;
  }
  NewEntry e;
  e.verified = verified;
  e.key = new_entry_key();
  e.score = check.submission->score;
  e.name = std::move(check.submission->name);
  e.address = std::move(check.submission->address);
  e.client = client;
  e.time = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
               .count();
  try {
    const std::int64_t rank = store_.add(e, scope());
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Tresvin-Verified", verified ? "yes" : "no");
    // Exactly rank#key: the game takes everything after the '#' as the key.
    res.set_content(std::to_string(rank) + "#" + e.key, text_type);
  } catch (const StoreError& err) {
    log_error(err.what());
    plain(res, 503, "the score store is not available; try again later");
  }
}

void Service::ranking(const httplib::Request& req, httplib::Response& res) {
  const auto key = ranking_key(query_of(req.target));
  try {
    page(res, ranking_cache_.page(key.value_or(""), RankingCache::Clock::now()), "no-store");
  } catch (const StoreError& err) {
    log_error(err.what());
    plain(res, 503, "the score store is not available; try again later");
  }
}

void Service::install(HttpServer& server) {
  using httplib::Request;
  using httplib::Response;
  using Outcome = httplib::Server::HandlerResponse;

  server.set_pre_routing_handler([](const Request& req, Response& res) {
    if (req.method != "GET" && req.method != "HEAD") {
      res.set_header("Allow", "GET, HEAD");
      if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding")) close_after(res);
      plain(res, 405, "method not allowed");
      return Outcome::Handled;
    }
    // HTTP/1.1 makes the Host header compulsory.
    if (req.version == "HTTP/1.1" && !req.has_header("Host")) {
      close_after(res);
      plain(res, 400, "bad request: no Host header");
      return Outcome::Handled;
    }
    // Nothing here takes a body; one that is sent anyway would be read as the next request.
    if ((req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0") ||
        req.has_header("Transfer-Encoding")) {
      close_after(res);
      plain(res, 413, "a request body is not accepted");
      return Outcome::Handled;
    }
    return Outcome::Unhandled;
  });

  server.Get("/", [this](const Request&, Response& res) { page(res, home_, "max-age=600"); });
  server.Get("/contact-us.html", [this](const Request&, Response& res) { page(res, contact_, "max-age=600"); });
  server.Get(R"(/Tresvin/reset\.php)", [](const Request&, Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content("", text_type);
  });
  server.Get(R"(/Tresvin/submit-score\.php)", [this](const Request& req, Response& res) { submit(req, res); });
  server.Get(R"(/Tresvin/internet-score-ranking\.php)",
             [this](const Request& req, Response& res) { ranking(req, res); });

  // Fills in the replies that the library makes up without a body: unknown paths, and requests it could not
  // read, after which the connection is not to be trusted any further.
  server.set_error_handler([](const Request& req, Response& res) {
    if (!res.body.empty()) return;
    if (HttpServer::request_too_large()) {
      res.status = 431;
    } else if (res.status == 400 && !req.method.empty() && req.method != "GET" && req.method != "HEAD") {
      // A method the library does not know at all.
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
    }
    if (res.status != 404) close_after(res);
    plain(res, res.status, reason(res.status));
  });

  server.set_exception_handler([this](const Request&, Response& res, std::exception_ptr ep) {
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      log_error(e.what());
    } catch (...) {
      log_error("unknown exception");
    }
    plain(res, 500, "server error");
  });

  server.set_refusal_logger([this](const Refusal& refusal) {
    AccessRecord r;
    r.when = std::chrono::system_clock::now();
    r.client_tag = tags_.tag(plain_address(refusal.remote));
    r.method = "-";
    r.path = "-";
    r.status = refusal.status;
    r.bytes = refusal.bytes;
    r.took = refusal.took;
    log_(access_line(r));
  });

  server.set_logger([this](const Request& req, const Response& res) {
    AccessRecord r;
    r.when = std::chrono::system_clock::now();
    r.client_tag = tags_.tag(client_of(req));
    r.method = req.method;
    r.path = req.path;
    r.status = res.status;
    r.bytes = res.body.size();
    r.took = HttpServer::request_age();
    log_(access_line(r));
  });
}

}  // namespace tresvin::server
