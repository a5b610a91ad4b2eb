// Results in a PostgreSQL database, which several server processes can share. Each worker thread busy with the
// database holds one connection with the statements prepared on it.
#pragma once

#include <memory>
#include <string>

#include "server/pool.hpp"
#include "server/store.hpp"

namespace tresvin::server {

class PostgresStore final : public Store {
 public:
  // Connects once to create the schema when it is missing, or to add what an older one lacks. With
  // verified_only, ranks and lists count only verified results. Throws StoreError.
  explicit PostgresStore(std::string conninfo, bool verified_only = false);
  ~PostgresStore() override;

  std::int64_t add(const NewEntry& entry) override;
  RankingRead read_ranking(std::string_view key, int limit, std::int64_t known_latest) override;
  std::string describe() const override;

  struct Connection;

 private:
  std::string conninfo_;
  bool verified_only_;
  std::string description_;
  Pool<Connection> pool_;
};

}  // namespace tresvin::server
