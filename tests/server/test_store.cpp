// The two stores behind the one interface, and the ranking page kept between results, on SQLite and on
// PostgreSQL alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include "harness.hpp"
#include "server/access_log.hpp"
#include "server/ranking_cache.hpp"
#include "server/store.hpp"

namespace tresvin::server::testing {
namespace {

using std::chrono::milliseconds;

class Stores : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<Database>(GetParam());
  }

  static NewEntry result(std::int32_t score, std::string name) {
    return NewEntry{new_entry_key(), score, std::move(name), "Here", "192.0.2.1", 1049587200, false};
  }

  // Names of the ranking page's rows, the own one marked with a '*'.
  static std::vector<std::string> shown(const std::string& page) {
    std::vector<std::string> names;
    const std::string own_row = "<tr class=\"own\">";
    for (std::size_t at = page.find("<td class=\"r\">"); at != std::string::npos;
         at = page.find("<td class=\"r\">", at + 1)) {
      const auto name = page.find("<td>", at) + 4;
      const bool own = page.rfind(own_row, at) == at - own_row.size();
      names.push_back((own ? "*" : "") + page.substr(name, page.find("</td>", name) - name));
    }
    return names;
  }

  std::unique_ptr<Database> db_;
};

TEST_P(Stores, RanksByScoreThenByArrival) {
  auto store = open_store(db_->connection());
  EXPECT_EQ(store->add(result(10, "a")), 1);
  EXPECT_EQ(store->add(result(10, "b")), 2);
  EXPECT_EQ(store->add(result(20, "c")), 1);
  auto d = result(10, "d");
  EXPECT_EQ(store->add(d), 4);
  const auto read = store->read_ranking(d.key, 2, -1);
  ASSERT_TRUE(read.top);
  ASSERT_EQ(read.top->size(), 2u);
  EXPECT_EQ((*read.top)[0].name, "c");
  EXPECT_EQ((*read.top)[1].name, "a");
  EXPECT_EQ((*read.top)[1].rank, 2);
  ASSERT_TRUE(read.own);
  EXPECT_EQ(read.own->name, "d");
  EXPECT_EQ(read.own->rank, 4);
  EXPECT_EQ(read.own->address, "Here");
  EXPECT_EQ(read.own->time, 1049587200);
  EXPECT_FALSE(store->read_ranking("0123456789abcdef0123456789abcdef", 2, -1).own);
}

TEST_P(Stores, SkipsTheListWhileNoResultCame) {
  auto store = open_store(db_->connection());
  const auto empty = store->read_ranking("", 100, -1);
  ASSERT_TRUE(empty.top);
  EXPECT_TRUE(empty.top->empty());
  store->add(result(5, "a"));
  const auto first = store->read_ranking("", 100, empty.latest);
  ASSERT_TRUE(first.top);
  EXPECT_EQ(first.top->size(), 1u);
  EXPECT_FALSE(store->read_ranking("", 100, first.latest).top);
  store->add(result(6, "b"));
  const auto second = store->read_ranking("", 100, first.latest);
  ASSERT_TRUE(second.top);
  EXPECT_EQ(second.top->size(), 2u);
}

TEST_P(Stores, PageFollowsResultsFromAnotherProcess) {
  auto mine = open_store(db_->connection());
  auto other = open_store(db_->connection());  // as a second server process would
  RankingCache cache(*mine, std::chrono::seconds(1));
  const auto t0 = RankingCache::Clock::now();
  mine->add(result(5, "a"));
  EXPECT_EQ(shown(cache.page("", t0)), (std::vector<std::string>{"a"}));
  const auto b = result(9, "b");
  other->add(b);
  EXPECT_EQ(shown(cache.page("", t0 + milliseconds(1))), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(shown(cache.page(b.key, t0 + milliseconds(2))), (std::vector<std::string>{"*b", "a"}));
}

TEST_P(Stores, PageShowsHandRemovalsWithinASecond) {
  auto store = open_store(db_->connection());
  RankingCache cache(*store, std::chrono::seconds(1));
  store->add(result(7, "cheat"));
  store->add(result(5, "a"));  // the newest result stays, so its id cannot tell of the removal
  const auto t0 = RankingCache::Clock::now();
  EXPECT_EQ(shown(cache.page("", t0)), (std::vector<std::string>{"cheat", "a"}));
  execute_sql(db_->connection(), "DELETE FROM scores WHERE name = 'cheat'");
  EXPECT_EQ(shown(cache.page("", t0 + milliseconds(500))), (std::vector<std::string>{"cheat", "a"}));
  EXPECT_EQ(shown(cache.page("", t0 + milliseconds(1500))), (std::vector<std::string>{"a"}));
}

TEST_P(Stores, PageRereadsWhenTheOwnEntryIsMissingFromTheListHeld) {
  auto store = open_store(db_->connection());
  RankingCache cache(*store, std::chrono::seconds(10));
  store->add(result(1, "a"));
  store->add(result(2, "b"));
  const auto t0 = RankingCache::Clock::now();
  EXPECT_EQ(shown(cache.page("", t0)), (std::vector<std::string>{"b", "a"}));
  // A result whose id is below the newest one, as when two processes commit out of order.
  const std::string key = new_entry_key();
  execute_sql(db_->connection(), "INSERT INTO scores (id, key, score, name, address, client, created) VALUES (0, '" +
                               key + "', 3, 'late', '', '192.0.2.1', 0)");
  EXPECT_EQ(shown(cache.page(key, t0 + milliseconds(1))), (std::vector<std::string>{"*late", "b", "a"}));
}

// Ranks counted row by row from what the database holds, to hold the store's counts against.
struct Plain {
  std::int64_t id;
  std::int32_t score;
  bool verified;
  std::string key;
};

std::vector<Plain> plain_rows(const std::string& database) {
  std::vector<Plain> rows;
  for (const auto& r : query_sql(database, "SELECT id, score, CASE WHEN verified THEN 1 ELSE 0 END, key FROM scores")) {
    rows.push_back({std::stoll(r[0]), std::stoi(r[1]), r[2] == "1", r[3]});
  }
  return rows;
}

std::int64_t plain_rank(const std::vector<Plain>& rows, const Plain& e, RankScope scope) {
  std::int64_t before = 0;
  for (const auto& o : rows) {
    if (scope == RankScope::verified && !o.verified) continue;
    before += o.score > e.score || (o.score == e.score && o.id < e.id);
  }
  return before + 1;
}

TEST_P(Stores, RanksMatchAPlainCountThroughHandEditsInBothScopes) {
  auto store = open_store(db_->connection());
  // Scores at the edges of the counts' levels: 0, powers of two and their neighbours, the largest score, and
  // many repeats.
  const std::int32_t scores[] = {0,       1,        2,        3,         7,          8,          255,
                                 256,     257,      65535,    65536,     1073741823, 1073741824, 2147483646,
                                 2147483647, 1000, 1000,    1000,      0,          65536,      2147483647};
  std::mt19937 gen(7);
  for (int round = 0; round < 3; ++round) {
    for (const std::int32_t score : scores) {
      NewEntry e = result(score, "p");
      e.verified = gen() % 2 == 0;
      const std::int64_t rank = store->add(e, RankScope::all);
      const auto rows = plain_rows(db_->connection());
      const auto it = std::find_if(rows.begin(), rows.end(), [&](const Plain& p) { return p.key == e.key; });
      ASSERT_NE(it, rows.end());
      EXPECT_EQ(rank, plain_rank(rows, *it, RankScope::all)) << score;
      if (e.verified) {
        NewEntry v = result(score, "v");
        v.verified = true;
        const std::int64_t vrank = store->add(v, RankScope::verified);
        const auto rows2 = plain_rows(db_->connection());
        const auto vit = std::find_if(rows2.begin(), rows2.end(), [&](const Plain& p) { return p.key == v.key; });
        EXPECT_EQ(vrank, plain_rank(rows2, *vit, RankScope::verified)) << score;
      }
    }
  }
  // What an operator may do by hand: remove entries, change a score, verify or unverify one.
  execute_sql(db_->connection(), "DELETE FROM scores WHERE id % 5 = 0");
  execute_sql(db_->connection(), "UPDATE scores SET score = score / 2 WHERE id % 7 = 1");
  execute_sql(db_->connection(), GetParam() == "sqlite" ? "UPDATE scores SET verified = 1 - verified WHERE id % 3 = 0"
                                                        : "UPDATE scores SET verified = NOT verified WHERE id % 3 = 0");
  const auto rows = plain_rows(db_->connection());
  ASSERT_GT(rows.size(), 40u);
  for (const RankScope scope : {RankScope::all, RankScope::verified}) {
    const auto top = store->read_ranking("", 1000, -1, scope).top;
    ASSERT_TRUE(top);
    std::size_t in_scope = 0;
    for (const auto& e : rows) {
      const auto read = store->read_ranking(e.key, 1, -1, scope);
      if (scope == RankScope::verified && !e.verified) {
        EXPECT_FALSE(read.own) << e.key;
        continue;
      }
      ++in_scope;
      ASSERT_TRUE(read.own) << e.key;
      EXPECT_EQ(read.own->rank, plain_rank(rows, e, scope)) << e.score;
      EXPECT_EQ(read.own->verified, e.verified);
      ASSERT_LE(read.own->rank, static_cast<std::int64_t>(top->size()));
      EXPECT_EQ((*top)[static_cast<std::size_t>(read.own->rank - 1)].id, e.id);
    }
    EXPECT_EQ(top->size(), in_scope);
  }
}

// Adds from many threads at once (PostgreSQL sends those that wait together in one call): each stores its own
// name, address and score exactly, each rank counts exactly the results stored before it, and an add that
// cannot be stored (a key already taken) fails alone.
TEST_P(Stores, ConcurrentAddsKeepEachValueAndRankAndFailAlone) {
  auto store = open_store(db_->connection());
  const NewEntry taken = result(5, "first");
  store->add(taken);
  const std::string names[] = {"back\\slash {a,b} \"q\"", "NULL", "a,b", "{}", "\"", "Zo\xC3\xAB", "x'; --", " "};
  constexpr int threads = 8, each = 25;
  struct Sent {
    NewEntry entry;
    std::int64_t rank = 0;
    bool failed = false;
  };
  std::vector<std::vector<Sent>> sent(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < each; ++i) {
        NewEntry e = result((t * 13 + i * 7) % 6 * 100, names[(t + i) % 8]);
        e.address = names[(t + 2 * i) % 8];
        e.verified = (t + i) % 3 == 0;
        if (t == 3 && i == 10) e.key = taken.key;  // refused by the database
        Sent s{e};
        try {
          s.rank = store->add(e);
        } catch (const StoreError&) {
          s.failed = true;
        }
        sent[t].push_back(std::move(s));
      }
    });
  }
  for (auto& w : workers) w.join();
  std::map<std::string, std::vector<std::string>> stored;  // key -> name, address, score, verified
  for (auto& r : query_sql(db_->connection(), "SELECT key, name, address, score, CASE WHEN verified THEN 1 ELSE 0 "
                                              "END FROM scores")) {
    stored[r[0]] = {r[1], r[2], r[3], r[4]};
  }
  const auto rows = plain_rows(db_->connection());
  int failures = 0;
  for (const auto& list : sent) {
    for (const Sent& s : list) {
      if (s.failed) {
        ++failures;
        EXPECT_EQ(s.entry.key, taken.key);
        continue;
      }
      ASSERT_EQ(stored.count(s.entry.key), 1u) << s.entry.name;
      EXPECT_EQ(stored[s.entry.key], (std::vector<std::string>{s.entry.name, s.entry.address,
                                                               std::to_string(s.entry.score),
                                                               s.entry.verified ? "1" : "0"}));
      // At its arrival: the results stored before it with the same score or more, and itself.
      const auto it = std::find_if(rows.begin(), rows.end(), [&](const Plain& p) { return p.key == s.entry.key; });
      std::int64_t expected = 1;
      for (const Plain& o : rows) expected += o.id < it->id && o.score >= it->score;
      EXPECT_EQ(s.rank, expected) << s.entry.score;
    }
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(threads * each));  // the one refused is not stored
}

TEST_P(Stores, TakesOverADatabaseOfTheEarlierVersion) {
  // The schema as the first version of the server made it, with results in it.
  const bool sqlite = GetParam() == "sqlite";
  execute_sql(db_->connection(),
              std::string("CREATE TABLE scores (id ") + (sqlite ? "INTEGER PRIMARY KEY" : "bigserial PRIMARY KEY") +
                  ", key TEXT NOT NULL UNIQUE, score INTEGER NOT NULL CHECK (score >= 0), name TEXT NOT NULL, "
                  "address TEXT NOT NULL, client TEXT NOT NULL, created " + (sqlite ? "INTEGER" : "bigint") +
                  " NOT NULL)");
  execute_sql(db_->connection(), "CREATE INDEX scores_rank ON scores (score DESC, id)");
  for (const auto& [score, name] : {std::pair{300, "old1"}, {100, "old2"}, {300, "old3"}, {200, "old4"}}) {
    execute_sql(db_->connection(),
                "INSERT INTO scores (key, score, name, address, client, created) VALUES ('" + new_entry_key() +
                    "', " + std::to_string(score) + ", '" + name + "', 'There', '192.0.2.9', 1049587200)");
  }
  {
    auto store = open_store(db_->connection());
    const auto read = store->read_ranking("", 100, -1);
    ASSERT_TRUE(read.top);
    std::vector<std::string> names;
    for (const auto& e : *read.top) {
      names.push_back(e.name);
      EXPECT_FALSE(e.verified);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"old1", "old3", "old4", "old2"}));
    EXPECT_EQ(store->add(result(250, "new")), 3);
    EXPECT_EQ(store->add(result(300, "new2")), 3);
  }
  // Opened again (a second process, a restart): nothing is counted twice.
  auto again = open_store(db_->connection());
  EXPECT_EQ(again->add(result(100, "new3")), 7);
  EXPECT_EQ(again->read_ranking("", 100, -1, RankScope::verified).top->size(), 0u);
}

TEST_P(Stores, FailuresNameNoSecret) {
  const std::string bad = GetParam() == "sqlite" ? "sqlite:/nonexistent/folder/scores.sqlite"
                                                 : db_->connection() + " user=nobody_here password=hunter2";
  try {
    open_store(bad);
    ADD_FAILURE() << "opened " << bad;
  } catch (const StoreError& e) {
    EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, Stores, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace tresvin::server::testing
