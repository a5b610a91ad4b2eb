#include "toolkit/desktop.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>

namespace tresvin::toolkit {

Size screenSize() {
  bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
  if (started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
  SDL_DisplayMode mode;
  Size size;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) size = {mode.w, mode.h};
  if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return size;
}

bool openDocument(std::string_view addressOrPath) {
  // xdg-open would read a leading dash as an option of its own.
  if (addressOrPath.empty() || addressOrPath.front() == '-') return false;
  std::string target(addressOrPath);
  return SDL_OpenURL(target.c_str()) == 0;
}

bool anotherCopyRunning(std::string_view name) {
  static std::map<std::string, int> held;  // locks this process holds, by name
  std::string clean;
  for (char ch : name) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
              ch == '_' || ch == '.';
    clean.push_back(ok ? ch : '_');
  }
  if (clean.empty() || clean.front() == '.') clean.insert(0, "lock");
  if (held.count(clean) != 0) return false;

  std::string dir;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    struct stat st {};
    if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) dir = runtime;
  }
  std::string path = dir.empty() ? "/tmp/" + clean + "-" + std::to_string(::getuid()) + ".lock" : dir + "/" + clean + ".lock";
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

}  // namespace tresvin::toolkit
