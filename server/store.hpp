// Where the results live: one small interface, with SQLite and PostgreSQL behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tresvin::server {

// How many results the ranking page lists.
inline constexpr int ranking_size = 100;

struct NewEntry {
  std::string key;  // 32 lower-case hex digits
  std::int32_t score = 0;
  std::string name;
  std::string address;  // where the player says they are from
  std::string client;   // the network address the result came from
  std::int64_t time = 0;  // seconds since 1970 (UTC)
  bool verified = false;  // the server replayed the game and reached this score
};

struct Entry {
  std::int64_t id = 0;
  std::int64_t rank = 0;
  std::int32_t score = 0;
  std::string name;
  std::string address;
  std::int64_t time = 0;
  bool verified = false;
};

// Which results a rank counts: all of them, or the verified ones only (the others then have no rank).
enum class RankScope { all, verified };

// What a ranking request reads, all from one moment: the id of the newest result, which changes with every
// new result; the best results in rank order, unless the caller already holds them for that id; and the entry
// a key asked for, with its rank, when the key is known.
struct RankingRead {
  std::int64_t latest = 0;
  std::optional<std::vector<Entry>> top;
  std::optional<Entry> own;
};

// A storage failure; the message is safe to log (it never holds a password or a player's data).
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Ranks run by score, higher first, and among equal scores the earlier result first. Results are ranked in the
// order they arrive, also when several server processes share one database: each add sees every add before it.
// The work of a rank does not grow with the number of results (only with the number of equal scores).
class Store {
 public:
  virtual ~Store() = default;
  // Stores the entry and returns its rank among the results of `scope` (the entry must be in it).
  virtual std::int64_t add(const NewEntry& entry, RankScope scope = RankScope::all) = 0;
  // The first `limit` results of `scope` unless `known_latest` is still the newest id, and the entry of `key`
  // when it is not empty, known and in `scope`.
  virtual RankingRead read_ranking(std::string_view key, int limit, std::int64_t known_latest,
                                   RankScope scope = RankScope::all) = 0;
  // A short description for the start-up line: kind and place, never a password.
  virtual std::string describe() const = 0;
};

// Receives a finished warning of the database (one line, no newline), for the server's log.
using StoreWarning = std::function<void(std::string_view)>;

// Opens "sqlite:PATH" or a PostgreSQL connection string (key=value pairs or a postgresql:// URI), creating the
// schema when it is not there yet and bringing the schema of an older version up to date. Throws StoreError.
std::unique_ptr<Store> open_store(const std::string& database, StoreWarning warn = {});

// "sqlite:" and the scores file in the user's data folder ($XDG_DATA_HOME/tresvin, else
// ~/.local/share/tresvin).
std::string default_database();

}  // namespace tresvin::server
