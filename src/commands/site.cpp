#include "commands/site.hpp"

#include <cstdlib>

namespace tresvin::commands {

std::string serverBase() {
  const char* fromEnv = std::getenv("TRESVIN_SERVER_URL");
  return fromEnv && *fromEnv ? std::string(fromEnv) : std::string(kDefaultServer);
}

std::string siteAddress(std::string_view base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + std::string(path);
}

}  // namespace tresvin::commands
