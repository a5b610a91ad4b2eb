// The two stores behind the one interface, and the ranking page kept between results, on SQLite and on
// PostgreSQL alike.
#include <gtest/gtest.h>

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
