// Results in one SQLite file: WAL, one writer at a time, readers side by side, each on its own connection.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/pool.hpp"
#include "server/store.hpp"

namespace tresvin::server {

class SqliteStore final : public Store {
 public:
  // Opens (creating when needed) the file and its schema. Throws StoreError.
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;

  std::int64_t add(const NewEntry& entry, RankScope scope) override;
  RankingRead read_ranking(std::string_view key, int limit, std::int64_t known_latest, RankScope scope) override;
  std::string describe() const override;

  struct Connection;

 private:
  std::string path_;
  std::mutex write_mutex_;
  std::unique_ptr<Connection> writer_;
  Pool<Connection> readers_;
};

}  // namespace tresvin::server
