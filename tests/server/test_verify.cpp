// A submitted score checked against the game's record: the record played again with the game's own rules.
#include <gtest/gtest.h>

#include "board/record.hpp"
#include "random_player.hpp"
#include "scores/best_scores.hpp"
#include "server/submission.hpp"
#include "server/verify.hpp"

namespace tresvin::server {
namespace {

using board::ActionKind;

struct Sent {
  std::string record;     // base64url
  std::int32_t score = 0;  // as the game sends it
};

Sent sent(const testing::PlayedGame& g) {
  return {board::base64urlEncode(*board::encodeRecord(g.record)), scores::displayedScore(g.score, g.levelNo)};
}

// A game with a cleared level and undos, and a score the game would send (not negative).
testing::PlayedGame honestGame() {
  for (std::uint64_t seed = 1;; ++seed) {
    auto g = testing::playGame(seed, 1, 10);
    if (g.levelNo >= 1 && g.score >= 0) return g;
  }
}

TEST(ServerVerify, TheHonestRecordVerifiesItsScore) {
  const auto g = honestGame();
  const Sent s = sent(g);
  const GameCheck check = check_game(s.record, s.score);
  EXPECT_EQ(check.verdict, GameVerdict::Verified) << check.reason;
  EXPECT_EQ(check.replay.levelNo, g.levelNo);
  // The level digit is part of the score the game sends.
  EXPECT_EQ(s.score % 10, g.levelNo % 10);
}

TEST(ServerVerify, AnotherScoreIsUnverifiedAndDamagedRecordsAreRefused) {
  const auto g = honestGame();
  const Sent s = sent(g);
  for (int delta : {1, -1, 10}) {
    const GameCheck check = check_game(s.record, s.score + delta);
    EXPECT_EQ(check.verdict, GameVerdict::Unverified) << delta;
    EXPECT_EQ(check.reason, "the game record ends with the score " + std::to_string(s.score) + ", not " +
                                std::to_string(s.score + delta));
  }
  const std::string bytes = *board::base64urlDecode(s.record);
  const struct {
    const char* what;
    std::string record;
    std::string reason;
  } refused[] = {
      {"garbage", "not base64url!", "the game record is not base64url"},
      {"garbage that decodes", board::base64urlEncode("\x07garbage"), "the game record has an unknown version 7"},
      {"cut inside an action", board::base64urlEncode(bytes.substr(0, 5)), "the game record ends inside a deal's seed"},
      {"cut after an action", board::base64urlEncode(bytes.substr(0, bytes.size() - 1)),
       "the game record does not replay: the game record ends before Game Over"},
  };
  for (const auto& c : refused) {
    const GameCheck check = check_game(c.record, s.score);
    EXPECT_EQ(check.verdict, GameVerdict::Refused) << c.what;
    EXPECT_EQ(check.reason, c.reason) << c.what;
  }
  // A move changed: to a lone bubble, which the game never records, the record does not replay; to another
  // move, the game goes elsewhere (only a move swapped with a later independent one, which the record then plays
  // the other way round, can end the same).
  int clicks = 0, changed = 0, same = 0;
  for (std::size_t i = 0; i < g.record.actions.size(); ++i) {
    if (g.record.actions[i].kind != ActionKind::Click || ++clicks % 5 != 0) continue;
    const board::Board before = testing::stateBefore(g.record, i).A;
    auto moved = g.record;
    for (int cell = 0; cell < board::kCells; ++cell) {
      const int r = board::rowOf(cell), c = board::colOf(cell);
      if (board::isBubble(before(r, c)) && !board::oneOK(before, r, c)) {
        moved.actions[i].cell = cell;
        const GameCheck lone = check_game(board::base64urlEncode(*board::encodeRecord(moved)), s.score);
        EXPECT_EQ(lone.verdict, GameVerdict::Refused);
        EXPECT_EQ(lone.reason, "the game record does not replay: action " + std::to_string(i + 1) +
                                   ": the click on cell " + std::to_string(cell) + " changes nothing");
        break;
      }
    }
    const int other = testing::otherMove(before, g.record.actions[i].cell);
    if (other < 0) continue;
    moved.actions[i].cell = other;
    ++changed;
    same += check_game(board::base64urlEncode(*board::encodeRecord(moved)), s.score).verdict == GameVerdict::Verified;
  }
  EXPECT_GT(changed, 5);
  EXPECT_LT(same * 4, changed) << same << " of " << changed;
  auto forged = g.record;
  for (auto& a : forged.actions)
    if (a.kind == ActionKind::Deal) a.seed = 0x5eed;
  EXPECT_NE(check_game(board::base64urlEncode(*board::encodeRecord(forged)), s.score).verdict,
            GameVerdict::Verified);
}

TEST(ServerVerify, TheSubmissionCarriesTheRecordOnce) {
  const auto ok = check_submission("score=1&name=a&address=b&game=AQA");
  ASSERT_TRUE(ok.submission) << ok.reason;
  EXPECT_EQ(ok.submission->game, "AQA");
  EXPECT_FALSE(check_submission("score=1&name=a&address=b").submission->game);
  const std::pair<std::string, std::string> cases[] = {
      {"score=1&name=a&address=b&game=AQA&game=AQA", "repeated parameter: game"},
      {"score=1&name=a&address=b&game=", "the game record is empty"},
      {"score=1&name=a&address=b&game=" + std::string(board::kMaxRecordChars + 1, 'A'),
       "the game record is longer than 21846 characters"},
  };
  for (const auto& [raw, reason] : cases) {
    const auto check = check_submission(raw);
    EXPECT_FALSE(check.submission) << raw;
    EXPECT_EQ(check.reason, reason);
  }
}

}  // namespace
}  // namespace tresvin::server
