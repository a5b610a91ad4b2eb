// Results in a PostgreSQL database, which several server processes can share. Each worker thread busy with the
// database holds one connection with the statements prepared on it.
#pragma once

#include <libpq-fe.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/pool.hpp"
#include "server/store.hpp"

namespace tresvin::server {

class PostgresStore final : public Store {
 public:
  // Connects once to create the schema when it is missing. Throws StoreError.
  // Warnings of the database server go to `warn`.
  PostgresStore(std::string conninfo, StoreWarning warn);
  ~PostgresStore() override;

  std::int64_t add(const NewEntry& entry, RankScope scope) override;
  RankingRead read_ranking(std::string_view key, int limit, std::int64_t known_latest, RankScope scope) override;
  std::string describe() const override;

  struct Connection;

 private:
  // An add waiting for its turn, and then its outcome.
  struct Pending {
    const NewEntry* entry;
    RankScope scope;
    std::optional<std::int64_t> rank;
    std::string error;
    bool done = false;
  };
  // Stores the batch in one call, in its order, and sets each one's rank or error; throws nothing.
  void add_batch(const std::vector<Pending*>& batch);

  // Runs a prepared statement; the result when its status is `want`, else nullptr with the reason in `why`.
  PGresult* execute(const char* statement, int n, const char* const* params, ExecStatusType want, std::string& why);

  std::string conninfo_;
  StoreWarning warn_;
  std::string description_;
  Pool<Connection> pool_;
  // Adds that arrive while another batch is being stored wait here and go together in the next one.
  std::mutex adds_mutex_;
  std::condition_variable adds_done_;
  std::deque<Pending*> waiting_;
  bool adding_ = false;
};

}  // namespace tresvin::server
