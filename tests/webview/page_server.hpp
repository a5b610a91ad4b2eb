// A real HTTP server on a loopback port with the pages the web view tests need.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace webview_test {

// A dark table cell of 200 x 80 pixels at 60, 40 with a name on it.
inline const std::string kTablePage =
    "<html><head><title>Ranking</title></head><body style=\"margin:0\">"
    "<table style=\"margin:40px 0 0 60px; border-collapse:collapse\">"
    "<tr><td style=\"background-color:#203040; color:#ffffff; width:200px; height:80px\">Zo\xC3\xAB</td></tr>"
    "</table></body></html>";

// Sixty bands of 40 pixels, blue and red by turns, and a link to the table page under them.
inline std::string longPage() {
  std::string page = "<html><body style=\"margin:0\">";
  for (int i = 0; i < 60; ++i)
    page += "<p style=\"margin:0; height:40px; background-color:" + std::string(i % 2 ? "#ff0000" : "#0000ff") +
            "\">row " + std::to_string(i) + "</p>";
  return page + "<a href=\"/table\" style=\"display:block; height:40px\">on to the table</a></body></html>";
}

// "/held" answers only once the test lets it; every page counts the requests it gets.
class PageServer {
 public:
  PageServer() {
    route("/table", [](const httplib::Request&, httplib::Response& res) { res.set_content(kTablePage, "text/html"); });
    route("/long", [](const httplib::Request&, httplib::Response& res) { res.set_content(longPage(), "text/html"); });
    route("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/html"); });
    // A name in black on white, as the ranking shows names: the query value n.
    route("/name", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("<html><body style=\"margin:0; font:bold 14px 'Courier New'\">" + req.get_param_value("n") +
                          "</body></html>",
                      "text/html; charset=utf-8");
    });
    route("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<p>not here</p>", "text/html");
    });
    route("/held", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return release_; });
      res.set_content("<html><body style=\"background-color:#00ff00\">late</body></html>", "text/html");
    });
    route("/links", [this](const httplib::Request&, httplib::Response& res) {
      // Three link blocks of 100 pixels one under the other: to this host, to another host, to a place below.
      const std::string other = "http://localhost:" + std::to_string(port_) + "/table";
      res.set_content("<html><body style=\"margin:0\">"
                      "<a href=\"table\" style=\"display:block; height:100px\">here</a>"
                      "<a href=\"" + other + "\" style=\"display:block; height:100px\">away</a>"
                      "<a href=\"#end\" style=\"display:block; height:100px\">down</a>"
                      "<div style=\"height:2000px\"></div><p id=\"end\">end</p></body></html>",
                      "text/html");
    });
    route("/dressed", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><link rel=\"stylesheet\" href=\"/look.css\"></head><body style=\"margin:0\">"
                      "<div class=\"band\">band</div><img src=\"/dot.png\"><img src=\"http://localhost:1/far.png\">"
                      "<div style=\"height:20px; background-image:url(/dot.png); background-repeat:repeat-x\"></div>"
                      "</body></html>",
                      "text/html");
    });
    route("/look.css", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("@import url(/loop.css); .band { background-color: #123456; height: 50px }", "text/css");
    });
    route("/loop.css", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("@import url(/look.css); p { margin: 0 }", "text/css");  // and round again
    });
    route("/dot.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(redPicture(), "image/png"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PageServer() {
    release();
    server_.stop();
    thread_.join();
  }
  // Counted before the answer goes out, so that a test that has its reply also sees the count.
  void route(const std::string& path, httplib::Server::Handler handler) {
    server_.Get(path, [this, path, handler](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        ++hits_[path];
      }
      handler(req, res);
    });
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  int hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }

  // A 30 x 20 red picture in PNG form, made with SDL itself.
  static std::string redPicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 0));
    std::string bytes(30 * 20 * 4 + 1024, '\0');
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::map<std::string, int> hits_;
};

}  // namespace webview_test
