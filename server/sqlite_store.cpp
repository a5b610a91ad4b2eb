#include "server/sqlite_store.hpp"

#include <sqlite3.h>

namespace tresvin::server {

namespace {

// The schema of a new file. An older file lacks the verified column and the rank counts; migrate() adds them.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS scores (
  id INTEGER PRIMARY KEY,
  key TEXT NOT NULL UNIQUE,
  score INTEGER NOT NULL CHECK (score >= 0),
  name TEXT NOT NULL,
  address TEXT NOT NULL,
  client TEXT NOT NULL,
  created INTEGER NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0 CHECK (verified IN (0, 1))
);
CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, id);
)";

// Version 1: entries can be verified, and ranks come from counts of score prefixes instead of counting rows.
// rank_counts holds, for each level L (0, 4, 8, ..., 28: one per hex digit) and each verified flag, how many
// results have score >> L equal to the bucket. The results above a score s are those that first differ from s in
// the digit at some level L and have a higher digit there: the buckets (s >> L) + 1 to (s >> L) | 15 of that
// level. So a rank reads at most 8 short ranges (and an add writes 8 counts) whatever the number of results.
// Triggers keep the counts, also through entries removed or changed by hand.
constexpr int schema_version = 1;
constexpr const char* migration = R"(
CREATE INDEX IF NOT EXISTS scores_verified_rank ON scores (verified, score DESC, id);
CREATE TABLE IF NOT EXISTS rank_levels (level INTEGER PRIMARY KEY);
INSERT OR IGNORE INTO rank_levels (level) VALUES (0), (4), (8), (12), (16), (20), (24), (28);
CREATE TABLE IF NOT EXISTS rank_counts (
  level INTEGER NOT NULL,
  bucket INTEGER NOT NULL,
  verified INTEGER NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY (level, bucket, verified)
) WITHOUT ROWID;
DELETE FROM rank_counts;
INSERT INTO rank_counts (level, bucket, verified, n)
  SELECT level, score >> level, verified, count(*) FROM scores, rank_levels GROUP BY 1, 2, 3;
CREATE TRIGGER IF NOT EXISTS scores_counted AFTER INSERT ON scores BEGIN
  INSERT INTO rank_counts (level, bucket, verified, n)
    SELECT level, NEW.score >> level, NEW.verified, 1 FROM rank_levels WHERE true
    ON CONFLICT (level, bucket, verified) DO UPDATE SET n = n + 1;
END;
CREATE TRIGGER IF NOT EXISTS scores_uncounted AFTER DELETE ON scores BEGIN
  UPDATE rank_counts SET n = n - 1
    WHERE (level, bucket, verified) IN (SELECT level, OLD.score >> level, OLD.verified FROM rank_levels);
END;
CREATE TRIGGER IF NOT EXISTS scores_recounted AFTER UPDATE OF score, verified ON scores
  WHEN OLD.score IS NOT NEW.score OR OLD.verified IS NOT NEW.verified BEGIN
  UPDATE rank_counts SET n = n - 1
    WHERE (level, bucket, verified) IN (SELECT level, OLD.score >> level, OLD.verified FROM rank_levels);
  INSERT INTO rank_counts (level, bucket, verified, n)
    SELECT level, NEW.score >> level, NEW.verified, 1 FROM rank_levels WHERE true
    ON CONFLICT (level, bucket, verified) DO UPDATE SET n = n + 1;
END;
)";

// How many results of the scope (verified >= ?2) have a score above ?1, plus those with exactly ?1 when ?3 is 1.
constexpr const char* above_sql = R"(
SELECT
  (SELECT coalesce(sum(c.n), 0) FROM rank_levels l CROSS JOIN rank_counts c
   WHERE c.level = l.level AND c.bucket BETWEEN (?1 >> l.level) + 1 AND ((?1 >> l.level) | 15)
     AND c.verified >= ?2)
  + (SELECT coalesce(sum(n), 0) FROM rank_counts WHERE ?3 AND level = 0 AND bucket = ?1 AND verified >= ?2)
)";

// The results of the scope with the score ?1 that came before the id ?3.
constexpr const char* ties_sql = "SELECT count(*) FROM scores WHERE score = ?1 AND id < ?3 AND verified >= ?2";

constexpr const char* entry_columns = "id, score, name, address, created, verified";

// Finalises a statement when it goes.
struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

struct SqliteStore::Connection {
  sqlite3* db = nullptr;
  Statement begin_read, begin_write, commit, rollback, insert, above, ties, latest, top_all, top_verified, own;

  explicit Connection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      throw StoreError("SQLite: cannot open " + path + ": " + why);
    }
    sqlite3_extended_result_codes(db, 1);
    // Another writer (a second process, a backup) is waited for rather than failed on.
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      const std::string why = sqlite3_errmsg(db);
      sqlite3_close(db);
      throw StoreError("SQLite: cannot use " + path + ": " + why);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The statements are finalised after this body, as members; close_v2 lets the connection go with them.
  ~Connection() { sqlite3_close_v2(db); }

  [[noreturn]] void fail(const char* what) const {
    throw StoreError(std::string("SQLite: ") + what + ": " + sqlite3_errmsg(db));
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("statement failed");
  }

  // One integer from a statement without parameters.
  std::int64_t value(const char* sql) {
    Statement st;
    if (sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr) != SQLITE_OK) fail("cannot prepare a statement");
    const int rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("statement failed");
    return rc == SQLITE_ROW ? sqlite3_column_int64(st.s, 0) : 0;
  }

  // Creates the schema, or brings a file of an older version up to date, in one write transaction so that two
  // processes starting side by side do not both do it.
  void migrate() {
    exec("BEGIN IMMEDIATE");
    try {
      if (value("PRAGMA user_version") < schema_version) {
        exec(schema);
        if (value("SELECT count(*) FROM pragma_table_info('scores') WHERE name = 'verified'") == 0) {
          exec("ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0 CHECK (verified IN (0, 1))");
        }
        exec(migration);
        exec(("PRAGMA user_version = " + std::to_string(schema_version)).c_str());
      }
      exec("COMMIT");
    } catch (const StoreError&) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void prepare_all() {
    const std::string select = std::string("SELECT ") + entry_columns + " FROM scores ";
    const std::string top_all_sql = select + "ORDER BY score DESC, id LIMIT ?";
    const std::string top_verified_sql = select + "WHERE verified = 1 ORDER BY score DESC, id LIMIT ?";
    const std::string own_sql = select + "WHERE key = ?";
    const std::pair<Statement*, const char*> all[] = {
        {&begin_read, "BEGIN"},
        {&begin_write, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&insert,
         "INSERT INTO scores (key, score, name, address, client, created, verified) VALUES (?, ?, ?, ?, ?, ?, ?)"},
        {&above, above_sql},
        {&ties, ties_sql},
        {&latest, "SELECT coalesce(max(id), 0) FROM scores"},
        {&top_all, top_all_sql.c_str()},
        {&top_verified, top_verified_sql.c_str()},
        {&own, own_sql.c_str()},
    };
    for (const auto& [stmt, sql] : all) {
      if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt->s, nullptr) != SQLITE_OK) {
        fail("cannot prepare a statement");
      }
    }
  }

  // Runs a statement that returns no rows and resets it.
  void run(Statement& s) {
    const int rc = sqlite3_step(s.s);
    sqlite3_reset(s.s);
    if (rc != SQLITE_DONE) fail("statement failed");
  }

  // Runs a statement that returns one integer and resets it.
  std::int64_t count(Statement& s, const char* what) {
    const int rc = sqlite3_step(s.s);
    const std::int64_t v = rc == SQLITE_ROW ? sqlite3_column_int64(s.s, 0) : 0;
    sqlite3_reset(s.s);
    if (rc != SQLITE_ROW) fail(what);
    return v;
  }

  // The results of the scope with a higher score, and with the same score too when `with_equal`.
  std::int64_t above_of(std::int32_t score, RankScope scope, bool with_equal) {
    sqlite3_bind_int(above.s, 1, score);
    sqlite3_bind_int(above.s, 2, scope == RankScope::verified ? 1 : 0);
    sqlite3_bind_int(above.s, 3, with_equal ? 1 : 0);
    return count(above, "cannot count the rank");
  }

  // The rank of the result (score, id): those with a higher score, then those with the same score before it.
  std::int64_t rank_of(std::int32_t score, std::int64_t id, RankScope scope) {
    sqlite3_bind_int(ties.s, 1, score);
    sqlite3_bind_int(ties.s, 2, scope == RankScope::verified ? 1 : 0);
    sqlite3_bind_int64(ties.s, 3, id);
    return 1 + above_of(score, scope, false) + count(ties, "cannot count the rank");
  }

  static Entry row(sqlite3_stmt* s) {
    Entry e;
    e.id = sqlite3_column_int64(s, 0);
    e.score = sqlite3_column_int(s, 1);
    e.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    e.address = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
    e.time = sqlite3_column_int64(s, 4);
    e.verified = sqlite3_column_int(s, 5) != 0;
    return e;
  }

  // Rolls back an open transaction when a step inside it failed.
  void abandon() {
    if (!sqlite3_get_autocommit(db)) {
      sqlite3_step(rollback.s);
      sqlite3_reset(rollback.s);
    }
  }
};

SqliteStore::SqliteStore(std::string path)
    : path_(std::move(path)), readers_([this] {
        auto c = std::make_unique<Connection>(path_);
        c->prepare_all();
        return c;
      }) {
  writer_ = std::make_unique<Connection>(path_);
  writer_->migrate();
  writer_->prepare_all();
}

SqliteStore::~SqliteStore() = default;

std::string SqliteStore::describe() const { return "SQLite file " + path_; }

std::int64_t SqliteStore::add(const NewEntry& e, RankScope scope) {
  std::lock_guard lock(write_mutex_);
  Connection& c = *writer_;
  try {
    c.run(c.begin_write);
    sqlite3_stmt* s = c.insert.s;
    sqlite3_bind_text(s, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, e.score);
    sqlite3_bind_text(s, 3, e.name.data(), static_cast<int>(e.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 4, e.address.data(), static_cast<int>(e.address.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 5, e.client.data(), static_cast<int>(e.client.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 6, e.time);
    sqlite3_bind_int(s, 7, e.verified ? 1 : 0);
    c.run(c.insert);
    sqlite3_clear_bindings(s);
    // Writers take turns (BEGIN IMMEDIATE), so the new result is the last of its score: its rank is the number
    // of results with its score or more, itself included.
    const std::int64_t rank = c.above_of(e.score, scope, true);
    c.run(c.commit);
    return rank;
  } catch (const StoreError&) {
    sqlite3_clear_bindings(c.insert.s);
    c.abandon();
    throw;
  }
}

RankingRead SqliteStore::read_ranking(std::string_view key, int limit, std::int64_t known_latest,
                                      RankScope scope) {
  auto lease = readers_.take();
  Connection& c = *lease;
  RankingRead r;
  try {
    // One read transaction, so that everything comes from the same moment.
    c.run(c.begin_read);
    r.latest = c.count(c.latest, "cannot read the newest result");
    if (r.latest != known_latest) {
      r.top.emplace();
      Statement& top = scope == RankScope::verified ? c.top_verified : c.top_all;
      sqlite3_bind_int(top.s, 1, limit);
      int rc;
      while ((rc = sqlite3_step(top.s)) == SQLITE_ROW) {
        r.top->push_back(Connection::row(top.s));
        r.top->back().rank = static_cast<std::int64_t>(r.top->size());
      }
      sqlite3_reset(top.s);
      if (rc != SQLITE_DONE) c.fail("cannot read the ranking");
    }
    if (!key.empty()) {
      sqlite3_bind_text(c.own.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      const int rc = sqlite3_step(c.own.s);
      if (rc == SQLITE_ROW) r.own = Connection::row(c.own.s);
      sqlite3_reset(c.own.s);
      sqlite3_clear_bindings(c.own.s);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) c.fail("cannot find the entry");
      if (r.own && scope == RankScope::verified && !r.own->verified) r.own.reset();
      if (r.own) r.own->rank = c.rank_of(r.own->score, r.own->id, scope);
    }
    c.run(c.commit);
  } catch (const StoreError&) {
    c.abandon();
    throw;
  }
  return r;
}

}  // namespace tresvin::server
