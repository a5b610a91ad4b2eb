#include "server/http_server.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tresvin::server {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int poll_ms(milliseconds ms) { return static_cast<int>(std::clamp<milliseconds::rep>(ms.count(), 0, 3600000)); }

std::string numeric_host(const sockaddr_storage& addr, socklen_t len, int& port) {
  char host[NI_MAXHOST] = "";
  char serv[NI_MAXSERV] = "";
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    port = -1;
    return {};
  }
  port = std::atoi(serv);
  return host;
}

// One accepted connection. Reads go through a buffer that survives from one request to the next, so that
// pipelined requests are not lost; each request may take at most max_request_bytes and request_timeout.
class Connection final : public httplib::Stream {
 public:
  Connection(socket_t sock, const ConnectionLimits& limits, int wake_fd)
      : sock_(sock), limits_(limits), wake_fd_(wake_fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      remote_ = numeric_host(addr, len, remote_port_);
    }
    len = sizeof addr;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      local_ = numeric_host(addr, len, local_port_);
    }
  }

  // Waits up to the keep-alive time-out for the next request; false when the peer left, the time ran out or
  // the server is stopping.
  bool wait_for_request(milliseconds timeout) {
    if (begin_ < end_) return true;
    std::array<pollfd, 2> fds{{{sock_, POLLIN, 0}, {wake_fd_, POLLIN, 0}}};
    int n;
    do {
      n = ::poll(fds.data(), fds.size(), poll_ms(timeout));
    } while (n < 0 && errno == EINTR);
    return n > 0 && fds[1].revents == 0 && (fds[0].revents & (POLLIN | POLLHUP)) != 0;
  }

  void begin_request() {
    line_taken_ = false;
    line_.clear();
    line_at_ = 0;
    long_target_.clear();
    limit_ = limits_.max_line_bytes;
    consumed_ = 0;
    written_ = 0;
    saw_line_end_ = false;
    overflow_ = false;
    close_after_ = false;
    started_ = Clock::now();
    deadline_ = started_ + limits_.request_timeout;
  }

  std::chrono::microseconds age() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_);
  }

  bool overflowed() const { return overflow_; }
  bool saw_line_end() const { return saw_line_end_; }
  bool wrote_response() const { return written_ > 0; }
  bool close_after() const { return close_after_; }
  void set_close_after() { close_after_ = true; }

  bool is_readable() const override {
    return line_at_ < line_.size() || begin_ < end_ || wait(POLLIN, read_wait());
  }
  bool is_writable() const override { return wait(POLLOUT, limits_.write_timeout); }

  // The library reads the request line first; it gets the line as taken by take_line.
  ssize_t read(char* ptr, std::size_t size) override {
    if (!line_taken_) {
      line_taken_ = true;
      if (!take_line()) return -1;
    }
    if (line_at_ < line_.size()) {
      const std::size_t n = std::min(size, line_.size() - line_at_);
      std::memcpy(ptr, line_.data() + line_at_, n);
      line_at_ += n;
      return static_cast<ssize_t>(n);
    }
    return read_raw(ptr, size);
  }

  const std::string& long_target() const { return long_target_; }

  ssize_t read_raw(char* ptr, std::size_t size) {
    if (consumed_ >= limit_) {
      overflow_ = true;
      return -1;
    }
    size = std::min(size, limit_ - consumed_);
    if (begin_ == end_) {
      if (!wait(POLLIN, read_wait())) return -1;
      ssize_t n;
      do {
        n = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, n);
    saw_line_end_ = saw_line_end_ || std::memchr(buffer_.data() + begin_, '\n', n) != nullptr;
    begin_ += n;
    consumed_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, std::size_t size) override {
    if (!wait(POLLOUT, limits_.write_timeout)) return -1;
    ssize_t n;
    do {
      n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n > 0) written_ += static_cast<std::size_t>(n);
    return n;
  }

  // Writes all of `data`, for the refusals this loop sends itself.
  void write_all(std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = write(data.data(), data.size());
      if (n <= 0) return;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = remote_;
    port = remote_port_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = local_;
    port = local_port_;
  }
  socket_t socket() const override { return sock_; }

 private:
  // The longest request line the library takes; a longer one is handed on without its query.
  static constexpr std::size_t library_line_bytes = 8000;

  // Reads the request line, within max_line_bytes; the headers and body then get max_request_bytes.
  bool take_line() {
    char ch = 0;
    while (line_.empty() || line_.back() != '\n') {
      if (read_raw(&ch, 1) != 1) return false;
      line_ += ch;
    }
    limit_ = consumed_ + limits_.max_request_bytes;
    if (line_.size() <= library_line_bytes) return true;
    // "METHOD TARGET VERSION": the target without its query goes on, the whole target stays here.
    const std::size_t first = line_.find(' ');
    const std::size_t last = line_.rfind(' ');
    if (first == std::string::npos || last <= first) return true;
    const std::string target = line_.substr(first + 1, last - first - 1);
    const std::string path = target.substr(0, target.find('?'));
    if (path.size() > library_line_bytes / 2) return true;  // the library refuses it as too long
    long_target_ = target;
    line_ = line_.substr(0, first + 1) + path + line_.substr(last);
    return true;
  }

  // A read waits for its own time-out, but never past the end of the request's time.
  milliseconds read_wait() const {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
    return std::max(milliseconds{0}, std::min(left, limits_.read_timeout));
  }

  bool wait(short events, milliseconds timeout) const {
    pollfd fd{sock_, events, 0};
    int n;
    do {
      n = ::poll(&fd, 1, poll_ms(timeout));
    } while (n < 0 && errno == EINTR);
    return n > 0 && (fd.revents & (events | POLLHUP)) != 0;
  }

  socket_t sock_;
  const ConnectionLimits& limits_;
  int wake_fd_;
  std::string remote_, local_;
  int remote_port_ = -1, local_port_ = -1;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0, end_ = 0;
  std::size_t consumed_ = 0, written_ = 0;
  std::size_t limit_ = 0;  // of consumed_: first the request line's, then the rest's
  bool line_taken_ = false;
  std::string line_;  // the request line as the library gets it
  std::size_t line_at_ = 0;
  std::string long_target_;
  bool saw_line_end_ = false, overflow_ = false, close_after_ = false;
  Clock::time_point started_{}, deadline_{};
};

thread_local Connection* current = nullptr;

// Closing a socket with unread input makes the system reset the connection, and the client may then lose the
// refusal just sent. So stop writing, and read and drop what is still coming, within bounds, before closing.
void linger(socket_t sock) {
  ::shutdown(sock, SHUT_WR);
  const auto until = Clock::now() + milliseconds(1000);
  std::array<char, 4096> sink{};
  std::size_t dropped = 0;
  while (dropped < 256 * 1024) {
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    pollfd fd{sock, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&fd, 1, poll_ms(left)) <= 0) return;
    const ssize_t n = ::recv(sock, sink.data(), sink.size(), 0);
    if (n <= 0) return;
    dropped += static_cast<std::size_t>(n);
  }
}

constexpr std::string_view uri_too_long =
    "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 18\r\n\r\n"
    "request too large\n";
constexpr std::string_view headers_too_large =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Type: text/plain\r\n"
    "Content-Length: 18\r\n\r\nrequest too large\n";

}  // namespace

HttpServer::HttpServer(ConnectionLimits limits) : limits_(limits), wake_fd_(eventfd(0, EFD_CLOEXEC)) {
  if (wake_fd_ < 0) throw std::runtime_error("cannot create an eventfd");
  // The library would also set SO_REUSEPORT, which lets a second server on the same port share it unnoticed;
  // a port in use must be an error. SO_REUSEADDR still allows a restart while old connections linger.
  set_socket_options([](socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  set_payload_max_length(limits_.max_request_bytes);
  // Only for what the Keep-Alive response header announces; the loop below keeps to the same figures.
  set_keep_alive_max_count(static_cast<std::size_t>(limits_.keep_alive_max));
  set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.keep_alive_timeout).count());
}

HttpServer::~HttpServer() { ::close(wake_fd_); }

int HttpServer::bind(const std::string& host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // The library listens with a backlog of 5, far too few for a burst of players: ask again for more.
  if (bound > 0) ::listen(svr_sock_, limits_.backlog);
  return bound;
}

bool HttpServer::serve() { return stopping_ ? true : listen_after_bind(); }

void HttpServer::shutdown() {
  stopping_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto n = ::write(wake_fd_, &one, sizeof one);
  // What Server::stop does, but also when the accept loop has not started yet.
  const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
  if (sock != INVALID_SOCKET) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
  }
}

void HttpServer::close_after_response() {
  if (current) current->set_close_after();
}

bool HttpServer::request_too_large() { return current && current->overflowed(); }

std::string_view HttpServer::request_target(const httplib::Request& req) {
  return current && !current->long_target().empty() ? std::string_view(current->long_target())
                                                     : std::string_view(req.target);
}

std::chrono::microseconds HttpServer::request_age() { return current ? current->age() : std::chrono::microseconds{0}; }

bool HttpServer::process_and_close_socket(socket_t sock) {
  const int on = 1;
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  bool ok = true;
  {
    Connection conn(sock, limits_, wake_fd_);
    current = &conn;
    for (int count = limits_.keep_alive_max; count > 0 && !stopping_; --count) {
      if (!conn.wait_for_request(limits_.keep_alive_timeout)) break;
      conn.begin_request();
      bool closed = false;
      ok = process_request(conn, count == 1 || stopping_, closed, nullptr);
      if (conn.overflowed()) {
        // The library answers a request that ran out of room in its headers itself; one that never
        // finished its first line gets its answer here.
        if (!conn.wrote_response()) conn.write_all(conn.saw_line_end() ? headers_too_large : uri_too_long);
        break;
      }
      if (!ok || closed || conn.close_after()) break;
    }
    current = nullptr;
    if (conn.overflowed() || conn.close_after()) linger(sock);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace tresvin::server
