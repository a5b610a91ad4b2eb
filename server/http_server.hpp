// cpp-httplib's server with connections served by our own loop. One thread holds every connection that is idle
// or still sending its request head (epoll); a worker thread is taken only when a whole request head is there,
// and the connection comes back after the response. So slow or idle clients, however many, cost no worker, and
// normal clients keep being answered. Every request is bounded in size and in the time its head may take to
// arrive, idle connections wait for the next request only so long, each client address may hold only so many
// connections, and a stop wakes everything at once.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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
  int workers = 32;                   // threads that serve requests
  int connections_per_address = 64;   // open connections one client address may hold at once
  int max_connections = 10000;        // in all (also kept below the limit of open files)
};

// A connection refused or answered before a request could be read (414 and 431), for the access log.
struct Refusal {
  std::string remote;
  int status = 0;
  std::size_t bytes = 0;
  std::chrono::microseconds took{0};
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

  // Called for the replies this loop makes itself, which the library's logger never sees.
  void set_refusal_logger(std::function<void(const Refusal&)> log) { refusal_log_ = std::move(log); }

  class Connection;

 private:
  // Called by the library's accept loop, which runs it inline: hands the socket to the reception thread.
  bool process_and_close_socket(socket_t sock) override;

  void receive_loop();
  void work_loop();
  void serve_connection(std::unique_ptr<Connection> conn);
  void hand_back(std::unique_ptr<Connection> conn);  // to the reception thread: idle, or draining to close
  void release(Connection& conn);                    // counts a closed connection out

  ConnectionLimits limits_;
  int wake_fd_;     // readable once stopping
  int notify_fd_;   // wakes the reception thread for new or returned connections
  int epoll_fd_;
  std::atomic<bool> stopping_{false};
  std::function<void(const Refusal&)> refusal_log_;

  std::mutex mutex_;  // guards what follows
  std::vector<std::unique_ptr<Connection>> incoming_;
  std::deque<std::unique_ptr<Connection>> ready_;
  std::condition_variable work_;
  std::unordered_map<std::string, int> per_address_;
  int open_ = 0;
};

}  // namespace tresvin::server
