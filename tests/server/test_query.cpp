#include <gtest/gtest.h>

#include "server/query.hpp"
#include "server/submission.hpp"

namespace tresvin::server {
namespace {

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ServerQuery, PercentDecodes) {
  const std::pair<std::string, std::string> cases[] = {
      {"Tom", "Tom"},
      {"Tom+%26+Jerry", "Tom & Jerry"},
      {"a%2Bb", "a+b"},
      {"Zo%C3%AB", "Zo\xC3\xAB"},
      {"Zo%c3%ab", "Zo\xC3\xAB"},
      {"100%", "100%"},
      {"100%25", "100%"},
      {"%zz%4", "%zz%4"},
      {"%00", std::string(1, '\0')},
      {"", ""},
  };
  for (const auto& [raw, decoded] : cases) EXPECT_EQ(percent_decode(raw), decoded) << raw;
}

TEST(ServerQuery, QueryOfTarget) {
  EXPECT_EQ(query_of("/Tresvin/reset.php"), "");
  EXPECT_EQ(query_of("/a?b=1?c"), "b=1?c");
}

TEST(ServerQuery, KeepsUnencodedAmpersandsInValues) {
  const struct {
    std::string raw;
    std::string name;
    std::string address;
  } cases[] = {
      {"score=1&name=Tom&address=Paris", "Tom", "Paris"},
      {"score=1&name=Tom%20&%20Jerry&address=Paris", "Tom & Jerry", "Paris"},
      {"score=1&name=A&&B&address=x&y", "A&&B", "x&y"},
      {"score=1&name=a=b&c=d&address=", "a=b&c=d", ""},
      {"junk&score=1&name=n&address=a", "n", "a"},
  };
  for (const auto& c : cases) {
    const auto values = parse_query(c.raw, {"score", "name", "address"});
    ASSERT_EQ(values.count("name"), 1u) << c.raw;
    EXPECT_EQ(values.at("name"), std::vector<std::string>{c.name}) << c.raw;
    EXPECT_EQ(values.at("address"), std::vector<std::string>{c.address}) << c.raw;
  }
  EXPECT_EQ(parse_query("name=a&name=b", {"name"}).at("name"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(parse_query("", {"mc"}).empty());
}

TEST(ServerSubmission, AcceptsGoodSubmissions) {
  const struct {
    std::string raw;
    std::int32_t score;
    std::string name;
    std::string address;
  } cases[] = {
      {"score=12345&name=Tom&address=unknow", 12345, "Tom", "unknow"},
      {"score=0&name=x&address=", 0, "x", ""},
      {"score=2147483647&name=Max&address=Here", 2147483647, "Max", "Here"},
      {"score=007&name=Bond&address=London", 7, "Bond", "London"},
      {"address=b&name=a&score=5", 5, "a", "b"},
      {"score=1&name=Zo%C3%AB+%26+%3Cscript%3E&address=x", 1, "Zo\xC3\xAB & <script>", "x"},
      // The address takes what the game's address box takes: 255 characters.
      {"score=1&name=" + std::string(32, 'n') + "&address=" + std::string(255, 'a'), 1, std::string(32, 'n'),
       std::string(255, 'a')},
      {"score=1&name=n&address=" + repeat("%C3%AB", 255), 1, "n", repeat("\xC3\xAB", 255)},
      // 32 characters of two bytes each.
      {"score=1&name=" + repeat("%C3%AB", 32) + "&address=x", 1, repeat("\xC3\xAB", 32), "x"},
  };
  for (const auto& c : cases) {
    const auto check = check_submission(c.raw);
    ASSERT_TRUE(check.submission) << c.raw << ": " << check.reason;
    EXPECT_EQ(check.submission->score, c.score);
    EXPECT_EQ(check.submission->name, c.name);
    EXPECT_EQ(check.submission->address, c.address);
  }
}

TEST(ServerSubmission, RefusesWithOneLineReasons) {
  const std::pair<std::string, std::string> cases[] = {
      {"name=a&address=b", "missing parameter: score"},
      {"score=1&address=b", "missing parameter: name"},
      {"score=1&name=a", "missing parameter: address"},
      {"", "missing parameter: score"},
      {"score=1&score=2&name=a&address=b", "repeated parameter: score"},
      {"score=&name=a&address=b", "score must be decimal digits"},
      {"score=-1&name=a&address=b", "score must be decimal digits"},
      {"score=%2B1&name=a&address=b", "score must be decimal digits"},
      {"score=1.5&name=a&address=b", "score must be decimal digits"},
      {"score=12a&name=a&address=b", "score must be decimal digits"},
      {"score=%201&name=a&address=b", "score must be decimal digits"},
      {"score=2147483648&name=a&address=b", "score must be at most 2147483647"},
      {"score=99999999999999999999999&name=a&address=b", "score must be at most 2147483647"},
      {"score=1&name=&address=b", "name must be 1 to 32 characters"},
      {"score=1&name=" + std::string(33, 'n') + "&address=b", "name must be 1 to 32 characters"},
      {"score=1&name=" + repeat("%C3%AB", 33) + "&address=b", "name must be 1 to 32 characters"},
      {"score=1&name=a&address=" + std::string(256, 'a'), "address must be up to 255 characters"},
      {"score=1&name=a&address=" + repeat("%C3%AB", 256), "address must be up to 255 characters"},
      {"score=1&name=Zo%EB&address=b", "name is not valid UTF-8"},
      {"score=1&name=a&address=%C3", "address is not valid UTF-8"},
      {"score=1&name=a%0Ab&address=b", "name contains a control character"},
      {"score=1&name=a%00&address=b", "name contains a control character"},
      {"score=1&name=a&address=tab%09", "address contains a control character"},
      {"score=1&name=a&address=%C2%85", "address contains a control character"},
  };
  for (const auto& [raw, reason] : cases) {
    const auto check = check_submission(raw);
    EXPECT_FALSE(check.submission) << raw;
    EXPECT_EQ(check.reason, reason) << raw;
    EXPECT_EQ(check.reason.find('\n'), std::string::npos);
  }
}

TEST(ServerSubmission, RankingKey) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(ranking_key("mc=" + key), key);
  EXPECT_EQ(ranking_key("mc=0123456789ABCDEF0123456789ABCDEF"), key);
  const std::vector<std::string> not_keys{
      "", "mc=", "mc=abc", "mc=" + key + "0", "mc=0123456789abcdef0123456789abcdeg", "mc=" + key + "&mc=" + key,
      "other=" + key};
  for (const std::string& raw : not_keys) {
    EXPECT_FALSE(ranking_key(raw)) << raw;
  }
}

}  // namespace
}  // namespace tresvin::server
