#include "server/postgres_store.hpp"

#include <libpq-fe.h>

#include <charconv>

namespace tresvin::server {

namespace {

// Taken by every process that creates the schema, so that two starting side by side do not collide.
constexpr const char* schema = R"(
BEGIN;
SELECT pg_advisory_xact_lock(7712034419);
CREATE TABLE IF NOT EXISTS scores (
  id bigserial PRIMARY KEY,
  key text NOT NULL UNIQUE,
  score integer NOT NULL CHECK (score >= 0),
  name text NOT NULL,
  address text NOT NULL,
  client text NOT NULL,
  created bigint NOT NULL,
  verified boolean NOT NULL DEFAULT false
);
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns
                 WHERE table_schema = current_schema() AND table_name = 'scores' AND column_name = 'verified') THEN
    ALTER TABLE scores ADD COLUMN verified boolean NOT NULL DEFAULT false;
  END IF;
END $$;
CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, id);
CREATE INDEX IF NOT EXISTS scores_verified_rank ON scores (score DESC, id) WHERE verified;
COMMIT;
)";

// The SQL of the two statements, over all results or only the verified ones.
struct Queries {
  std::string add, ranking;
  explicit Queries(bool verified_only) {
    const std::string only = verified_only ? " AND s.verified" : "";
    const std::string only_x = verified_only ? " AND x.verified" : "";
    // The inserted row is not visible to the rest of its own statement: the count covers the results before
    // it.
    add = R"(
WITH ins AS (
  INSERT INTO scores (key, score, name, address, client, created, verified) VALUES ($1, $2, $3, $4, $5, $6, $7)
  RETURNING id, score)
SELECT 1 + (SELECT count(*) FROM scores s WHERE s.score > ins.score)" + only + R"()
         + (SELECT count(*) FROM scores s WHERE s.score = ins.score AND s.id < ins.id)" + only + R"()
FROM ins
)";
    // Everything a ranking request reads, in one statement and hence from one snapshot: first the newest id,
    // then the best results unless $3 is still the newest id, then the entry of the key.
    ranking = R"(
WITH latest AS (SELECT coalesce(max(id), 0) AS v FROM scores)
SELECT kind, id, score, name, address, created, rank, verified FROM (
  (SELECT 0 AS kind, v AS id, 0 AS score, '' AS name, '' AS address, 0::bigint AS created, 0::bigint AS rank,
          false AS verified
   FROM latest)
  UNION ALL
  (SELECT 1, s.id, s.score, s.name, s.address, s.created, 0, s.verified
   FROM scores s WHERE (SELECT v FROM latest) <> $3)" + only + R"( ORDER BY s.score DESC, s.id LIMIT $2)
  UNION ALL
  (SELECT 2, s.id, s.score, s.name, s.address, s.created,
          1 + (SELECT count(*) FROM scores x WHERE x.score > s.score)" + only_x + R"()
            + (SELECT count(*) FROM scores x WHERE x.score = s.score AND x.id < s.id)" + only_x + R"(),
          s.verified
   FROM scores s WHERE s.key = $1)" + only + R"()
) r ORDER BY kind, score DESC, id
)";
  }
};

std::int64_t to_int(const char* text) {
  std::int64_t v = 0;
  const std::string_view s(text);
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The first line of the server's message: never the DETAIL, which can quote the values of a row.
std::string primary_message(PGresult* res, PGconn* conn) {
  const char* m = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  std::string text = m ? m : PQerrorMessage(conn);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (const auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
  return text;
}

struct Result {
  PGresult* r;
  explicit Result(PGresult* res) : r(res) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { PQclear(r); }
};

}  // namespace

struct PostgresStore::Connection {
  PGconn* conn = nullptr;

  explicit Connection(const std::string& conninfo) {
    // The connection string comes last so that what it says wins over these defaults.
    const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* values[] = {"10", "tresvin-server", conninfo.c_str(), nullptr};
    conn = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
      const std::string why = primary_message(nullptr, conn);
      PQfinish(conn);
      throw StoreError("PostgreSQL: cannot connect: " + why);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { PQfinish(conn); }

  void prepare_all(const Queries& q) {
    for (const auto& [name, sql] : {std::pair{"add", q.add.c_str()}, std::pair{"ranking", q.ranking.c_str()}}) {
      Result res(PQprepare(conn, name, sql, 0, nullptr));
      if (PQresultStatus(res.r) != PGRES_COMMAND_OK) {
        throw StoreError("PostgreSQL: cannot prepare a statement: " + primary_message(res.r, conn));
      }
    }
  }

  bool broken() const { return PQstatus(conn) != CONNECTION_OK; }
};

PostgresStore::PostgresStore(std::string conninfo, bool verified_only)
    : conninfo_(std::move(conninfo)), verified_only_(verified_only), pool_([this] {
        auto c = std::make_unique<Connection>(conninfo_);
        c->prepare_all(Queries(verified_only_));
        return c;
      }) {
  auto first = std::make_unique<Connection>(conninfo_);
  Result res(PQexec(first->conn, schema));
  if (PQresultStatus(res.r) != PGRES_COMMAND_OK) {
    throw StoreError("PostgreSQL: cannot create the schema: " + primary_message(res.r, first->conn));
  }
  first->prepare_all(Queries(verified_only_));
  const char* host = PQhost(first->conn);
  description_ = std::string("PostgreSQL database ") + PQdb(first->conn) + " on " + (host ? host : "?") + ":" +
                 PQport(first->conn);
  pool_.put(std::move(first));
}

PostgresStore::~PostgresStore() = default;

std::string PostgresStore::describe() const { return description_; }

std::int64_t PostgresStore::add(const NewEntry& e) {
  auto lease = pool_.take();
  const std::string score = std::to_string(e.score);
  const std::string time = std::to_string(e.time);
  const char* params[] = {e.key.c_str(),    score.c_str(), e.name.c_str(), e.address.c_str(),
                          e.client.c_str(), time.c_str(),  e.verified ? "true" : "false"};
  Result res(PQexecPrepared(lease->conn, "add", 7, params, nullptr, nullptr, 0));
  if (PQresultStatus(res.r) != PGRES_TUPLES_OK || PQntuples(res.r) != 1) {
    const std::string why = primary_message(res.r, lease->conn);
    if (lease->broken()) lease.discard();
    throw StoreError("PostgreSQL: cannot store a result: " + why);
  }
  return to_int(PQgetvalue(res.r, 0, 0));
}

RankingRead PostgresStore::read_ranking(std::string_view key, int limit, std::int64_t known_latest) {
  auto lease = pool_.take();
  const std::string k(key);
  const std::string lim = std::to_string(limit);
  const std::string known = std::to_string(known_latest);
  const char* params[] = {k.c_str(), lim.c_str(), known.c_str()};
  Result res(PQexecPrepared(lease->conn, "ranking", 3, params, nullptr, nullptr, 0));
  if (PQresultStatus(res.r) != PGRES_TUPLES_OK || PQntuples(res.r) < 1) {
    const std::string why = primary_message(res.r, lease->conn);
    if (lease->broken()) lease.discard();
    throw StoreError("PostgreSQL: cannot read the ranking: " + why);
  }
  RankingRead r;
  r.latest = to_int(PQgetvalue(res.r, 0, 1));
  if (r.latest != known_latest) r.top.emplace();
  for (int i = 1; i < PQntuples(res.r); ++i) {
    Entry e;
    e.id = to_int(PQgetvalue(res.r, i, 1));
    e.score = static_cast<std::int32_t>(to_int(PQgetvalue(res.r, i, 2)));
    e.name = PQgetvalue(res.r, i, 3);
    e.address = PQgetvalue(res.r, i, 4);
    e.time = to_int(PQgetvalue(res.r, i, 5));
    e.verified = std::string_view(PQgetvalue(res.r, i, 7)) == "t";
    if (to_int(PQgetvalue(res.r, i, 0)) == 1) {
      e.rank = static_cast<std::int64_t>(r.top->size()) + 1;
      r.top->push_back(std::move(e));
    } else {
      e.rank = to_int(PQgetvalue(res.r, i, 6));
      r.own = std::move(e);
    }
  }
  return r;
}

}  // namespace tresvin::server
