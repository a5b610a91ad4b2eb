// Where the results live: one small interface, with SQLite and PostgreSQL behind it.
#pragma once

#include <cstdint>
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
  bool verified = false;  // the server played the game's record again and reached this score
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

// Ranks run by score, higher first, and among equal scores the earlier result first.
class Store {
 public:
  virtual ~Store() = default;
  // Stores the entry and returns its rank among all results.
  virtual std::int64_t add(const NewEntry& entry) = 0;
  // The first `limit` results unless `known_latest` is still the newest id, and the entry of `key` when it is
  // not empty and known.
  virtual RankingRead read_ranking(std::string_view key, int limit, std::int64_t known_latest) = 0;
  // A short description for the start-up line: kind and place, never a password.
  virtual std::string describe() const = 0;
};

// Opens "sqlite:PATH" or a PostgreSQL connection string (key=value pairs or a postgresql:// URI), creating the
// schema when it is not there yet, or adding what an older one lacks. With verified_only, every rank and list
// counts only verified results, and the key of an unverified one reads as unknown. Throws StoreError.
std::unique_ptr<Store> open_store(const std::string& database, bool verified_only = false);

// "sqlite:" and the scores file in the user's data folder ($XDG_DATA_HOME/tresvin, else
// ~/.local/share/tresvin).
std::string default_database();

}  // namespace tresvin::server
