#include "toolkit/desktop.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/detail/internal.hpp"
#include "toolkit/detail/wm.hpp"

namespace tresvin::toolkit {

Size screenSize() {
  const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
  if (started) detail::wm::surviveXErrors();
  if (started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
  SDL_DisplayMode mode;
  Size size;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) size = {mode.w, mode.h};
  // The size is asked before the program's App exists: the display connection stays open for that App rather
  // than being closed and opened again, which would cost the start as long again.
  if (started) detail::keepVideoForApp();
  return size;
}

bool openDocument(std::string_view addressOrPath) {
  // xdg-open would read a leading dash as an option of its own.
  if (addressOrPath.empty() || addressOrPath.front() == '-') return false;
  std::string target(addressOrPath);
  return SDL_OpenURL(target.c_str()) == 0;
}

namespace {

std::string cleanName(std::string_view name) {
  std::string clean;
  for (char ch : name) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
              ch == '_' || ch == '.';
    clean.push_back(ok ? ch : '_');
  }
  if (clean.empty() || clean.front() == '.') clean.insert(0, "lock");
  return clean;
}

// The lock file or the socket of `clean` ("lock" or "sock"): in the user's runtime folder, else in /tmp.
std::string besideLock(const std::string& clean, const char* kind) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    struct stat st {};
    if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return std::string(runtime) + "/" + clean + "." + kind;
  }
  return "/tmp/" + clean + "-" + std::to_string(::getuid()) + "." + kind;
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

}  // namespace

bool anotherCopyRunning(std::string_view name) {
  static std::map<std::string, int> held;  // locks this process holds, by name
  std::string clean = cleanName(name);
  if (held.count(clean) != 0) return false;

  std::string path = besideLock(clean, "lock");
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;  // cannot tell: let this copy run
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    held[clean] = fd;  // kept open for the life of the process; the system drops the lock at its end
    return false;
  }
  bool busy = errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

namespace {

// A line of the conversation between the copies; `buffer` collects what arrived so far. Returns the first whole
// line and drops it from the buffer; empty when none is whole yet.
std::string takeLine(std::string& buffer) {
  std::size_t end = buffer.find('\n');
  if (end == std::string::npos) return {};
  std::string line = buffer.substr(0, end + 1);
  buffer.erase(0, end + 1);
  return line;
}

void sendAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads what is there without waiting; false at the end of the connection or when a peer sends too much.
bool readInto(int fd, std::string& buffer) {
  char chunk[64];
  ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
  buffer.append(chunk, static_cast<std::size_t>(n));
  return buffer.size() <= 256;
}

void wakeUp(int fd) {
  char byte = 1;
  (void)!::write(fd, &byte, 1);
}

void drain(int fd) {
  char bytes[16];
  while (::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {
  }
}

}  // namespace

bool isComeForwardRequest(std::string_view received) { return received == kComeForwardRequest; }

struct LaterCopies::Impl {
  std::string path;
  int listenFd = -1;
  int stop[2] = {-1, -1};     // written to end the thread
  int behind[2] = {-1, -1};   // written when this copy took the front
  std::function<void()> comeForward;
  std::thread thread;
  struct Peer {
    int fd;
    std::string buffer;
  };
  std::vector<Peer> peers;  // later copies whose message is up; only the thread touches them

  void accept() {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    ucred cred{};
    socklen_t len = sizeof cred;
    // Only copies of this user's game.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid() || peers.size() >= 8) {
      ::close(fd);
      return;
    }
    peers.push_back({fd, {}});
  }

  // Handles what a peer sent; false when it is done.
  bool hear(Peer& peer) {
    if (!readInto(peer.fd, peer.buffer)) return false;
    for (std::string line = takeLine(peer.buffer); !line.empty(); line = takeLine(peer.buffer)) {
      if (isComeForwardRequest(line)) {
        auto fn = comeForward;
        App::current().post([fn] { fn(); });
        return false;
      }
    }
    return true;
  }

  void run() {
    for (;;) {
      std::vector<pollfd> fds = {{stop[0], POLLIN, 0}, {behind[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
      for (const Peer& p : peers) fds.push_back({p.fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[0].revents != 0) break;
      if (fds[1].revents != 0) {
        drain(behind[0]);
        for (const Peer& p : peers) sendAll(p.fd, kMessageBehind);
      }
      std::vector<Peer> still;
      for (std::size_t i = 0; i < peers.size(); ++i) {
        if (fds[3 + i].revents == 0 || hear(peers[i])) {
          still.push_back(std::move(peers[i]));
        } else {
          ::close(peers[i].fd);
        }
      }
      peers = std::move(still);
      if ((fds[2].revents & POLLIN) != 0) accept();
    }
    for (const Peer& p : peers) ::close(p.fd);
    peers.clear();
  }
};

LaterCopies::LaterCopies(std::string_view name, std::function<void()> comeForward) : impl_(std::make_unique<Impl>()) {
  App& app = App::current();  // throws without an App: requests are handed to its thread
  impl_->comeForward = std::move(comeForward);
  impl_->path = besideLock(cleanName(name), "sock");
  sockaddr_un address{};
  if (!socketAddress(impl_->path, address)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // This copy holds the lock: a socket left by a copy that crashed is stale.
  ::unlink(impl_->path.c_str());
  mode_t old = ::umask(077);
  bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::umask(old);
  if (!bound || ::listen(fd, 4) != 0 || ::pipe2(impl_->stop, O_CLOEXEC) != 0 ||
      ::pipe2(impl_->behind, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(fd);
    if (bound) ::unlink(impl_->path.c_str());
    return;
  }
  impl_->listenFd = fd;
  // A window of this copy took the focus (the intro ended, the player clicked it): a later copy's message
  // that waits for an answer is put back in front.
  int behind = impl_->behind[1];
  app.impl().activated = [behind] { wakeUp(behind); };
  impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

LaterCopies::~LaterCopies() {
  if (App::exists()) App::current().impl().activated = nullptr;
  if (impl_->thread.joinable()) {
    wakeUp(impl_->stop[1]);
    impl_->thread.join();
  }
  if (impl_->listenFd >= 0) {
    ::close(impl_->listenFd);
    ::unlink(impl_->path.c_str());
  }
  for (int fd : {impl_->stop[0], impl_->stop[1], impl_->behind[0], impl_->behind[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

bool LaterCopies::listening() const { return impl_->listenFd >= 0; }

struct RunningCopy::Impl {
  int fd = -1;
  int stop[2] = {-1, -1};
  std::function<void()> messageBehind;
  std::thread thread;

  void run() {
    std::string buffer;
    for (;;) {
      pollfd fds[2] = {{stop[0], POLLIN, 0}, {fd, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) return;
      if (!readInto(fd, buffer)) return;
      for (std::string line = takeLine(buffer); !line.empty(); line = takeLine(buffer)) {
        if (line == kMessageBehind && App::exists()) {
          auto fn = messageBehind;
          App::current().post([fn] { fn(); });
        }
      }
    }
  }
};

RunningCopy::RunningCopy(std::string_view name) : impl_(std::make_unique<Impl>()) {
  sockaddr_un address{};
  if (!socketAddress(besideLock(cleanName(name), "sock"), address)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return;
  }
  impl_->fd = fd;
}

RunningCopy::~RunningCopy() {
  stopHearing();
  for (int fd : {impl_->fd, impl_->stop[0], impl_->stop[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void RunningCopy::stopHearing() {
  if (impl_->thread.joinable()) {
    wakeUp(impl_->stop[1]);
    impl_->thread.join();
  }
}

bool RunningCopy::connected() const { return impl_->fd >= 0; }

void RunningCopy::whenMessageBehind(std::function<void()> messageBehind) {
  if (impl_->fd < 0 || impl_->thread.joinable() || ::pipe2(impl_->stop, O_CLOEXEC) != 0) return;
  App::current();  // throws without an App
  impl_->messageBehind = std::move(messageBehind);
  impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

bool RunningCopy::comeForward() {
  if (impl_->fd < 0) return false;
  sendAll(impl_->fd, kComeForwardRequest);
  return true;
}

}  // namespace tresvin::toolkit
