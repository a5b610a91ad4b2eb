// cpp-httplib's server with connections served by our own loop: every request is bounded in size and in the
// time it may take to arrive, idle connections wait for the next request only so long, and a stop wakes them
// all at once.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>

namespace tresvin::server {

struct ConnectionLimits {
  // The request line: long enough for a submission that carries the record of a long game (a record of
  // board::kMaxRecordChars with the longest name and address takes some 24 KB).
  std::size_t max_line_bytes = 32768;
  std::size_t max_request_bytes = 8192;  // headers and body together, after the request line
  std::chrono::milliseconds read_timeout{5000};     // for each read
  std::chrono::milliseconds write_timeout{5000};    // for each write
  std::chrono::milliseconds request_timeout{10000};  // for the whole request, from its first byte
  std::chrono::milliseconds keep_alive_timeout{5000};
  int keep_alive_max = 1000;  // requests on one connection
  int backlog = 1024;
};

class HttpServer : public httplib::Server {
 public:
  explicit HttpServer(ConnectionLimits limits = {});
  ~HttpServer() override;

  // Binds to host and port (0: any free port) and returns the port, or -1 when it cannot.
  int bind(const std::string& host, int port);
  // Serves until shutdown(); false when the listening socket failed.
  bool serve();
  // Stops accepting, lets requests in progress finish and closes idle connections. Safe from any thread, and
  // before serve() too.
  void shutdown();

  // For handlers: the connection of the request being served closes after its response.
  static void close_after_response();
  // For the error handler: the request being served went past the size limit.
  static bool request_too_large();
  // For the access log: how long ago the request being served began to arrive.
  static std::chrono::microseconds request_age();
  // For handlers: the whole target of the request being served. The library refuses request lines longer
  // than its own 8 KB, so a longer one reaches it without its query, which is kept here.
  static std::string_view request_target(const httplib::Request& req);

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  int wake_fd_;
  std::atomic<bool> stopping_{false};
};

}  // namespace tresvin::server
