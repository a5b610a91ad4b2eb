#include <gtest/gtest.h>

#include "server/access_log.hpp"
#include "server/options.hpp"
#include "server/rate_limit.hpp"

namespace tresvin::server {
namespace {

using std::chrono::seconds;

TEST(ServerRepeatedLines, HoldsBackRepeatsAndCountsThem) {
  RepeatedLines lines(std::chrono::seconds(10));
  const auto t0 = RepeatedLines::Clock::time_point{} + std::chrono::hours(1);
  EXPECT_EQ(lines.pass("disk full", t0), "disk full");
  for (int i = 1; i <= 500; ++i) EXPECT_EQ(lines.pass("disk full", t0 + std::chrono::milliseconds(i)), "");
  EXPECT_EQ(lines.pass("other failure", t0 + std::chrono::seconds(1)), "other failure");  // its own count
  EXPECT_EQ(lines.pass("disk full", t0 + std::chrono::seconds(10)), "disk full (500 more like it in the 10 s before)");
  EXPECT_EQ(lines.pass("disk full", t0 + std::chrono::seconds(11)), "");
  EXPECT_EQ(lines.pass("disk full", t0 + std::chrono::seconds(25)), "disk full (1 more like it in the 15 s before)");
  EXPECT_EQ(lines.pass("disk full", t0 + std::chrono::seconds(40)), "disk full");
}

TEST(ServerRateLimit, AllowsTheLimitThenRefillsOverAMinute) {
  RateLimiter limiter(10);
  const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(limiter.allow("1.2.3.4", t0)) << i;
  EXPECT_FALSE(limiter.allow("1.2.3.4", t0));
  EXPECT_TRUE(limiter.allow("5.6.7.8", t0));  // another client has its own bucket
  EXPECT_FALSE(limiter.allow("1.2.3.4", t0 + seconds(5)));
  EXPECT_TRUE(limiter.allow("1.2.3.4", t0 + seconds(6)));  // one token every six seconds
  EXPECT_FALSE(limiter.allow("1.2.3.4", t0 + seconds(7)));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(limiter.allow("1.2.3.4", t0 + seconds(200))) << i;
  EXPECT_FALSE(limiter.allow("1.2.3.4", t0 + seconds(200)));
}

TEST(ServerRateLimit, ZeroMeansNoLimit) {
  RateLimiter limiter(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.allow("1.2.3.4", RateLimiter::Clock::time_point{}));
  EXPECT_EQ(limiter.tracked(), 0u);
}

TEST(ServerRateLimit, ForgetsRefilledClientsWhenMany) {
  RateLimiter limiter(2);
  const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 10000; ++i) limiter.allow("c" + std::to_string(i), t0);
  EXPECT_EQ(limiter.tracked(), 10000u);
  EXPECT_TRUE(limiter.allow("late", t0 + seconds(120)));
  EXPECT_EQ(limiter.tracked(), 1u);
}

TEST(ServerOptions, Defaults) {
  const auto got = parse_options({});
  ASSERT_TRUE(got.options);
  EXPECT_EQ(got.options->host, "127.0.0.1");
  EXPECT_EQ(got.options->port, 8765);
  EXPECT_EQ(got.options->database, "");
  EXPECT_EQ(got.options->rate_limit, 10);
  EXPECT_FALSE(got.options->verified_only);
  EXPECT_FALSE(got.options->help);
}

TEST(ServerOptions, ReadsEveryOption) {
  const auto got = parse_options({"--listen", "[::1]:9000", "--database=host=/tmp dbname=x", "--contact",
                                  "a@b.c", "--rate-limit", "0", "--threads=4", "--trusted-proxy", "127.0.0.1",
                                  "--trusted-proxy=::1", "--verified-only", "--help"});
  ASSERT_TRUE(got.options) << got.error;
  const Options& o = *got.options;
  EXPECT_EQ(o.host, "::1");
  EXPECT_EQ(o.port, 9000);
  EXPECT_EQ(o.database, "host=/tmp dbname=x");
  EXPECT_EQ(o.contact, "a@b.c");
  EXPECT_EQ(o.rate_limit, 0);
  EXPECT_EQ(o.threads, 4);
  EXPECT_EQ(o.trusted_proxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
  EXPECT_TRUE(o.verified_only);
  EXPECT_TRUE(o.help);
}

TEST(ServerOptions, RefusesBadOptions) {
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{"--port", "1"}, "unknown option: --port"},
      {{"--listen"}, "--listen needs a value"},
      {{"--listen", "8765"}, "--listen wants HOST:PORT, not 8765"},
      {{"--listen", "::1:80"}, "--listen wants HOST:PORT, not ::1:80"},
      {{"--listen", "localhost:65536"}, "--listen wants HOST:PORT, not localhost:65536"},
      {{"--listen", ":80"}, "--listen wants HOST:PORT, not :80"},
      {{"--rate-limit", "-1"}, "--rate-limit wants a number from 0"},
      {{"--rate-limit", "ten"}, "--rate-limit wants a number from 0"},
      {{"--threads", "0"}, "--threads wants a number from 1 to 1024"},
      {{"--trusted-proxy", "proxy.local"}, "--trusted-proxy wants an IP address, not proxy.local"},
      {{"--database", "sqlite:"}, "--database needs a value"},
      {{"--verified-only=yes"}, "--verified-only takes no value"},
  };
  for (const auto& [args, error] : cases) {
    const auto got = parse_options(args);
    EXPECT_FALSE(got.options) << error;
    EXPECT_EQ(got.error, error);
  }
}

TEST(ServerClient, AddressThroughTrustedProxiesOnly) {
  const std::vector<std::string> proxies{"127.0.0.1"};
  const struct {
    std::string peer;
    std::vector<std::string> forwarded;
    std::string client;
  } cases[] = {
      {"203.0.113.5", {}, "203.0.113.5"},
      {"::ffff:203.0.113.5", {}, "203.0.113.5"},
      {"2001:db8::1", {}, "2001:db8::1"},
      {"203.0.113.5", {"198.51.100.7"}, "203.0.113.5"},  // not a proxy of ours: the header is ignored
      {"127.0.0.1", {"198.51.100.7"}, "198.51.100.7"},
      {"::ffff:127.0.0.1", {"10.0.0.1, 198.51.100.7"}, "198.51.100.7"},  // the address our proxy saw
      {"127.0.0.1", {"1.1.1.1", "2001:db8::2"}, "2001:db8::2"},
      {"127.0.0.1", {"not-an-address"}, "127.0.0.1"},
      {"127.0.0.1", {}, "127.0.0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(client_address(c.peer, c.forwarded, proxies), c.client) << c.peer;
}

TEST(ServerAccessLog, TagsHideAddresses) {
  std::array<unsigned char, 32> key{};
  const ClientTags a(key);
  const ClientTags b;  // a fresh random key
  EXPECT_EQ(a.tag("203.0.113.5"), a.tag("203.0.113.5"));
  EXPECT_NE(a.tag("203.0.113.5"), a.tag("203.0.113.6"));
  EXPECT_NE(a.tag("203.0.113.5"), b.tag("203.0.113.5"));
  EXPECT_EQ(a.tag("203.0.113.5").size(), 12u);
  EXPECT_EQ(a.tag("203.0.113.5").find("203"), std::string::npos);
}

TEST(ServerAccessLog, OneLinePerRequest) {
  AccessRecord r;
  r.when = std::chrono::system_clock::time_point{seconds{1049587200}};
  r.client_tag = "0123456789ab";
  r.method = "GET";
  r.path = "/evil\nline";
  r.status = 404;
  r.bytes = 10;
  r.took = std::chrono::microseconds{1500};
  EXPECT_EQ(access_line(r), "2003-04-06T00:00:00Z client=0123456789ab GET /evil\\x0aline 404 10B 1.500ms\n");
}

TEST(ServerAccessLog, EntryKeysAreFreshHex) {
  const std::string a = new_entry_key();
  const std::string b = new_entry_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tresvin::server
