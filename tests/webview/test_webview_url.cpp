#include <gtest/gtest.h>

#include "net/webview_url.hpp"

using namespace tresvin::net;

TEST(ResolveUrl, LinksOnARankingPage) {
  const std::string base = "http://127.0.0.1:8765/Tresvin/internet-score-ranking.php?mc=abc#top";
  struct Case {
    const char* href;
    const char* expected;
  };
  const Case cases[] = {
      {"/a/b?c", "http://127.0.0.1:8765/a/b?c"},
      {"x.php?y=1", "http://127.0.0.1:8765/Tresvin/x.php?y=1"},
      {"?page=2", "http://127.0.0.1:8765/Tresvin/internet-score-ranking.php?page=2"},
      {"#me", "http://127.0.0.1:8765/Tresvin/internet-score-ranking.php?mc=abc#me"},
      {"", "http://127.0.0.1:8765/Tresvin/internet-score-ranking.php?mc=abc"},
      {"../up", "http://127.0.0.1:8765/up"},
      {"./a/../b/./c", "http://127.0.0.1:8765/Tresvin/b/c"},
      {"../../../../x", "http://127.0.0.1:8765/x"},
      {"//other.example/p", "http://other.example/p"},
      {"HTTP://127.0.0.1:8765/X", "http://127.0.0.1:8765/X"},
      {"http://127.0.0.1:8765", "http://127.0.0.1:8765/"},
      {"  /a b\n/c\t ", "http://127.0.0.1:8765/a%20b/c"},
      {"/Zo\xC3\xAB", "http://127.0.0.1:8765/Zo%C3%AB"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"mailto:x@y", "mailto:x@y"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveUrl(base, c.href), c.expected) << "href " << c.href;
}

TEST(ResolveUrl, DotSegments) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/c/./../../g", "/a/g"}, {"mid/content=5/../6", "mid/6"}, {"/..", "/"}, {"/a/..", "/"},
      {"/a/.", "/a/"},             {"", ""},                          {"a/b", "a/b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(removeDotSegments(in), out) << in;
}

TEST(OriginOf, HostAndPortOfPlainHttpOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:8765/Tresvin/x.php?a=1", "http://127.0.0.1:8765"},
      {"HTTP://Scores.Example:80/", "http://scores.example"},
      {"http://scores.example", "http://scores.example"},
      {"http://scores.example:8080", "http://scores.example:8080"},
      {"https://scores.example/", ""},
      {"http://127.0.0.1:8765@evil.example/", ""},
      {"about:blank", ""},
      {"/relative/path", ""},
      {"http:///nohost", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(originOf(in), out) << in;
}

TEST(WithoutFragment, DropsEverythingFromTheHash) {
  EXPECT_EQ(withoutFragment("http://h/p?q=1#a#b"), "http://h/p?q=1");
  EXPECT_EQ(withoutFragment("http://h/p"), "http://h/p");
}
