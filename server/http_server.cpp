#include "server/http_server.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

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

}  // namespace

// One accepted connection. What arrives is kept in a buffer that survives from one request to the next, so
// that pipelined requests are not lost; each request may take at most max_line_bytes for its line, max_request_bytes
// for the rest, and request_timeout.
class HttpServer::Connection final : public httplib::Stream {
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
    idle_until(Clock::now());
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() override {
    ::shutdown(sock_, SHUT_RDWR);
    ::close(sock_);
  }

  const std::string& remote() const { return remote_; }
  int served = 0;        // requests answered on this connection
  bool draining = false;  // answered and closing: what still comes is read and dropped until the deadline
  Clock::time_point deadline{};

  // Waits for the next request from `now` on, for the keep-alive time.
  void idle_until(Clock::time_point now) {
    first_byte_ = {};
    deadline = now + limits_.keep_alive_timeout;
  }

  // Reads what the socket holds without waiting (it is non-blocking). False when the peer left or failed.
  bool fill() {
    for (;;) {
      if (begin_ > 0 && begin_ == buffer_.size()) {
        buffer_.clear();
        begin_ = 0;
      }
      char chunk[4096];
      const ssize_t n = ::recv(sock_, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      if (n == 0) return false;
      if (draining) {  // dropped, up to a bound
        dropped_ += static_cast<std::size_t>(n);
        if (dropped_ > 256 * 1024) return false;
        continue;
      }
      if (first_byte_ == Clock::time_point{}) {
        first_byte_ = Clock::now();
        deadline = first_byte_ + limits_.request_timeout;
      }
      buffer_.append(chunk, static_cast<std::size_t>(n));
      if (pending() >= max_head()) return true;  // enough to refuse it
    }
  }

  std::size_t pending() const { return buffer_.size() - begin_; }
  // The most a request head may take: its line and then its headers.
  std::size_t max_head() const { return limits_.max_line_bytes + limits_.max_request_bytes; }

  // A whole request head is waiting (it ends in an empty line), or more than a request may hold.
  bool request_ready() const {
    const std::string_view p = std::string_view(buffer_).substr(begin_);
    return p.size() >= max_head() || p.find("\n\r\n") != std::string_view::npos ||
           p.find("\n\n") != std::string_view::npos || p.starts_with("\r\n") || p.starts_with("\n");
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
    started_ = first_byte_ == Clock::time_point{} ? Clock::now() : first_byte_;
    deadline_ = started_ + limits_.request_timeout;
  }

  // After a response: the next request's first byte may already be here, pipelined.
  void end_request() {
    if (pending() > 0) {
      first_byte_ = Clock::now();
      deadline = first_byte_ + limits_.request_timeout;
    } else {
      idle_until(Clock::now());
    }
  }

  std::chrono::microseconds age() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_);
  }

  bool overflowed() const { return overflow_; }
  bool saw_line_end() const { return saw_line_end_; }
  bool wrote_response() const { return written_ > 0; }
  std::size_t written() const { return written_; }
  bool close_after() const { return close_after_; }
  void set_close_after() { close_after_ = true; }

  bool is_readable() const override {
    return line_at_ < line_.size() || pending() > 0 || wait(POLLIN, read_wait());
  }
  bool is_writable() const override { return wait(POLLOUT, limits_.write_timeout); }

  // The library reads the request line first; it gets the line as take_line leaves it.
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
    while (pending() == 0) {
      // Only a body (which is refused anyway) or a head cut short gets here: wait, but never past the end of
      // the request's time, and not at all once the server is stopping.
      if (!wait(POLLIN, read_wait())) return -1;
      char chunk[4096];
      const ssize_t n = ::recv(sock_, chunk, sizeof chunk, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return n;
      buffer_.assign(chunk, static_cast<std::size_t>(n));
      begin_ = 0;
    }
    const std::size_t n = std::min(size, pending());
    std::memcpy(ptr, buffer_.data() + begin_, n);
    saw_line_end_ = saw_line_end_ || std::memchr(buffer_.data() + begin_, '\n', n) != nullptr;
    begin_ += n;
    consumed_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, std::size_t size) override {
    for (;;) {
      if (!wait(POLLOUT, limits_.write_timeout)) return -1;
      const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n > 0) written_ += static_cast<std::size_t>(n);
      return n;
    }
  }

  // Writes all of `data`, for the refusals this loop sends itself.
  void write_all(std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = write(data.data(), data.size());
      if (n <= 0) return;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Closing a socket with unread input makes the system reset the connection, and the client may then lose
  // the refusal just sent. So stop writing, and read and drop what still comes, within bounds, before closing.
  void start_draining(Clock::time_point now) {
    ::shutdown(sock_, SHUT_WR);
    buffer_.clear();
    begin_ = 0;
    draining = true;
    deadline = now + milliseconds(1000);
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

  milliseconds read_wait() const {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
    return std::max(milliseconds{0}, std::min(left, limits_.read_timeout));
  }

  // Waits for the socket; false on time-out, and at once when the server is stopping.
  bool wait(short events, milliseconds timeout) const {
    std::array<pollfd, 2> fds{{{sock_, events, 0}, {wake_fd_, POLLIN, 0}}};
    int n;
    do {
      n = ::poll(fds.data(), fds.size(), poll_ms(timeout));
    } while (n < 0 && errno == EINTR);
    return n > 0 && fds[1].revents == 0 && (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
  }

  socket_t sock_;
  const ConnectionLimits& limits_;
  int wake_fd_;
  std::string remote_, local_;
  int remote_port_ = -1, local_port_ = -1;
  std::string buffer_;
  std::size_t begin_ = 0, dropped_ = 0;
  std::size_t consumed_ = 0, written_ = 0;
  std::size_t limit_ = 0;  // of consumed_: first the request line's, then the rest's
  bool line_taken_ = false;
  std::string line_;  // the request line as the library gets it
  std::size_t line_at_ = 0;
  std::string long_target_;
  bool saw_line_end_ = false, overflow_ = false, close_after_ = false;
  Clock::time_point first_byte_{}, started_{}, deadline_{};
};

namespace {

thread_local HttpServer::Connection* current = nullptr;

constexpr std::string_view uri_too_long =
    "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 18\r\n\r\n"
    "request too large\n";
constexpr std::string_view headers_too_large =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Type: text/plain\r\n"
    "Content-Length: 18\r\n\r\nrequest too large\n";

// The accept loop of the library hands every connection over at once; workers are ours.
class InlineQueue final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

// Open files this process may have, raised to the hard limit: every connection is one.
int open_file_limit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 1024;
  if (lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    getrlimit(RLIMIT_NOFILE, &lim);
  }
  return static_cast<int>(std::min<rlim_t>(lim.rlim_cur, 1 << 20));
}

}  // namespace

HttpServer::HttpServer(ConnectionLimits limits)
    : limits_(limits),
      wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      notify_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      epoll_fd_(epoll_create1(EPOLL_CLOEXEC)) {
  if (wake_fd_ < 0 || notify_fd_ < 0 || epoll_fd_ < 0) throw std::runtime_error("cannot create an eventfd");
  // Room for the database's connections, log and other files besides the clients.
  limits_.max_connections = std::max(16, std::min(limits_.max_connections, open_file_limit() - 64));
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.ptr = nullptr;  // the stop and the notification are told apart by reading both
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &ev);
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, notify_fd_, &ev);
  new_task_queue = [] { return new InlineQueue; };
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

HttpServer::~HttpServer() {
  ::close(epoll_fd_);
  ::close(notify_fd_);
  ::close(wake_fd_);
}

int HttpServer::bind(const std::string& host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // The library listens with a backlog of 5, far too few for a burst of players: ask again for more.
  if (bound > 0) ::listen(svr_sock_, limits_.backlog);
  return bound;
}

bool HttpServer::serve() {
  if (stopping_) return true;
  std::thread reception([this] { receive_loop(); });
  std::vector<std::thread> workers;
  for (int i = 0; i < limits_.workers; ++i) workers.emplace_back([this] { work_loop(); });
  const bool ok = listen_after_bind();
  shutdown();
  reception.join();
  for (auto& w : workers) w.join();
  std::lock_guard lock(mutex_);
  incoming_.clear();  // what came in after the reception thread ended
  ready_.clear();
  return ok;
}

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
  std::lock_guard lock(mutex_);
  work_.notify_all();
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
  fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
  auto conn = std::make_unique<Connection>(sock, limits_, wake_fd_);
  {
    std::lock_guard lock(mutex_);
    int& mine = per_address_[conn->remote()];
    // Past the caps the connection is closed at once: one address cannot take the room of everyone else.
    if (stopping_ || mine >= limits_.connections_per_address || open_ >= limits_.max_connections) {
      if (mine == 0) per_address_.erase(conn->remote());
      return true;
    }
    ++mine;
    ++open_;
    incoming_.push_back(std::move(conn));
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto n = ::write(notify_fd_, &one, sizeof one);
  return true;
}

void HttpServer::release(Connection& conn) {
  std::lock_guard lock(mutex_);
  --open_;
  if (auto it = per_address_.find(conn.remote()); it != per_address_.end() && --it->second <= 0) {
    per_address_.erase(it);
  }
}

void HttpServer::hand_back(std::unique_ptr<Connection> conn) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      incoming_.push_back(std::move(conn));
    }
  }
  if (conn) {  // stopping: nobody takes it any more
    release(*conn);
    return;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto n = ::write(notify_fd_, &one, sizeof one);
}

void HttpServer::receive_loop() {
  std::unordered_map<Connection*, std::unique_ptr<Connection>> held;
  const auto close_one = [&](Connection* c) {
    epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, c->socket(), nullptr);
    release(*c);
    held.erase(c);
  };
  std::array<epoll_event, 256> events{};
  auto next_sweep = Clock::now();
  while (!stopping_) {
    const int n = epoll_wait(epoll_fd_, events.data(), static_cast<int>(events.size()), 100);
    if (stopping_) break;
    std::vector<Connection*> ready;
    for (int i = 0; i < n; ++i) {
      auto* c = static_cast<Connection*>(events[i].data.ptr);
      if (!c) continue;
      if (!held.contains(c)) continue;
      if (!c->fill()) {
        close_one(c);
      } else if (!c->draining && c->request_ready()) {
        ready.push_back(c);
      }
    }
    // New and returned connections; one returned with a request already waiting goes straight to work.
    std::uint64_t count;
    [[maybe_unused]] const auto got = ::read(notify_fd_, &count, sizeof count);
    std::vector<std::unique_ptr<Connection>> arrived;
    {
      std::lock_guard lock(mutex_);
      arrived.swap(incoming_);
    }
    for (auto& conn : arrived) {
      Connection* c = conn.get();
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLRDHUP;
      ev.data.ptr = c;
      if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, c->socket(), &ev) != 0) {
        release(*c);
        continue;
      }
      held.emplace(c, std::move(conn));
      if (!c->draining && c->request_ready()) ready.push_back(c);
    }
    if (!ready.empty()) {
      std::lock_guard lock(mutex_);
      for (Connection* c : ready) {
        epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, c->socket(), nullptr);
        auto it = held.find(c);
        ready_.push_back(std::move(it->second));
        held.erase(it);
      }
      work_.notify_all();
    }
    // Heads that take too long, idle connections past their keep-alive time and drains that are done.
    const auto now = Clock::now();
    if (now >= next_sweep) {
      next_sweep = now + milliseconds(100);
      std::vector<Connection*> expired;
      for (auto& [c, conn] : held) {
        if (now >= c->deadline) expired.push_back(c);
      }
      for (Connection* c : expired) close_one(c);
    }
  }
  for (auto& [c, conn] : held) release(*c);
}

void HttpServer::work_loop() {
  for (;;) {
    std::unique_ptr<Connection> conn;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stopping_ || !ready_.empty(); });
      if (ready_.empty()) return;
      conn = std::move(ready_.front());
      ready_.pop_front();
    }
    serve_connection(std::move(conn));
  }
}

void HttpServer::serve_connection(std::unique_ptr<Connection> conn) {
  Connection& c = *conn;
  current = &c;
  bool keep = false;
  while (c.served < limits_.keep_alive_max) {
    c.begin_request();
    bool closed = false;
    const bool ok = process_request(c, c.served + 1 >= limits_.keep_alive_max || stopping_, closed, nullptr);
    ++c.served;
    if (c.overflowed()) {
      // The library answers a request that ran out of room in its headers itself; one that never finished
      // its first line gets its answer here, and the log hears of both.
      if (!c.wrote_response()) {
        const std::size_t before = c.written();
        c.write_all(c.saw_line_end() ? headers_too_large : uri_too_long);
        if (refusal_log_) {
          refusal_log_(Refusal{c.remote(), c.saw_line_end() ? 431 : 414, c.written() > before ? std::size_t{18} : 0, c.age()});
        }
      }
      break;
    }
    if (!ok || closed || c.close_after() || stopping_) break;
    c.end_request();
    if (!c.request_ready()) {
      keep = true;
      break;
    }
  }
  current = nullptr;
  if (!keep && (c.overflowed() || c.close_after()) && !stopping_) c.start_draining(Clock::now());
  if (keep || c.draining) {
    hand_back(std::move(conn));
  } else {
    release(c);
  }
}

}  // namespace tresvin::server
