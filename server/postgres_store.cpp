#include "server/postgres_store.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <charconv>

namespace tresvin::server {

namespace {

// Taken by every process that creates or updates the schema, so that two starting side by side do not collide.
// Version 1 adds the verified flag and the rank counts: rank_counts holds, for each level L (0, 4, ..., 28: one
// per hex digit) and each verified flag, how many results have score >> L equal to the bucket. The results above
// a score s are those that first differ from s in the digit at some level L and have a higher digit there: the
// buckets (s >> L) + 1 to (s >> L) | 15 of that level. So a rank reads at most 8 short ranges (and an add writes
// 8 counts) however many results there are. Triggers keep the counts, also through changes made by hand.
// Notices ("already exists, skipping") are of no interest here.
constexpr const char* schema = R"(
BEGIN;
SET LOCAL client_min_messages = warning;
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
ALTER TABLE scores ADD COLUMN IF NOT EXISTS verified boolean NOT NULL DEFAULT false;
CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, id);
CREATE INDEX IF NOT EXISTS scores_verified_rank ON scores (verified, score DESC, id);
CREATE TABLE IF NOT EXISTS rank_counts (
  level integer NOT NULL,
  bucket integer NOT NULL,
  verified boolean NOT NULL,
  n bigint NOT NULL,
  PRIMARY KEY (level, bucket, verified)
);
-- The counts follow each statement's rows as a whole (its transition tables): a batch of adds, or an edit made
-- by hand, changes each count it touches once. PL/pgSQL keeps the statements' plans.
CREATE OR REPLACE FUNCTION tresvin_count_rows() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO rank_counts AS c (level, bucket, verified, n)
      SELECT l, r.score >> l, r.verified, count(*) FROM new_rows r, generate_series(0, 28, 4) l GROUP BY 1, 2, 3
    ON CONFLICT (level, bucket, verified) DO UPDATE SET n = c.n + excluded.n;
  ELSIF TG_OP = 'DELETE' THEN
    INSERT INTO rank_counts AS c (level, bucket, verified, n)
      SELECT l, r.score >> l, r.verified, -count(*) FROM old_rows r, generate_series(0, 28, 4) l GROUP BY 1, 2, 3
    ON CONFLICT (level, bucket, verified) DO UPDATE SET n = c.n + excluded.n;
  ELSE
    INSERT INTO rank_counts AS c (level, bucket, verified, n)
      SELECT l, r.score >> l, r.verified, sum(r.d)
      FROM (SELECT score, verified, -1 AS d FROM old_rows UNION ALL SELECT score, verified, 1 FROM new_rows) r,
           generate_series(0, 28, 4) l
      GROUP BY 1, 2, 3 HAVING sum(r.d) <> 0
    ON CONFLICT (level, bucket, verified) DO UPDATE SET n = c.n + excluded.n;
  END IF;
  RETURN NULL;
END $$;
-- The first counts were kept row by row by a trigger of the same name (scores_counted); it gives way to the
-- triggers by statement, without counting again. A server of that version that starts later finds
-- scores_counted and leaves the counts alone.
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_trigger
                 WHERE tgname = 'scores_counted' AND tgrelid = 'scores'::regclass AND tgtype & 1 = 0) THEN
    -- No result may come or go between the count and the triggers.
    LOCK TABLE scores IN SHARE ROW EXCLUSIVE MODE;
    IF NOT EXISTS (SELECT FROM pg_trigger WHERE tgname = 'scores_counted' AND tgrelid = 'scores'::regclass) THEN
      DELETE FROM rank_counts;
      INSERT INTO rank_counts (level, bucket, verified, n)
        SELECT l, score >> l, verified, count(*) FROM scores, generate_series(0, 28, 4) l GROUP BY 1, 2, 3;
    END IF;
    DROP TRIGGER IF EXISTS scores_counted ON scores;
    DROP FUNCTION IF EXISTS tresvin_counted();
    CREATE TRIGGER scores_counted AFTER INSERT ON scores REFERENCING NEW TABLE AS new_rows
      FOR EACH STATEMENT EXECUTE FUNCTION tresvin_count_rows();
    CREATE TRIGGER scores_counted_removed AFTER DELETE ON scores REFERENCING OLD TABLE AS old_rows
      FOR EACH STATEMENT EXECUTE FUNCTION tresvin_count_rows();
    CREATE TRIGGER scores_counted_changed AFTER UPDATE ON scores REFERENCING OLD TABLE AS old_rows
      NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION tresvin_count_rows();
  END IF;
END $$;
-- Adds results, in the order given, and returns the rank of each. Adds take turns on a lock held to the end of
-- their transaction, and each sees all that committed before it, so every add counts every add before it:
-- ranks are those of arrival order whatever the number of server processes. A server process sends the adds
-- that wait at once in one call: one turn on the lock, one statement, one commit and one flush for all of them.
-- The statement reads the counts as they were before it (its insert and the counts' trigger take effect at its
-- end) and adds the results before each in the list; the ids follow the list. A new result is the last of its
-- score. The commit does not wait for the disk, so that the lock is not held through a flush (which would let
-- only a few hundred adds a second through); the caller makes the results durable afterwards with
-- tresvin_flush. The per-level sums are lateral subqueries, so that even a generic plan reads each level's few
-- buckets through the index (a join left to the planner became a scan of the whole table once it was analysed).
CREATE OR REPLACE FUNCTION tresvin_add_all(k text[], s integer[], nm text[], addr text[], cl text[], t bigint[],
                                           v boolean[], only_verified boolean[])
RETURNS TABLE (pos integer, rank bigint) LANGUAGE plpgsql
SET plan_cache_mode = force_generic_plan AS $$
BEGIN
  PERFORM set_config('synchronous_commit', 'off', true);
  PERFORM pg_advisory_xact_lock(7712034420);
  RETURN QUERY
    WITH b AS (SELECT * FROM unnest(k, s, nm, addr, cl, t, v, only_verified) WITH ORDINALITY
                 AS b(k, s, nm, addr, cl, t, v, ov, i)),
         added AS (INSERT INTO scores (key, score, name, address, client, created, verified)
                   SELECT b.k, b.s, b.nm, b.addr, b.cl, b.t, b.v FROM b ORDER BY b.i)
    -- Itself, those of its scope with a higher score or the same one, and those before it in the list.
    SELECT b.i::integer,
           1 + (SELECT coalesce(sum(x.n), 0) FROM generate_series(0, 28, 4) l,
                  LATERAL (SELECT sum(c.n) AS n FROM rank_counts c
                           WHERE c.level = l AND c.bucket BETWEEN (b.s::bigint >> l) + 1 AND ((b.s >> l) | 15)
                             AND c.verified >= b.ov) x)::bigint
             + (SELECT coalesce(sum(c.n), 0) FROM rank_counts c
                WHERE c.level = 0 AND c.bucket = b.s AND c.verified >= b.ov)::bigint
             + (SELECT count(*) FROM b e WHERE e.i < b.i AND e.s >= b.s AND e.v >= b.ov)
    FROM b;
END $$;
-- One result; for server processes of the earlier version that share the database.
CREATE OR REPLACE FUNCTION tresvin_add(k text, s integer, nm text, addr text, cl text, t bigint, v boolean,
                                       only_verified boolean) RETURNS bigint LANGUAGE sql AS $$
  SELECT rank FROM tresvin_add_all(ARRAY[k], ARRAY[s], ARRAY[nm], ARRAY[addr], ARRAY[cl], ARRAY[t], ARRAY[v],
                                   ARRAY[only_verified])
$$;
-- A small write committed as the server is configured to (synchronously by default): its commit waits for the
-- log up to itself, and so for every add committed before it. One row per database session, so that sessions
-- never wait for each other here and their flushes are shared.
CREATE TABLE IF NOT EXISTS tresvin_flush (pid integer PRIMARY KEY, n bigint NOT NULL);
COMMIT;
)";

// The inserted rows and their ranks, in one round trip and one transaction; then the flush that makes them
// durable.
constexpr const char* add_sql = "SELECT pos, rank FROM tresvin_add_all($1, $2, $3, $4, $5, $6, $7, $8)";
constexpr const char* flush_sql =
    "INSERT INTO tresvin_flush (pid, n) VALUES (pg_backend_pid(), 1) "
    "ON CONFLICT (pid) DO UPDATE SET n = tresvin_flush.n + 1";

// Everything a ranking request reads, in one statement and hence from one snapshot: first the newest id, then
// the best results of the scope ($4: verified only) unless $3 is still the newest id, then the entry of the key
// when it is in the scope, with its rank from the counts (see the schema) and the equal scores before it.
constexpr const char* ranking_sql = R"(
WITH latest AS (SELECT coalesce(max(id), 0) AS v FROM scores)
SELECT kind, id, score, name, address, created, verified, rank FROM (
  (SELECT 0 AS kind, v AS id, 0 AS score, '' AS name, '' AS address, 0::bigint AS created, false AS verified,
          0::bigint AS rank
   FROM latest)
  UNION ALL
  (SELECT 1, id, score, name, address, created, verified, 0
   FROM scores WHERE (SELECT v FROM latest) <> $3 AND verified >= $4 ORDER BY score DESC, id LIMIT $2)
  UNION ALL
  (SELECT 2, s.id, s.score, s.name, s.address, s.created, s.verified,
          1 + (SELECT coalesce(sum(x.n), 0) FROM generate_series(0, 28, 4) l,
                 LATERAL (SELECT sum(c.n) AS n FROM rank_counts c
                          WHERE c.level = l AND c.bucket BETWEEN (s.score::bigint >> l) + 1 AND ((s.score >> l) | 15)
                            AND c.verified >= $4) x)::bigint
            + (SELECT count(*) FROM scores x WHERE x.score = s.score AND x.id < s.id AND x.verified >= $4)
   FROM scores s WHERE s.key = $1 AND s.verified >= $4)
) r ORDER BY kind, score DESC, id
)";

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

  Connection(const std::string& conninfo, const StoreWarning* warn) {
    // The connection string comes last so that what it says wins over these defaults.
    const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* values[] = {"10", "tresvin-server", conninfo.c_str(), nullptr};
    conn = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
      const std::string why = primary_message(nullptr, conn);
      PQfinish(conn);
      throw StoreError("PostgreSQL: cannot connect: " + why);
    }
    // What the server says besides results goes to the log, not raw to standard error.
    PQsetNoticeReceiver(conn, &Connection::notice, const_cast<StoreWarning*>(warn));
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { PQfinish(conn); }

  static void notice(void* arg, const PGresult* res) {
    const auto* warn = static_cast<const StoreWarning*>(arg);
    if (!warn || !*warn) return;
    const char* severity = PQresultErrorField(res, PG_DIAG_SEVERITY);
    std::string text = std::string("PostgreSQL ") + (severity ? severity : "NOTICE") + ": " +
                       primary_message(const_cast<PGresult*>(res), nullptr);
    (*warn)(text);
  }

  void prepare_all() {
    for (const auto& [name, sql] :
         {std::pair{"add", add_sql}, std::pair{"flush", flush_sql}, std::pair{"ranking", ranking_sql}}) {
      Result res(PQprepare(conn, name, sql, 0, nullptr));
      if (PQresultStatus(res.r) != PGRES_COMMAND_OK) {
        throw StoreError("PostgreSQL: cannot prepare a statement: " + primary_message(res.r, conn));
      }
    }
  }

  bool broken() const { return PQstatus(conn) != CONNECTION_OK; }

  // Whether an idle connection still stands: a server that restarted or ended the session has sent its
  // goodbye and closed the socket. An idle connection that is sound has nothing to read, so anything there
  // (the goodbye, which goes to the notice receiver, or the end of the stream) tells, without blocking.
  bool alive() {
    if (PQconsumeInput(conn) != 1 || broken() || PQtransactionStatus(conn) != PQTRANS_IDLE) return false;
    pollfd fd{PQsocket(conn), POLLIN, 0};
    return ::poll(&fd, 1, 0) == 0;
  }
};

PostgresStore::PostgresStore(std::string conninfo, StoreWarning warn)
    : conninfo_(std::move(conninfo)), warn_(std::move(warn)), pool_([this] {
        auto c = std::make_unique<Connection>(conninfo_, &warn_);
        c->prepare_all();
        return c;
      }) {
  auto first = std::make_unique<Connection>(conninfo_, &warn_);
  Result res(PQexec(first->conn, schema));
  if (PQresultStatus(res.r) != PGRES_COMMAND_OK) {
    throw StoreError("PostgreSQL: cannot create the schema: " + primary_message(res.r, first->conn));
  }
  first->prepare_all();
  const char* host = PQhost(first->conn);
  description_ = std::string("PostgreSQL database ") + PQdb(first->conn) + " on " + (host ? host : "?") + ":" +
                 PQport(first->conn);
  pool_.put(std::move(first));
}

PostgresStore::~PostgresStore() = default;

std::string PostgresStore::describe() const { return description_; }

PGresult* PostgresStore::execute(const char* statement, int n, const char* const* params, ExecStatusType want,
                                 std::string& why) {
  // A pooled connection may have been cut while it waited (a restart of the database server): it is checked
  // before use, and a statement that fails because its connection broke is tried once more on a new one. A
  // retried add cannot store a result twice: the second try carries the same key, which is unique.
  for (int attempt = 0;; ++attempt) {
    auto lease = attempt == 0 ? pool_.take() : pool_.take_new();
    if (!lease->alive()) {
      lease.discard();
      lease = pool_.take_new();
    }
    PGresult* res = PQexecPrepared(lease->conn, statement, n, params, nullptr, nullptr, 0);
    if (PQresultStatus(res) == want) return res;
    why = primary_message(res, lease->conn);
    PQclear(res);
    if (!lease->broken()) return nullptr;
    lease.discard();
    if (attempt > 0) return nullptr;
  }
}

namespace {

// A PostgreSQL array literal of text values: each element quoted, with its quotes and backslashes escaped, so
// that any text (commas, braces, "NULL") stays one element, itself.
std::string text_array(const std::vector<std::string>& values) {
  std::string out = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += '"';
    for (const char c : values[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// The longest batch of adds sent in one call.
constexpr std::size_t max_batch = 64;

}  // namespace

void PostgresStore::add_batch(const std::vector<Pending*>& batch) {
  try {
    std::vector<std::string> keys, scores, names, addresses, clients, times, verified, scopes;
    for (const Pending* p : batch) {
      const NewEntry& e = *p->entry;
      keys.push_back(e.key);
      scores.push_back(std::to_string(e.score));
      names.push_back(e.name);
      addresses.push_back(e.address);
      clients.push_back(e.client);
      times.push_back(std::to_string(e.time));
      verified.push_back(e.verified ? "t" : "f");
      scopes.push_back(p->scope == RankScope::verified ? "t" : "f");
    }
    const std::string arrays[] = {text_array(keys),    text_array(scores),  text_array(names),
                                  text_array(addresses), text_array(clients), text_array(times),
                                  text_array(verified), text_array(scopes)};
    const char* params[8];
    for (int i = 0; i < 8; ++i) params[i] = arrays[i].c_str();
    std::string why;
    PGresult* raw = execute("add", 8, params, PGRES_TUPLES_OK, why);
    if (!raw) {
      // One bad result must not fail the others with it: each goes again on its own.
      if (batch.size() > 1) {
        for (Pending* p : batch) add_batch({p});
        return;
      }
      batch.front()->error = "PostgreSQL: cannot store a result: " + why;
      return;
    }
    Result res(raw);
    for (int i = 0; i < PQntuples(res.r); ++i) {
      const std::int64_t pos = to_int(PQgetvalue(res.r, i, 0));
      if (pos >= 1 && static_cast<std::size_t>(pos) <= batch.size()) batch[pos - 1]->rank = to_int(PQgetvalue(res.r, i, 1));
    }
    for (Pending* p : batch)
      if (!p->rank) p->error = "PostgreSQL: cannot store a result: no rank";
  } catch (const std::exception& e) {
    for (Pending* p : batch) {
      p->rank.reset();
      p->error = e.what();
    }
  }
}

std::int64_t PostgresStore::add(const NewEntry& e, RankScope scope) {
  // Adds take turns across all processes anyway; those of this process that wait meanwhile go together in one
  // call, so that a turn, a round trip, a commit and a flush serve many of them.
  Pending me{&e, scope, std::nullopt, {}};
  std::unique_lock lock(adds_mutex_);
  waiting_.push_back(&me);
  while (!me.done) {
    if (adding_ || waiting_.empty()) {  // another thread's batch is being stored, or holds this add
      adds_done_.wait(lock);
      continue;
    }
    adding_ = true;
    std::vector<Pending*> batch;
    while (!waiting_.empty() && batch.size() < max_batch) {
      batch.push_back(waiting_.front());
      waiting_.pop_front();
    }
    lock.unlock();
    add_batch(batch);
    lock.lock();
    // The next batch may go while this one is made durable.
    adding_ = false;
    adds_done_.notify_all();
    lock.unlock();
    // A result is acknowledged only once it is as safe as the database server's settings make a commit: the
    // flush's commit waits for the log up to itself, and so for the batch's commit before it.
    std::string flush_error;
    try {
      std::string why;
      if (PGresult* flushed = execute("flush", 0, nullptr, PGRES_COMMAND_OK, why)) {
        PQclear(flushed);
      } else {
        flush_error = "PostgreSQL: cannot make a result durable: " + why;
      }
    } catch (const std::exception& x) {
      flush_error = x.what();
    }
    lock.lock();
    for (Pending* p : batch) {
      if (p->rank && !flush_error.empty()) {
        p->rank.reset();
        p->error = flush_error;
      }
      p->done = true;
    }
    adds_done_.notify_all();
  }
  lock.unlock();
  if (!me.rank) throw StoreError(me.error);
  return *me.rank;
}

RankingRead PostgresStore::read_ranking(std::string_view key, int limit, std::int64_t known_latest,
                                        RankScope scope) {
  const std::string k(key);
  const std::string lim = std::to_string(limit);
  const std::string known = std::to_string(known_latest);
  const char* params[] = {k.c_str(), lim.c_str(), known.c_str(), scope == RankScope::verified ? "true" : "false"};
  std::string why;
  PGresult* raw = execute("ranking", 4, params, PGRES_TUPLES_OK, why);
  if (!raw) throw StoreError("PostgreSQL: cannot read the ranking: " + why);
  Result res(raw);
  if (PQntuples(res.r) < 1) throw StoreError("PostgreSQL: cannot read the ranking: no rows");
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
    e.verified = PQgetvalue(res.r, i, 6)[0] == 't';
    if (to_int(PQgetvalue(res.r, i, 0)) == 1) {
      e.rank = static_cast<std::int64_t>(r.top->size()) + 1;
      r.top->push_back(std::move(e));
    } else {
      e.rank = to_int(PQgetvalue(res.r, i, 7));
      r.own = std::move(e);
    }
  }
  return r;
}

}  // namespace tresvin::server
