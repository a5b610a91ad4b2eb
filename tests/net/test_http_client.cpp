#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "flow/online_rules.hpp"
#include "net/http_client.hpp"

using namespace tresvin::net;
using namespace std::chrono_literals;

namespace {
// A real HTTP server on a loopback port with the answers the tests need.
class TestServer {
 public:
  TestServer() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("17#abc", "text/plain"); });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("http://127.0.0.1:1/ok"); });
    server_.Get("/size", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(1500ms);
      res.set_content("late", "text/plain");
    });
    server_.Get("/Tresvin/submit-score.php", [this](const httplib::Request& req, httplib::Response& res) {
      seen_ = {req.get_param_value("score"), req.get_param_value("name"), req.get_param_value("address")};
      params_ = req.params.size();
      res.set_content("3#k", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~TestServer() {
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::array<std::string, 3> seen_;
  std::size_t params_ = 0;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};
}  // namespace

bool curlMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libcurl") != std::string::npos) return true;
  }
  return false;
}

// libcurl and what it brings stay out of the game's start and memory until it talks to the server.
TEST(HttpGet, LibcurlIsLoadedAtTheFirstRequest) {
  EXPECT_FALSE(curlMapped());
  TestServer server;
  EXPECT_EQ(httpGet(server.base() + "/ok"), "17#abc");
  EXPECT_TRUE(curlMapped());
}

TEST(HttpGet, BodyOnlyForA200WithinLimits) {
  TestServer server;
  const std::string b = server.base();
  EXPECT_EQ(httpGet(b + "/ok"), "17#abc");
  EXPECT_EQ(httpGet(b + "/missing"), "");
  EXPECT_EQ(httpGet(b + "/moved"), "") << "redirects are not followed";
  EXPECT_EQ(httpGet(b + "/size?n=65536").size(), 65536u);
  EXPECT_EQ(httpGet(b + "/size?n=65537"), "") << "over 64 KB";
  EXPECT_EQ(httpGet("https://127.0.0.1/ok"), "") << "plain HTTP only";
  EXPECT_EQ(httpGet("file:///etc/hostname"), "");
  EXPECT_EQ(httpGet("not a url"), "");
}

TEST(HttpGet, ServerThatNeverAnswersTimesOut) {
  TestServer server;
  // The reply comes after 1.5 s, well inside the usual limits: only the shorter time-out makes it empty.
  EXPECT_EQ(httpGet(server.base() + "/slow", HttpLimits{500ms, 500ms, 1024}), "");
}

TEST(HttpGet, NobodyListening) {
  // Bind a port, then close it, so that nothing listens there.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  EXPECT_EQ(httpGet("http://127.0.0.1:" + std::to_string(port) + "/ok"), "");
}

TEST(Submit, ValuesArriveExactlyAsTyped) {
  TestServer server;
  for (const std::string name : {"A&B #1+2 =x", "Zoë", "Bomb", "100% 'quoted'; DROP", "a?b/c"}) {
    const std::string reply = httpGet(tresvin::flow::submitUrl(server.base(), 12343, name, "Köln, Am Ring 1"));
    EXPECT_EQ(reply, "3#k") << name;
    EXPECT_EQ(server.seen_[0], "12343");
    EXPECT_EQ(server.seen_[1], name);
    EXPECT_EQ(server.seen_[2], "Köln, Am Ring 1");
    EXPECT_EQ(server.params_, 3u) << "nothing in the name splits the query";
  }
}

TEST(Submit, PercentEncoding) {
  EXPECT_EQ(percentEncode("~a-Z_0.9"), "~a-Z_0.9");
  EXPECT_EQ(percentEncode("ë#&+"), "%C3%AB%23%26%2B");
}

TEST(Submit, ServerBaseUrlFromTheEnvironment) {
  ::unsetenv("TRESVIN_SERVER_URL");
  EXPECT_EQ(serverBaseUrl(), "http://127.0.0.1:8765");
  ::setenv("TRESVIN_SERVER_URL", "http://scores.example.org/games/", 1);
  EXPECT_EQ(serverBaseUrl(), "http://scores.example.org/games");
  ::unsetenv("TRESVIN_SERVER_URL");
}


// What the terminal hears of an answer other than 200: the status and the first line of the reason, without
// control characters, at most 200 bytes of it; nothing for a 200 or when no answer came.
TEST(Submit, RefusalNote) {
  struct Case {
    long status;
    std::string body;
    std::optional<std::string> note;
  };
  const std::string prefix = "Tresvin: the score server answered ";
  const Case cases[] = {
      {200, "17#abc", std::nullopt},
      {0, "", std::nullopt},
      {400, "address must be up to 255 characters", prefix + "400: address must be up to 255 characters"},
      {429, "too many\r\nsecond line", prefix + "429: too many"},
      {503, "\x1b]0;title\x07 down", prefix + "503: ?]0;title? down"},
      {502, "", prefix + "502"},
      {400, std::string(300, 'x'), prefix + "400: " + std::string(200, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(refusalNote(HttpReply{c.status, c.body}), c.note) << c.status;
}
