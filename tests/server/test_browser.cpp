// A real browser (Debian's chromium, headless) loads the ranking page with hostile entries in it: the table is
// there, the entries read as text, and nothing they carry ran.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>

#include "harness.hpp"

namespace tresvin::server::testing {
namespace {

// The page as the browser holds it once loaded and once its scripts, had there been any, had run.
std::string rendered_dom(const std::string& url) {
  std::string folder = (std::filesystem::temp_directory_path() / "tresvin-chromium.XXXXXX").string();
  if (!mkdtemp(folder.data())) return {};
  const auto run = run_capture({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                                "--disable-sync", "--user-data-dir=" + folder, "--virtual-time-budget=3000",
                                "--dump-dom", url},
                               180);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(run.status, 0);
  return run.out;
}

TEST(ServerBrowser, RankingPageShowsHostileEntriesAsText) {
  Database db("sqlite");
  ServerProcess server({"--database", db.connection(), "--rate-limit", "0"});
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  const std::pair<std::string, std::string> hostile[] = {
      {"<script>alert(1)</script>", "<script>document.body.setAttribute('data-ran','script')</script>"},
      {"<img src=x onerror=alert(1)>", "<img src=x onerror=\"document.body.setAttribute('data-ran','img')\">"},
      {"\"><b onclick=alert(1)>", "<svg onload=\"document.body.setAttribute('data-ran','svg')\"></svg>"},
  };
  std::string key;
  for (int i = 0; i < 20; ++i) {
    request(server.port(), "/Tresvin/submit-score.php?score=" + std::to_string(5000 + i) + "&name=Player" +
                               std::to_string(i) + "&address=Town");
  }
  for (const auto& [name, address] : hostile) {
    const auto res = request(server.port(), "/Tresvin/submit-score.php?score=7000&name=" + percent_encode(name) +
                                                "&address=" + percent_encode(address));
    ASSERT_EQ(res.status, 200) << res.body;
    key = res.body.substr(res.body.find('#') + 1);
  }

  const std::string dom = rendered_dom(base + "/Tresvin/internet-score-ranking.php?mc=" + key);
  ASSERT_NE(dom.find("<table>"), std::string::npos) << dom;
  const std::regex row("<tr[ >]");
  EXPECT_EQ(std::distance(std::sregex_iterator(dom.begin(), dom.end(), row), std::sregex_iterator()), 24);
  EXPECT_NE(dom.find("<tr class=\"own\"><td class=\"r\">3</td>"), std::string::npos) << dom;
  // The entries are text: no element came out of them and no handler of theirs ran.
  for (const char* element : {"<script", "<img", "<svg", "<b ", "<b>"}) {
    EXPECT_EQ(dom.find(element), std::string::npos) << element;
  }
  EXPECT_EQ(dom.find("data-ran="), std::string::npos) << dom;
  EXPECT_NE(dom.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << dom;
  EXPECT_NE(dom.find("Internet Score Ranking</h1>"), std::string::npos);

  // The home page opens too, with its link to the ranking.
  const std::string home = rendered_dom(base + "/");
  EXPECT_NE(home.find("href=\"/Tresvin/internet-score-ranking.php\""), std::string::npos) << home;
  EXPECT_EQ(server.stop(SIGTERM), 0);
}

}  // namespace
}  // namespace tresvin::server::testing
