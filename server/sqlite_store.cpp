#include "server/sqlite_store.hpp"

#include <sqlite3.h>

namespace tresvin::server {

namespace {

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

// A file made before results could be verified gets the column; its results stay unverified.
constexpr const char* add_verified =
    "ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0 CHECK (verified IN (0, 1))";
constexpr const char* verified_index =
    "CREATE INDEX IF NOT EXISTS scores_verified_rank ON scores (score DESC, id) WHERE verified = 1";

// The SQL of the reads, over all results or only the verified ones.
struct Queries {
  std::string rank, top, own;
  explicit Queries(bool verified_only) {
    const std::string only = verified_only ? "verified = 1 AND " : "";
    // Rank of the result (score, id): those with a higher score, then those with the same score that came
    // first.
    rank = "SELECT 1 + (SELECT count(*) FROM scores WHERE " + only + "score > ?1) + "
           "(SELECT count(*) FROM scores WHERE " + only + "score = ?1 AND id < ?2)";
    top = "SELECT id, score, name, address, created, verified FROM scores" +
          std::string(verified_only ? " WHERE verified = 1" : "") + " ORDER BY score DESC, id LIMIT ?";
    own = "SELECT id, score, name, address, created, verified FROM scores WHERE " + only + "key = ?";
  }
};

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
  Statement begin_read, begin_write, commit, rollback, insert, rank, latest, top, own;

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

  // Adds the verified column to a file made before it existed.
  void migrate() {
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_table_info('scores') WHERE name = 'verified'", -1, &info,
                           nullptr) != SQLITE_OK) {
      fail("cannot read the table's columns");
    }
    const bool has = sqlite3_step(info) == SQLITE_ROW && sqlite3_column_int(info, 0) > 0;
    sqlite3_finalize(info);
    if (!has) exec(add_verified);
    exec(verified_index);
  }

  void prepare_all(const Queries& q) {
    const std::pair<Statement*, const char*> all[] = {
        {&begin_read, "BEGIN"},
        {&begin_write, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&insert,
         "INSERT INTO scores (key, score, name, address, client, created, verified) VALUES (?, ?, ?, ?, ?, ?, ?)"},
        {&rank, q.rank.c_str()},
        {&latest, "SELECT coalesce(max(id), 0) FROM scores"},
        {&top, q.top.c_str()},
        {&own, q.own.c_str()},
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

  std::int64_t rank_of(std::int32_t score, std::int64_t id) {
    sqlite3_bind_int(rank.s, 1, score);
    sqlite3_bind_int64(rank.s, 2, id);
    const int rc = sqlite3_step(rank.s);
    const std::int64_t r = rc == SQLITE_ROW ? sqlite3_column_int64(rank.s, 0) : 0;
    sqlite3_reset(rank.s);
    if (rc != SQLITE_ROW) fail("cannot count the rank");
    return r;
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

SqliteStore::SqliteStore(std::string path, bool verified_only)
    : path_(std::move(path)), verified_only_(verified_only), readers_([this] {
        auto c = std::make_unique<Connection>(path_);
        c->prepare_all(Queries(verified_only_));
        return c;
      }) {
  writer_ = std::make_unique<Connection>(path_);
  writer_->exec(schema);
  writer_->migrate();
  writer_->prepare_all(Queries(verified_only_));
}

SqliteStore::~SqliteStore() = default;

std::string SqliteStore::describe() const { return "SQLite file " + path_; }

std::int64_t SqliteStore::add(const NewEntry& e) {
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
    const std::int64_t rank = c.rank_of(e.score, sqlite3_last_insert_rowid(c.db));
    c.run(c.commit);
    return rank;
  } catch (const StoreError&) {
    sqlite3_clear_bindings(c.insert.s);
    c.abandon();
    throw;
  }
}

RankingRead SqliteStore::read_ranking(std::string_view key, int limit, std::int64_t known_latest) {
  auto lease = readers_.take();
  Connection& c = *lease;
  RankingRead r;
  try {
    // One read transaction, so that everything comes from the same moment.
    c.run(c.begin_read);
    int rc = sqlite3_step(c.latest.s);
    if (rc == SQLITE_ROW) r.latest = sqlite3_column_int64(c.latest.s, 0);
    sqlite3_reset(c.latest.s);
    if (rc != SQLITE_ROW) c.fail("cannot read the newest result");
    if (r.latest != known_latest) {
      r.top.emplace();
      sqlite3_bind_int(c.top.s, 1, limit);
      while ((rc = sqlite3_step(c.top.s)) == SQLITE_ROW) {
        r.top->push_back(Connection::row(c.top.s));
        r.top->back().rank = static_cast<std::int64_t>(r.top->size());
      }
      sqlite3_reset(c.top.s);
      if (rc != SQLITE_DONE) c.fail("cannot read the ranking");
    }
    if (!key.empty()) {
      sqlite3_bind_text(c.own.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      rc = sqlite3_step(c.own.s);
      if (rc == SQLITE_ROW) r.own = Connection::row(c.own.s);
      sqlite3_reset(c.own.s);
      sqlite3_clear_bindings(c.own.s);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) c.fail("cannot find the entry");
      if (r.own) r.own->rank = c.rank_of(r.own->score, r.own->id);
    }
    c.run(c.commit);
  } catch (const StoreError&) {
    c.abandon();
    throw;
  }
  return r;
}

}  // namespace tresvin::server
