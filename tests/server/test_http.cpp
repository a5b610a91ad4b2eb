// The real tresvin-server on an ephemeral loopback port, over SQLite and over PostgreSQL.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>

#include <future>
#include <memory>
#include <regex>
#include <set>
#include <thread>

#include "board/record.hpp"
#include "harness.hpp"
#include "flow/online_rules.hpp"
#include "net/http_client.hpp"
#include "random_player.hpp"
#include "scores/best_scores.hpp"

namespace tresvin::server::testing {
namespace {

const std::regex reply_form(R"(^(\d+)#([0-9a-f]{32})$)");

// A connection to the server from a given loopback address (the whole of 127.0.0.0/8 is this machine), or -1.
int connect_from(const std::string& source, int port) {
  const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(sock, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(sock);
    return -1;
  }
  return sock;
}

struct Row {
  std::string cls;
  std::vector<std::string> cells;   // as shown, unescaped
  std::vector<std::string> titles;  // the whole value of a cut cell, unescaped; empty when not cut
};

// The rows of the ranking table, the header row first; none when there is no table.
std::vector<Row> table_rows(const std::string& page) {
  static const std::regex row(R"re(<tr(?: class="(\w+)")?>(.*?)</tr>)re");
  static const std::regex cell(R"re(<t[dh](?: class="\w+")?(?: title="([^"]*)")?(?: colspan="\d+")?>(.*?)</t[dh]>)re");
  std::vector<Row> rows;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
    Row r{(*it)[1].str(), {}, {}};
    const std::string cells = (*it)[2].str();
    for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c) {
      r.titles.push_back(html_unescape((*c)[1].str()));
      r.cells.push_back(html_unescape((*c)[2].str()));
    }
    if (!r.cells.empty()) rows.push_back(std::move(r));
  }
  return rows;
}

class ScoreServer : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<Database>(GetParam());
  }

  void TearDown() override {
    // Every server must stop cleanly on SIGTERM, whatever the test did to it.
    for (auto& s : servers_) {
      EXPECT_EQ(s->stop(SIGTERM), 0) << s->log();
      EXPECT_NE(s->log().find("tresvin-server: stopped"), std::string::npos);
    }
    servers_.clear();
    db_.reset();
  }

  ServerProcess& start(std::vector<std::string> extra = {"--rate-limit", "0"}) {
    extra.insert(extra.begin(), {"--database", db_->connection()});
    servers_.push_back(std::make_unique<ServerProcess>(extra));
    return *servers_.back();
  }

  // Submits and returns the reply body; the reply must be a 200.
  static std::string submit(const ServerProcess& s, std::int64_t score, std::string_view name,
                            std::string_view address = "unknow") {
    const auto res = request(s.port(), "/Tresvin/submit-score.php?score=" + std::to_string(score) +
                                           "&name=" + percent_encode(name) + "&address=" + percent_encode(address));
    EXPECT_EQ(res.status, 200) << res.body;
    return res.body;
  }

  static std::pair<int, std::string> rank_and_key(const std::string& reply) {
    std::smatch m;
    if (!std::regex_match(reply, m, reply_form)) {
      ADD_FAILURE() << "not rank#key: " << reply;
      return {0, ""};
    }
    return {std::stoi(m[1].str()), m[2].str()};
  }

  static std::vector<Row> ranking(const ServerProcess& s, const std::string& query = "") {
    const auto res = request(s.port(), "/Tresvin/internet-score-ranking.php" + query);
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.headers.at("content-type"), "text/html; charset=utf-8");
    return table_rows(res.body);
  }

  std::unique_ptr<Database> db_;
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

TEST_P(ScoreServer, SubmissionRepliesRankAndFreshKey) {
  auto& s = start();
  const auto res = request(s.port(), "/Tresvin/submit-score.php?score=500&name=Ann&address=Oslo");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.headers.at("content-type"), "text/plain; charset=utf-8");
  const auto [rank, key] = rank_and_key(res.body);
  EXPECT_EQ(rank, 1);
  std::set<std::string> keys{key};
  const std::pair<int, int> next[] = {{700, 1}, {600, 2}, {100, 4}, {650, 2}, {0, 6}, {2147483647, 1}};
  for (const auto& [score, expected] : next) {
    const auto [r, k] = rank_and_key(submit(s, score, "P" + std::to_string(score)));
    EXPECT_EQ(r, expected) << score;
    EXPECT_TRUE(keys.insert(k).second) << "key used twice: " << k;
  }
}

TEST_P(ScoreServer, EqualScoresRankEarlierFirst) {
  auto& s = start();
  EXPECT_EQ(rank_and_key(submit(s, 300, "First")).first, 1);
  EXPECT_EQ(rank_and_key(submit(s, 300, "Second")).first, 2);
  EXPECT_EQ(rank_and_key(submit(s, 300, "Third")).first, 3);
  EXPECT_EQ(rank_and_key(submit(s, 400, "Top")).first, 1);
  EXPECT_EQ(rank_and_key(submit(s, 300, "Fourth")).first, 5);
  const auto rows = ranking(s);
  ASSERT_EQ(rows.size(), 6u);  // the header and five results
  const char* names[] = {"Top", "First", "Second", "Third", "Fourth"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i + 1].cells[0], std::to_string(i + 1));
    EXPECT_EQ(rows[i + 1].cells[1], names[i]);
  }
  EXPECT_EQ(rows[1].cells[2], "0000400");
  EXPECT_EQ(rows[2].cells[2], "0000300");
}

TEST_P(ScoreServer, RankingHighlightsTheOwnEntryAmongTheBest) {
  auto& s = start();
  submit(s, 900, "Ann", "Oslo");
  const auto key = rank_and_key(submit(s, 800, "Bob", "Lima")).second;
  submit(s, 700, "Cy", "Rome");
  for (const std::string& q : {"?mc=" + key, "?mc=" + [&] {
         std::string upper = key;
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return upper;
       }()}) {
    const auto rows = ranking(s, q);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].cls, "own");
    EXPECT_EQ(rows[2].cells[0], "2");
    EXPECT_EQ(rows[2].cells[1], "Bob");
    EXPECT_EQ(rows[2].cells[4], "Lima");
    EXPECT_NE(rows[1].cls, "own");
    EXPECT_NE(rows[3].cls, "own");
  }
  // Without a key, with an unknown one and with a malformed one: the plain ranking.
  for (const std::string q : {"", "?mc=", "?mc=0123456789abcdef0123456789abcdef", "?mc=xyz", "?mc=%3Cb%3E"}) {
    const auto rows = ranking(s, q);
    ASSERT_EQ(rows.size(), 4u) << q;
    for (const auto& r : rows) EXPECT_NE(r.cls, "own") << q;
  }
}

TEST_P(ScoreServer, RankingAppendsTheOwnEntryBelowTheBest) {
  auto& s = start();
  for (int i = 0; i < 101; ++i) submit(s, 1000 + i, "N" + std::to_string(i), "A" + std::to_string(i));
  const auto [rank, key] = rank_and_key(submit(s, 1000, "Late", "Here"));
  EXPECT_EQ(rank, 102);
  const auto rows = ranking(s, "?mc=" + key);
  ASSERT_EQ(rows.size(), 103u);  // header, 100 results, the gap, the own entry
  EXPECT_EQ(rows[1].cells[1], "N100");
  EXPECT_EQ(rows[100].cells[0], "100");
  EXPECT_EQ(rows[100].cells[1], "N1");
  EXPECT_EQ(rows[101].cls, "gap");
  EXPECT_EQ(rows[102].cls, "own");
  EXPECT_EQ(rows[102].cells[0], "102");
  EXPECT_EQ(rows[102].cells[1], "Late");
  EXPECT_EQ(rows[102].cells[2], "0001000");
  EXPECT_EQ(rows[102].cells[4], "Here");
  EXPECT_EQ(ranking(s).size(), 101u);
}

TEST_P(ScoreServer, ResetIsAcceptedAndStoresNothing) {
  auto& s = start();
  submit(s, 5, "Only");
  const auto res = request(s.port(), "/Tresvin/reset.php");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, "");
  EXPECT_EQ(res.headers.at("content-length"), "0");
  EXPECT_EQ(request(s.port(), "/Tresvin/reset.php?anything=1").status, 200);
  EXPECT_EQ(ranking(s).size(), 2u);
}

TEST_P(ScoreServer, HomeAndContactPages) {
  auto& s = start({"--contact", "scores@example.org"});
  const auto home = request(s.port(), "/");
  EXPECT_EQ(home.status, 200);
  EXPECT_EQ(home.headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_NE(home.body.find("<h1>Tresvin</h1>"), std::string::npos);
  const auto contact = request(s.port(), "/contact-us.html");
  EXPECT_EQ(contact.status, 200);
  EXPECT_NE(contact.body.find("mailto:scores@example.org"), std::string::npos);
  EXPECT_NE(contact.headers.at("content-security-policy").find("default-src 'none'"), std::string::npos);
}

TEST_P(ScoreServer, UnknownPathsAndMethods) {
  auto& s = start();
  for (const std::string path : {"/nope", "/Tresvin/", "/Tresvin/other.php", "/tresvin/reset.php",
                                 "/Tresvin/reset.php/x", "/contact-us.htm", "/index.html"}) {
    const auto res = request(s.port(), path);
    EXPECT_EQ(res.status, 404) << path;
    EXPECT_EQ(res.body, "not found\n");
  }
  for (const std::string method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "BREW"}) {
    auto res = request(s.port(), "/Tresvin/submit-score.php?score=1&name=a&address=b", method);
    EXPECT_EQ(res.status, 405) << method;
    EXPECT_EQ(res.headers["allow"], "GET, HEAD") << method;
  }
  const auto post = request(s.port(), "/", "POST", "Content-Length: 5\r\n");
  EXPECT_EQ(post.status, 405);
  const auto head = request(s.port(), "/", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
  EXPECT_NE(head.headers.at("content-length"), "0");
  EXPECT_EQ(ranking(s).size(), 0u);  // the refused submissions stored nothing
}

TEST_P(ScoreServer, RefusesBadSubmissionsWithAReason) {
  auto& s = start();
  const std::pair<std::string, std::string> cases[] = {
      {"", "missing parameter: score"},
      {"?name=a&address=b", "missing parameter: score"},
      {"?score=1&address=b", "missing parameter: name"},
      {"?score=1&name=a", "missing parameter: address"},
      {"?score=1&name=a&name=b&address=c", "repeated parameter: name"},
      {"?score=-5&name=a&address=b", "score must be decimal digits"},
      {"?score=1e3&name=a&address=b", "score must be decimal digits"},
      {"?score=&name=a&address=b", "score must be decimal digits"},
      {"?score=2147483648&name=a&address=b", "score must be at most 2147483647"},
      {"?score=1&name=&address=b", "name must be 1 to 32 characters"},
      {"?score=1&name=" + std::string(33, 'x') + "&address=b", "name must be 1 to 32 characters"},
      {"?score=1&name=a&address=" + std::string(256, 'x'), "address must be up to 255 characters"},
      {"?score=1&name=%FF&address=b", "name is not valid UTF-8"},
      {"?score=1&name=a&address=%E2%82", "address is not valid UTF-8"},
      {"?score=1&name=a%0D%0Ab&address=b", "name contains a control character"},
      {"?score=1&name=a&address=%7F", "address contains a control character"},
  };
  for (const auto& [query, reason] : cases) {
    const auto res = request(s.port(), "/Tresvin/submit-score.php" + query);
    EXPECT_EQ(res.status, 400) << query;
    EXPECT_EQ(res.body, reason + "\n") << query;
  }
  EXPECT_EQ(ranking(s).size(), 0u);
}

TEST_P(ScoreServer, HostileNamesAreStoredAndShownExactly) {
  auto& s = start();
  const std::string names[] = {
      "Tom & Jerry",
      "a+b=c",
      "  two  spaces ",
      "Zo\xC3\xAB",
      "<script>alert(1)</script>",
      "x'; DROP TABLE scores;--",
      "Robert\"); DELETE FROM scores;--",
      "100% <b>bold</b>",
      "back\\slash {a,b} \"q\"",
      "NULL",
  };
  std::vector<std::string> keys;
  std::vector<std::pair<std::string, std::string>> expected;  // name and address as stored
  for (const auto& name : names) {
    keys.push_back(rank_and_key(submit(s, 42, name, name)).second);
    expected.emplace_back(name, name);
  }
  // The game puts names into the query as typed: an '&' in them arrives unencoded and stays in the value.
  const auto raw = request(s.port(), "/Tresvin/submit-score.php?score=42&name=Ben%20&%20Jerry&address=x&y");
  keys.push_back(rank_and_key(raw.body).second);
  expected.emplace_back("Ben & Jerry", "x&y");
  // A raw space ends the request target: the HTTP layer refuses the request, and nothing is stored.
  EXPECT_EQ(request(s.port(), "/Tresvin/submit-score.php?score=42&name=Tom & Jerry&address=x").status, 400);

  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto res = request(s.port(), "/Tresvin/internet-score-ranking.php?mc=" + keys[i]);
    EXPECT_EQ(res.body.find("<script"), std::string::npos);
    EXPECT_EQ(res.body.find("<b>"), std::string::npos);
    const auto rows = table_rows(res.body);
    const auto own = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.cls == "own"; });
    ASSERT_NE(own, rows.end()) << expected[i].first;
    // A value wider than its column is cut in the cell and whole in the cell's title.
    for (const auto& [column, value] : {std::pair{1, expected[i].first}, std::pair{4, expected[i].second}}) {
      const std::string& whole = own->titles[column].empty() ? own->cells[column] : own->titles[column];
      EXPECT_EQ(whole, value);
      if (!own->titles[column].empty()) {
        EXPECT_EQ(own->cells[column].substr(0, 7), value.substr(0, 7));
        EXPECT_TRUE(own->cells[column].ends_with("\u2026"));
      }
    }
  }
  EXPECT_EQ(ranking(s).size(), keys.size() + 1);  // every entry there: nothing dropped, nothing injected
}

TEST_P(ScoreServer, LimitsSubmissionsPerClient) {
  auto& s = start({"--rate-limit", "3"});
  // Refused submissions do not use up the allowance.
  EXPECT_EQ(request(s.port(), "/Tresvin/submit-score.php?score=x&name=a&address=b").status, 400);
  for (int i = 0; i < 3; ++i) submit(s, i, "n");
  auto res = request(s.port(), "/Tresvin/submit-score.php?score=9&name=n&address=b");
  EXPECT_EQ(res.status, 429);
  EXPECT_EQ(res.headers["retry-after"], "60");
  EXPECT_EQ(ranking(s).size(), 4u);  // the ranking is still served
}

TEST_P(ScoreServer, RefusesRequestsLargerThan32KBOfLineAnd8KBOfHeaders) {
  auto& s = start();
  const auto long_target = request(s.port(), "/Tresvin/submit-score.php?score=1&name=" + std::string(33000, 'a'));
  EXPECT_EQ(long_target.status, 414);
  // A line of 30 KB, longer than the library's own limit, reaches the submission with its whole query.
  const auto long_name = request(s.port(), "/Tresvin/submit-score.php?score=1&address=x&name=" + std::string(30000, 'a'));
  EXPECT_EQ(long_name.status, 400);
  EXPECT_EQ(long_name.body, "name must be 1 to 32 characters\n");
  const auto long_path = request(s.port(), "/" + std::string(20000, 'p'));
  EXPECT_EQ(long_path.status, 414);
  std::string headers;
  for (int i = 0; i < 20; ++i) headers += "X-Filler-" + std::to_string(i) + ": " + std::string(500, 'b') + "\r\n";
  EXPECT_EQ(request(s.port(), "/", "GET", headers).status, 431);
  EXPECT_EQ(request(s.port(), "/", "GET", "X-Big: " + std::string(10000, 'c') + "\r\n").status, 431);
  const auto body = exchange(s.port(), "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 20000\r\n\r\n" +
                                           std::string(20000, 'd'));
  EXPECT_EQ(body.status, 413);
  // Just under the limit is fine.
  EXPECT_EQ(request(s.port(), "/", "GET", "X-Filler: " + std::string(7000, 'e') + "\r\n").status, 200);
  EXPECT_EQ(ranking(s).size(), 0u);
  // Every refusal is in the access log, also those made before a request could be read.
  s.wait_for_log(" 200 ");
  for (const char* status : {" - - 414 ", " 431 ", " 413 "}) EXPECT_NE(s.log().find(status), std::string::npos) << status;
}

TEST_P(ScoreServer, Http11WithoutHostIsRefused) {
  auto& s = start();
  EXPECT_EQ(exchange(s.port(), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n").status, 400);
  EXPECT_EQ(exchange(s.port(), "GET / HTTP/1.0\r\n\r\n").status, 200);  // HTTP/1.0 has no Host header
  EXPECT_EQ(exchange(s.port(), "GET / HTTP/1.1\r\nHost: example.org\r\nConnection: close\r\n\r\n").status, 200);
}

TEST_P(ScoreServer, LogHoldsNoSecretOrAddress) {
  auto& s = start();
  const auto key = rank_and_key(submit(s, 77, "SecretName", "SecretPlace")).second;
  request(s.port(), "/Tresvin/internet-score-ranking.php?mc=" + key);
  request(s.port(), "/Tresvin/reset.php");
  s.wait_for_log("GET /Tresvin/reset.php 200");  // the line is written once the reply is out
  const std::string log = s.log();
  EXPECT_NE(log.find("GET /Tresvin/submit-score.php 200"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /Tresvin/internet-score-ranking.php 200"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /Tresvin/reset.php 200"), std::string::npos) << log;
  for (const std::string& secret : {key, std::string("SecretName"), std::string("SecretPlace"),
                                   std::string("127.0.0.1 "), std::string("client=127")}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
  }
}

TEST_P(ScoreServer, ResultsSurviveARestart) {
  auto& first = start();
  const auto key = rank_and_key(submit(first, 321, "Keeper")).second;
  EXPECT_EQ(first.stop(SIGINT), 0);
  auto& second = start();
  const auto rows = ranking(second, "?mc=" + key);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].cls, "own");
  EXPECT_EQ(rows[1].cells[1], "Keeper");
}

TEST_P(ScoreServer, TheGamesOwnClientIsUnderstood) {
  auto& s = start();
  const std::string base = "http://127.0.0.1:" + std::to_string(s.port());
  EXPECT_EQ(net::httpGet(flow::resetUrl(base)), "");
  for (const std::string name : {"Tom & Jerry", "a+b", "#1 Zo\xC3\xAB", "100%", "Bomb"}) {
    const auto reply = flow::parseSubmitReply(net::httpGet(flow::submitUrl(base, 1234560, name, "unknow")));
    ASSERT_TRUE(reply) << name;
    const auto rows = table_rows(net::httpGet(flow::rankingUrl(base, reply->key)));
    const auto own = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.cls == "own"; });
    ASSERT_NE(own, rows.end()) << name;
    EXPECT_EQ(own->cells[0], reply->rank);
    EXPECT_EQ(own->cells[1], name);
    EXPECT_EQ(own->cells[2], "1234560");
  }
  EXPECT_EQ(table_rows(net::httpGet(flow::rankingUrl(base))).size(), 6u);
}

// The game's address box takes 255 characters: the server stores all of them and its page cuts them for
// display. A refusal reaches the player as the failure message; its status and reason go to the terminal.
TEST_P(ScoreServer, TakesTheLongestAddressTheGameSends) {
  auto& s = start();
  const std::string base = "http://127.0.0.1:" + std::to_string(s.port());
  const std::string longest = std::string(250, 'a') + "\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB";
  const auto reply = flow::parseSubmitReply(net::httpGet(flow::submitUrl(base, 1234560, "Ann", longest)));
  ASSERT_TRUE(reply);
  const auto rows = table_rows(net::httpGet(flow::rankingUrl(base, reply->key)));
  const auto own = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.cls == "own"; });
  ASSERT_NE(own, rows.end());
  EXPECT_EQ(own->titles[4], longest);
  EXPECT_TRUE(own->cells[4].ends_with("\u2026"));
  EXPECT_LT(own->cells[4].size(), 40u);

  const net::HttpReply refused = net::httpFetch(flow::submitUrl(base, 1234560, "Ann", longest + "b"));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(net::httpGet(flow::submitUrl(base, 1234560, "Ann", longest + "b")), "");
  EXPECT_EQ(net::refusalNote(refused), "Tresvin: the score server answered 400: address must be up to 255 characters");
  EXPECT_EQ(ranking(s).size(), 2u);
}

TEST_P(ScoreServer, AnswersPipelinedRequestsInOrder) {
  auto& s = start();
  const std::string head = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::string replies =
      exchange_raw(s.port(), "GET /Tresvin/reset.php" + head + "\r\nGET /nope" + head + "\r\nGET /contact-us.html" +
                                 head + "Connection: close\r\n\r\n");
  const auto first = replies.find("HTTP/1.1 200 OK\r\n");
  const auto second = replies.find("HTTP/1.1 404 Not Found\r\n");
  const auto third = replies.find("HTTP/1.1 200 OK\r\n", second);
  ASSERT_NE(third, std::string::npos) << replies;
  EXPECT_LT(first, second);
  EXPECT_NE(replies.find("<h1>Contact us</h1>", third), std::string::npos);
}

TEST_P(ScoreServer, StopsCleanlyWithAnIdleConnectionOpen) {
  auto& s = start();
  // A keep-alive request: the client keeps the connection open after the reply, until the server closes it.
  auto pending = std::async(std::launch::async,
                            [&] { return exchange(s.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); });
  s.wait_for_log("GET / 200");
  EXPECT_EQ(s.stop(SIGTERM), 0);
  EXPECT_EQ(pending.get().status, 200);
}

TEST_P(ScoreServer, StopsAtOnceWithAHalfSentRequest) {
  auto& s = start();
  const int sock = connect_from("127.0.0.1", s.port());
  ASSERT_GE(sock, 0);
  const std::string half = "GET /Tresvin/internet-score-ranking.php HTTP/1.1\r\nHo";
  ASSERT_EQ(send(sock, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(s.stop(SIGTERM), 0);
  // Not the request's own time limit (10 s): a bound far above what a prompt stop takes.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
  close(sock);
}

TEST_P(ScoreServer, RefusesToShareItsPort) {
  auto& s = start();
  try {
    ServerProcess second({"--database", db_->connection(), "--listen", "127.0.0.1:" + std::to_string(s.port())});
    ADD_FAILURE() << "a second server started on port " << s.port();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:" + std::to_string(s.port())),
              std::string::npos)
        << e.what();
  }
}

TEST_P(ScoreServer, TwoProcessesShareOneDatabase) {
  auto& a = start();
  auto& b = start();
  EXPECT_EQ(rank_and_key(submit(a, 100, "FromA")).first, 1);
  auto rows = ranking(b);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].cells[1], "FromA");
  EXPECT_EQ(rank_and_key(submit(b, 200, "FromB")).first, 1);
  EXPECT_EQ(rank_and_key(submit(a, 150, "FromA2")).first, 2);
  rows = ranking(b);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].cells[1], "FromB");
  EXPECT_EQ(rows[2].cells[1], "FromA2");
  EXPECT_EQ(rows[3].cells[1], "FromA");
}

TEST_P(ScoreServer, ConcurrentSubmissionsAllLand) {
  auto& s = start();
  constexpr int threads = 6, each = 20;
  std::vector<std::thread> workers;
  std::vector<std::vector<std::string>> keys(threads);
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < each; ++i) keys[t].push_back(rank_and_key(submit(s, t * 1000 + i, "T")).second);
    });
  }
  for (auto& w : workers) w.join();
  std::set<std::string> all;
  for (const auto& k : keys) all.insert(k.begin(), k.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(threads * each));
  const auto rows = ranking(s);
  ASSERT_EQ(rows.size(), 101u);
  for (std::size_t i = 2; i < rows.size(); ++i) EXPECT_GT(rows[i - 1].cells[2], rows[i].cells[2]);
}

// An honest expert game's record and the score the game sends with it; `seed` picks the game.
struct PlayedRecord {
  std::string record;
  std::int32_t score = 0;
};
PlayedRecord played_record(std::uint64_t seed) {
  for (;; ++seed) {
    const auto g = tresvin::testing::playGame(seed, 1, 12);
    if (g.score <= 0) continue;  // the game never sends a score below 0; 0 would tie in the tests below
    return {board::base64urlEncode(*board::encodeRecord(g.record)), scores::displayedScore(g.score, g.levelNo)};
  }
}

std::string submit_target(std::int64_t score, std::string_view name, const std::string& game) {
  return "/Tresvin/submit-score.php?score=" + std::to_string(score) + "&name=" + percent_encode(name) +
         "&address=Here" + (game.empty() ? "" : "&game=" + game);
}

TEST_P(ScoreServer, AGameRecordThatReplaysToTheScoreIsVerified) {
  auto& s = start();
  const PlayedRecord game = played_record(1);
  submit(s, game.score + 1000, "Above");
  submit(s, game.score > 0 ? game.score - 1 : 0, "Below");
  auto res = request(s.port(), submit_target(game.score, "Honest", game.record));
  ASSERT_EQ(res.status, 200) << res.body;
  EXPECT_EQ(res.headers.at("x-tresvin-verified"), "yes");
  const auto [rank, key] = rank_and_key(res.body);
  EXPECT_EQ(rank, 2);
  // The same record with the score one higher: stored, but without the mark.
  res = request(s.port(), submit_target(game.score + 1, "Greedy", game.record));
  ASSERT_EQ(res.status, 200) << res.body;
  EXPECT_EQ(res.headers.at("x-tresvin-verified"), "no");
  EXPECT_EQ(rank_and_key(res.body).first, 2);

  const auto rows = ranking(s, "?mc=" + key);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"#", "Name", "Score", "", "From", "Date"}));
  std::map<std::string, std::string> tick;
  for (std::size_t i = 1; i < rows.size(); ++i) tick[rows[i].cells[1]] = rows[i].cells[3];
  EXPECT_EQ(tick, (std::map<std::string, std::string>{{"Above", ""}, {"Greedy", ""}, {"Honest", "\u2713"}, {"Below", ""}}));
  EXPECT_EQ(rows[3].cls, "own");
  EXPECT_EQ(rows[3].cells[1], "Honest");
  EXPECT_EQ(rows[3].titles[3], "Verified: the server replayed this game and reached exactly this score");

  // Records that do not replay are refused with their reason; nothing is stored.
  const std::string bytes = *board::base64urlDecode(game.record);
  const std::pair<std::string, std::string> refused[] = {
      {"%21garbage", "the game record is not base64url"},
      {board::base64urlEncode(bytes.substr(0, bytes.size() - 1)),
       "the game record does not replay: the game record ends before Game Over"},
      {board::base64urlEncode(std::string("\x01\x00\xff\x01", 4)), "the game record ends inside a deal's seed"},
  };
  for (const auto& [record, reason] : refused) {
    res = request(s.port(), submit_target(game.score, "Cheat", record));
    EXPECT_EQ(res.status, 400);
    EXPECT_EQ(res.body, reason + "\n");
  }
  EXPECT_EQ(ranking(s).size(), 5u);
}

TEST_P(ScoreServer, VerifiedOnlyRanksAndTakesOnlyVerifiedResults) {
  // Results from before the switch stay in the database, unranked.
  auto& before = start();
  submit(before, 99999990, "OldStyle");
  EXPECT_EQ(before.stop(SIGTERM), 0);
  auto& s = start({"--rate-limit", "0", "--verified-only"});
  EXPECT_NE(s.log().find("verified results only"), std::string::npos);
  auto res = request(s.port(), "/Tresvin/submit-score.php?score=500&name=Ann&address=Oslo");
  EXPECT_EQ(res.status, 400);
  EXPECT_EQ(res.body, "this server ranks only verified games: the submission needs the game's record (game=)\n");
  const PlayedRecord game = played_record(2);
  res = request(s.port(), submit_target(game.score + 1, "Greedy", game.record));
  EXPECT_EQ(res.status, 400);
  EXPECT_EQ(res.body, "this server ranks only verified games: the game record ends with the score " +
                          std::to_string(game.score) + ", not " + std::to_string(game.score + 1) + "\n");
  res = request(s.port(), submit_target(game.score, "Honest", game.record));
  ASSERT_EQ(res.status, 200) << res.body;
  EXPECT_EQ(rank_and_key(res.body).first, 1);
  const auto page = request(s.port(), "/Tresvin/internet-score-ranking.php");
  EXPECT_NE(page.body.find("Only verified games are ranked here"), std::string::npos);
  const auto rows = table_rows(page.body);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].cells[1], "Honest");
  EXPECT_EQ(rows[1].cells[3], "\u2713");
}

TEST_P(ScoreServer, ADatabaseFromBeforeVerificationIsCarriedOver) {
  // The table as servers made it before results could be verified, with one result in it.
  const bool sqlite = GetParam() == "sqlite";
  execute_sql(db_->connection(),
              std::string("CREATE TABLE scores (id ") + (sqlite ? "INTEGER PRIMARY KEY" : "bigserial PRIMARY KEY") +
                  ", key TEXT NOT NULL UNIQUE, score INTEGER NOT NULL CHECK (score >= 0), name TEXT NOT NULL, "
                  "address TEXT NOT NULL, client TEXT NOT NULL, created " +
                  (sqlite ? "INTEGER" : "bigint") + " NOT NULL);"
                  "CREATE INDEX scores_rank ON scores (score DESC, id);"
                  "INSERT INTO scores (key, score, name, address, client, created) VALUES "
                  "('0123456789abcdef0123456789abcdef', 70000000, 'Veteran', 'Here', '192.0.2.1', 1049587200);");
  auto& s = start();
  const PlayedRecord game = played_record(3);
  const auto res = request(s.port(), submit_target(game.score, "Honest", game.record));
  ASSERT_EQ(res.status, 200) << res.body;
  EXPECT_EQ(res.headers.at("x-tresvin-verified"), "yes");
  EXPECT_EQ(rank_and_key(res.body).first, 2);
  const auto rows = ranking(s);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].cells[1], "Veteran");
  EXPECT_EQ(rows[1].cells[3], "");
  EXPECT_EQ(rows[2].cells[3], "\u2713");
  // A second start finds the column there already.
  EXPECT_EQ(s.stop(SIGTERM), 0);
  auto& again = start({"--rate-limit", "0", "--verified-only"});
  EXPECT_EQ(table_rows(request(again.port(), "/Tresvin/internet-score-ranking.php").body).size(), 2u);
}

TEST_P(ScoreServer, RanksFollowArrivalAcrossTwoProcesses) {
  auto& a = start();
  auto& b = start();
  constexpr int threads = 16, each = 25;
  const int scores[] = {1000, 1000, 1000, 2000, 500};
  std::vector<std::vector<std::pair<int, std::string>>> replies(threads);
  std::vector<std::thread> clients;
  for (int t = 0; t < threads; ++t) {
    clients.emplace_back([&, t] {
      for (int i = 0; i < each; ++i) {
        const auto& server = (t + i) % 2 == 0 ? a : b;
        replies[t].push_back(rank_and_key(submit(server, scores[(t * 7 + i) % 5], "C")));
      }
    });
  }
  for (auto& c : clients) c.join();
  // The order of arrival is the order of the ids; each rank must count exactly the results that came before
  // with the same score or more.
  std::map<std::string, std::pair<std::int64_t, int>> stored;  // key -> id, score
  for (const auto& row : query_sql(db_->connection(), "SELECT key, id, score FROM scores")) {
    stored[row[0]] = {std::stoll(row[1]), std::stoi(row[2])};
  }
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(threads * each));
  std::set<int> ranks_of_1000;
  for (const auto& list : replies) {
    for (const auto& [rank, key] : list) {
      const auto [id, score] = stored.at(key);
      int expected = 1;
      for (const auto& [k, other] : stored) expected += other.first < id && other.second >= score;
      EXPECT_EQ(rank, expected) << "score " << score;
      if (score == 1000) ranks_of_1000.insert(rank);
    }
  }
  EXPECT_EQ(ranks_of_1000.size(), static_cast<std::size_t>(threads * each * 3 / 5));  // no rank given twice
}

TEST_P(ScoreServer, APostgresRestartCostsNoFailedRequest) {
  if (GetParam() != "postgres") GTEST_SKIP() << "a PostgreSQL server restart";
  auto& a = start();
  auto& b = start();
  // Several pooled connections in each process, all of which the restart cuts.
  std::vector<std::thread> warm;
  for (int t = 0; t < 8; ++t) {
    warm.emplace_back([&, t] {
      submit(t % 2 ? a : b, 10 + t, "Warm");
      ranking(t % 2 ? a : b);
    });
  }
  for (auto& w : warm) w.join();
  restart_postgres();
  int failed = 0;
  for (int i = 0; i < 60; ++i) {
    const auto& s = i % 2 ? a : b;
    failed += request(s.port(), "/Tresvin/submit-score.php?score=" + std::to_string(100 + i) + "&name=After&address=x")
                  .status != 200;
    failed += request(s.port(), "/Tresvin/internet-score-ranking.php").status != 200;
  }
  EXPECT_EQ(failed, 0);
  for (const auto* s : {&a, &b}) EXPECT_EQ(s->log().find(" error: "), std::string::npos) << s->log();
}

TEST_P(ScoreServer, DatabaseNoticesStayOutOfTheLog) {
  auto& a = start();
  auto& b = start();  // finds the schema there: "already exists" notices
  submit(a, 5, "N");
  ranking(b);
  for (const auto* s : {&a, &b}) {
    EXPECT_EQ(s->log().find("already exists"), std::string::npos) << s->log();
    EXPECT_EQ(s->log().find("NOTICE"), std::string::npos) << s->log();
  }
}

// Slow and idle clients from other addresses (127.0.0.2 to .5) while a normal client on 127.0.0.1 asks for the
// ranking page ten times a second: it must always be answered, within a second.
TEST_P(ScoreServer, NormalClientsAreAnsweredDuringSlowClientAttacks) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the connections are handled alike for both stores";
  // Few workers, so that a server that gave each connection a worker of its own would be seen to starve.
  auto& s = start({"--rate-limit", "0", "--threads", "4"});
  const auto attacker_address = [](int i) { return "127.0.0." + std::to_string(2 + i % 4); };
  const std::string head_start = "GET /Tresvin/internet-score-ranking.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
  using Attack = std::function<void(const std::atomic<bool>&)>;
  const std::pair<const char*, Attack> attacks[] = {
      {"200 connections sending their head a byte at a time",
       [&](const std::atomic<bool>& stop) {
         std::vector<int> socks;
         for (int i = 0; i < 200; ++i) socks.push_back(connect_from(attacker_address(i), s.port()));
         for (int sock : socks) send(sock, head_start.data(), head_start.size(), MSG_NOSIGNAL);
         while (!stop) {
           for (int sock : socks) send(sock, "a", 1, MSG_NOSIGNAL);
           for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
         for (int sock : socks) close(sock);
       }},
      {"the same, reopening every connection the server closes",
       [&](const std::atomic<bool>& stop) {
         std::vector<int> socks(200, -1);
         while (!stop) {
           for (int i = 0; i < 200; ++i) {
             char probe;
             if (socks[i] >= 0 && recv(socks[i], &probe, 1, MSG_DONTWAIT | MSG_PEEK) == 0) {
               close(socks[i]);
               socks[i] = -1;
             }
             if (socks[i] < 0) {
               socks[i] = connect_from(attacker_address(i), s.port());
               send(socks[i], head_start.data(), head_start.size(), MSG_NOSIGNAL);
             } else {
               send(socks[i], "a", 1, MSG_NOSIGNAL);
             }
           }
           std::this_thread::sleep_for(std::chrono::milliseconds(200));
         }
         for (int sock : socks) close(sock);
       }},
      {"32 keep-alive connections sending a request every 4 s",
       [&](const std::atomic<bool>& stop) {
         std::vector<int> socks;
         for (int i = 0; i < 32; ++i) socks.push_back(connect_from(attacker_address(i), s.port()));
         const std::string req = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
         while (!stop) {
           for (int sock : socks) {
             send(sock, req.data(), req.size(), MSG_NOSIGNAL);
             char buf[16384];
             recv(sock, buf, sizeof buf, MSG_DONTWAIT);  // the reply is not waited for
           }
           for (int i = 0; i < 40 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
         for (int sock : socks) close(sock);
       }},
  };
  for (const auto& [name, attack] : attacks) {
    std::atomic<bool> stop{false};
    std::thread attacker([&, fn = attack] { fn(stop); });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    auto worst = std::chrono::steady_clock::duration::zero();
    int unanswered = 0, asked = 0;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         std::chrono::steady_clock::now() < until; ++asked) {
      const auto t0 = std::chrono::steady_clock::now();
      unanswered += request(s.port(), "/Tresvin/internet-score-ranking.php", "GET", "", 3).status != 200;
      worst = std::max(worst, std::chrono::steady_clock::now() - t0);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stop = true;
    attacker.join();
    EXPECT_EQ(unanswered, 0) << name;
    EXPECT_LT(worst, std::chrono::seconds(1)) << name;
    std::printf("%s: %d requests, slowest answer %.1f ms\n", name, asked,
                std::chrono::duration<double, std::milli>(worst).count());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ScoreServer, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace tresvin::server::testing
