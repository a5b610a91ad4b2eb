#include <gtest/gtest.h>

#include <regex>

#include "server/pages.hpp"

namespace tresvin::server {
namespace {

Entry entry(std::int64_t id, std::int64_t rank, std::int32_t score, std::string name, std::string address = "",
            bool verified = false) {
  return Entry{id, rank, score, std::move(name), std::move(address), 1049587200, verified};  // 2003-04-06
}

// The rows of the page's table, each as the text of its cells joined by '|', with the row's class in front.
std::vector<std::string> rows(const std::string& page) {
  std::vector<std::string> out;
  static const std::regex row(R"re(<tr(?: class="(\w+)")?>(.*?)</tr>)re");
  static const std::regex cell(R"re(<t[dh][^>]*>(.*?)</t[dh]>)re");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[1].str() + ":";
    const std::string cells = (*it)[2].str();
    for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c) {
      text += (*c)[1].str() + "|";
    }
    out.push_back(text);
  }
  return out;
}

TEST(ServerPages, DisplayedScore) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {12345, "0012345"}, {5, "000005"}, {0, "000000"}, {1234567, "1234567"}, {9999999, "9999999"},
      {10000000, "10000000"}, {123456789, "123456789"}, {2147483647, "2147483647"}, {10, "0000010"},
  };
  for (const auto& [score, text] : cases) EXPECT_EQ(displayed_score(score), text) << score;
}

TEST(ServerPages, DateText) {
  EXPECT_EQ(date_text(0), "1970-01-01");
  EXPECT_EQ(date_text(1049587200), "2003-04-06");
  EXPECT_EQ(date_text(1704067199), "2023-12-31");
  EXPECT_EQ(date_text(1704067200), "2024-01-01");
}

TEST(ServerPages, RankingHighlightsTheOwnEntryInTheList) {
  const std::vector<Entry> top{entry(7, 1, 500, "Ann", "Oslo"), entry(3, 2, 400, "Bob"), entry(9, 3, 400, "Cy")};
  EXPECT_EQ(rows(ranking_page(top, entry(3, 2, 400, "Bob"))), (std::vector<std::string>{
                                       ":#|Name|Score||From|Date|",
                                       ":1|Ann|0000500||Oslo|2003-04-06|",
                                       "own:2|Bob|0000400|||2003-04-06|",
                                       ":3|Cy|0000400|||2003-04-06|",
                                   }));
}

TEST(ServerPages, RankingAppendsTheOwnEntryBelowTheList) {
  const std::vector<Entry> top{entry(7, 1, 500, "Ann"), entry(3, 2, 400, "Bob")};
  const auto got = rows(ranking_page(top, entry(42, 1234, 10, "Me", "Far away")));
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[1], ":1|Ann|0000500|||2003-04-06|");
  EXPECT_EQ(got[2], "alt:2|Bob|0000400|||2003-04-06|");
  EXPECT_EQ(got[3], "gap:\u2026|");
  EXPECT_EQ(got[4], "own:1234|Me|0000010||Far away|2003-04-06|");
}

TEST(ServerPages, VerifiedEntriesCarryATickThatThePageExplains) {
  const std::vector<Entry> top{entry(7, 1, 500, "Ann", "Oslo", true), entry(3, 2, 400, "Bob")};
  const std::string page = ranking_page(top, entry(9, 40, 10, "Me", "", true));
  const auto got = rows(page);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[1], ":1|Ann|0000500|\u2713|Oslo|2003-04-06|");
  EXPECT_EQ(got[2], "alt:2|Bob|0000400|||2003-04-06|");
  EXPECT_EQ(got[4], "own:40|Me|0000010|\u2713||2003-04-06|");
  // The tick's title says what it means, and so does one line above the table.
  EXPECT_NE(page.find("<td class=\"v\" title=\"Verified: the server replayed this game and reached exactly this "
                      "score\">\u2713</td>"),
            std::string::npos);
  EXPECT_NE(page.find("verified: the server replayed the game and got this score."), std::string::npos);
  EXPECT_EQ(page.find("Only verified games"), std::string::npos);
  EXPECT_NE(ranking_page(top, std::nullopt, true).find("Only verified games are ranked here"), std::string::npos);
}

TEST(ServerPages, RankingWithoutOwnEntryHighlightsNothing) {
  const std::string page = ranking_page({entry(7, 1, 500, "Ann"), entry(3, 2, 400, "Bob")}, std::nullopt);
  EXPECT_EQ(page.find("class=\"own\""), std::string::npos);
  EXPECT_EQ(rows(page).size(), 3u);
  EXPECT_NE(ranking_page({}, std::nullopt).find("No scores yet"), std::string::npos);
}

TEST(ServerPages, RankingEscapesAndCutsValues) {
  const std::string page = ranking_page(
      {entry(1, 1, 9, "<script>alert(1)</script>", "\"'><img src=x>"), entry(2, 2, 8, "Tom & Jerry")}, std::nullopt);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // Cut to 13 columns (the name) and 8 (the address), the whole value in the title.
  EXPECT_NE(page.find("<td title=\"&lt;script&gt;alert(1)&lt;/script&gt;\">&lt;script&gt;aler\u2026</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td title=\"&quot;&#39;&gt;&lt;img src=x&gt;\">&quot;&#39;&gt;&lt;img\u2026</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>Tom &amp; Jerry</td>"), std::string::npos);
}

TEST(ServerPages, HomeAndContactPages) {
  const std::string home = home_page();
  EXPECT_NE(home.find("<h1>Tresvin</h1>"), std::string::npos);
  EXPECT_NE(home.find("href=\"/Tresvin/internet-score-ranking.php\""), std::string::npos);
  EXPECT_NE(home.find("href=\"/contact-us.html\""), std::string::npos);

  const struct {
    std::string contact;
    std::string shown;
  } cases[] = {
      {"scores@example.org", "<a href=\"mailto:scores@example.org\">scores@example.org</a>"},
      {"https://example.org/help", "<a href=\"https://example.org/help\">https://example.org/help</a>"},
      {"Ask at the front desk & smile", "Ask at the front desk &amp; smile"},
      {"x@y\"><script>", "x@y&quot;&gt;&lt;script&gt;"},
      {"", "has not published a contact address"},
  };
  for (const auto& c : cases) {
    const std::string page = contact_page(c.contact);
    EXPECT_NE(page.find(c.shown), std::string::npos) << c.contact;
    EXPECT_EQ(page.find("<script"), std::string::npos);
  }
}

}  // namespace
}  // namespace tresvin::server
