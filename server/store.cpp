#include "server/store.hpp"

#include <cstdlib>

#include "server/postgres_store.hpp"
#include "server/sqlite_store.hpp"

namespace tresvin::server {

std::unique_ptr<Store> open_store(const std::string& database, StoreWarning warn) {
  constexpr std::string_view sqlite_prefix = "sqlite:";
  if (database.starts_with(sqlite_prefix)) {
    return std::make_unique<SqliteStore>(database.substr(sqlite_prefix.size()));
  }
  return std::make_unique<PostgresStore>(database, std::move(warn));
}

std::string default_database() {
  std::string folder;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    folder = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::string(home) + "/.local/share";
  } else {
    folder = ".";
  }
  return "sqlite:" + folder + "/tresvin/scores.sqlite";
}

}  // namespace tresvin::server
