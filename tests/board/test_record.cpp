// The game record: deals that replay from their seed, the binary form and base64url, and the replay.
#include <gtest/gtest.h>

#include "board/deal.hpp"
#include "board/move.hpp"
#include "board/record.hpp"
#include "board/replay.hpp"
#include "board/rules.hpp"
#include "random_player.hpp"

using namespace tresvin::board;
using tresvin::testing::playGame;

TEST(Deal, ALevelReplaysFromItsSeedAndTheBoardItWasDealtOver) {
  // The game draws the seed from its own generator, deals the level with a generator of its own, and goes on
  // drawing (music, blink) from its generator: those draws do not change the deal.
  Random game(2024);
  const std::uint64_t seed = game.next64();
  Board before = Board::fromRows({"5.5.5", ".5.5.", "5.5.5"});  // bombs the expert first pass must avoid
  Board dealt = before;
  Random deal(seed);
  std::vector<int> passes;
  dealLevel(dealt, false, deal, [&](int p) {
    passes.push_back(p);
    game.uniform();  // the game's own draws in between (the blink, say) are nothing to the deal
  });
  EXPECT_EQ(passes.size(), static_cast<std::size_t>(kDealPasses));

  Board again = before;
  Random replay(seed);
  dealLevel(again, false, replay);
  EXPECT_EQ(again, dealt);
  // The board it was dealt over counts only through its bombs.
  Board bombsOnly;
  for (int i = 0; i < kCells; ++i)
    if (before(rowOf(i), colOf(i)) == kBomb) bombsOnly(rowOf(i), colOf(i)) = kBomb;
  Random fromBombs(seed);
  dealLevel(bombsOnly, false, fromBombs);
  EXPECT_EQ(bombsOnly, dealt);
  // Another seed deals another level.
  Board other = before;
  Random otherDeal(seed + 1);
  dealLevel(other, false, otherDeal);
  EXPECT_NE(other, dealt);
}

TEST(Deal, TheNextLevelIsDealtAgainUntilItHasAMove) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Board a;
    Random deal(seed);
    int deals = 0;
    dealNextLevel(a, seed % 2 == 0, deal, {}, [&] { ++deals; });
    EXPECT_GE(deals, 1);
    EXPECT_TRUE(areOK(a));
    Board b;
    Random again(seed);
    dealNextLevel(b, seed % 2 == 0, again);
    EXPECT_EQ(a, b);
  }
}

TEST(Record, BinaryFormRoundTrips) {
  GameRecord r;
  r.priorBombs = {0, 17, 255};
  r.actions = {{ActionKind::Deal, 0, 0x0123456789abcdefULL}, {ActionKind::Click, 0, 0}, {ActionKind::Click, 254, 0},
               {ActionKind::Click, 255, 0},
               {ActionKind::Undo, 0, 0},
               {ActionKind::Deal, 0, ~0ULL}};
  const auto bytes = encodeRecord(r);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, std::string("\x01\x03\x00\x11\xff"
                                "\xff\x01\xef\xcd\xab\x89\x67\x45\x23\x01"
                                "\x00\xfe\xff\xff\xff\x00"
                                "\xff\x01\xff\xff\xff\xff\xff\xff\xff\xff",
                                31));
  const RecordDecode back = decodeRecord(*bytes);
  ASSERT_TRUE(back.record) << back.reason;
  EXPECT_EQ(*back.record, r);
  // What the encoder will not write.
  EXPECT_FALSE(encodeRecord({{3, 2}, {}}));
  EXPECT_FALSE(encodeRecord({{}, {{ActionKind::Click, 256, 0}}}));
}

TEST(Record, Base64url) {
  // The RFC 4648 vectors, without padding, and the two characters that differ from base64.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64urlEncode(bytes), text);
    EXPECT_EQ(base64urlDecode(text), bytes) << text;
  }
  for (const char* bad : {"Zg==", "Z", "Zh", "Zm9v+", "Zm9v/", "Zm 9v", "Zm9vY"})
    EXPECT_FALSE(base64urlDecode(bad)) << bad;
}

TEST(Record, DamagedBytesAreRefusedWithAReason) {
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"", "the game record is empty"},
      {"\x02\x00", "the game record has an unknown version 2"},
      {"\x01", "the game record ends in its header"},
      {std::string("\x01\x02\x05", 3), "the game record ends in its list of bombs"},
      {std::string("\x01\x02\x05\x05", 4), "the game record's bombs are not in ascending order"},
      {std::string("\x01\x00\xff", 3), "the game record ends inside an action"},
      {std::string("\x01\x00\xff\x01\x01\x02", 6), "the game record ends inside a deal's seed"},
      {std::string("\x01\x00\xff\x07", 4), "the game record holds an unknown action 7"},
      {std::string(kMaxRecordBytes + 1, '\x01'), "the game record is too long"},
  };
  for (const auto& c : cases) {
    const RecordDecode d = decodeRecord(c.bytes);
    EXPECT_FALSE(d.record);
    EXPECT_EQ(d.reason, c.reason);
  }
}

TEST(Record, RecorderWritesWhatTheDecoderReads) {
  GameRecorder rec;
  EXPECT_FALSE(rec.finish());  // nothing started: no record
  Board before;
  before(15, 15) = kBomb;
  before(0, 3) = kBomb;
  rec.start(before);
  rec.deal(77);
  rec.click(255);
  rec.click(16);
  rec.undo();
  const auto text = rec.finish();
  ASSERT_TRUE(text);
  EXPECT_FALSE(rec.recording());
  const RecordDecode d = decodeRecord(*base64urlDecode(*text));
  ASSERT_TRUE(d.record);
  EXPECT_EQ(d.record->priorBombs, (std::vector<int>{3, 255}));
  EXPECT_EQ(d.record->actions, (std::vector<Action>{{ActionKind::Deal, 0, 77},
                                                    {ActionKind::Click, 255, 0},
                                                    {ActionKind::Click, 16, 0},
                                                    {ActionKind::Undo, 0, 0}}));
  // Stopped, or grown past its size, it gives no record.
  rec.start(Board{});
  rec.deal(1);
  rec.stop();
  rec.click(3);
  EXPECT_FALSE(rec.finish());
  rec.start(Board{});
  while (rec.recording()) rec.click(1);
  EXPECT_FALSE(rec.finish());
}

TEST(Replay, RandomGamesReplayToTheirScore) {
  int levels = 0, undone = 0;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    const auto g = playGame(seed, static_cast<int>(seed % 3), seed % 2 == 0 ? 8 : 0);
    const ReplayResult r = replayGame(g.record);
    ASSERT_TRUE(r.over) << "seed " << seed << ": " << r.reason;
    EXPECT_EQ(r.score, g.score) << "seed " << seed;
    EXPECT_EQ(r.levelNo, g.levelNo);
    EXPECT_EQ(r.levels, g.levelNo + 1);
    EXPECT_EQ(r.moves, g.moves);
    levels += g.levelNo;
    for (const Action& a : g.record.actions) undone += a.kind == ActionKind::Undo;
    // The binary form carries it all.
    const auto text = base64urlEncode(*encodeRecord(g.record));
    EXPECT_EQ(replayGame(*decodeRecord(*base64urlDecode(text)).record).score, g.score);
  }
  EXPECT_GE(levels, 4) << "some games clear levels";
  EXPECT_GT(undone, 10) << "some games take moves back";
}

TEST(Replay, TamperedRecordsDoNotReplayOrEndElsewhere) {
  const auto g = playGame(5, 1, 0);
  ASSERT_GE(g.levelNo, 1);
  const ReplayResult honest = replayGame(g.record);
  ASSERT_TRUE(honest.over);

  // A forged seed: the deal differs, and so does everything after it.
  GameRecord forged = g.record;
  forged.actions[0].seed ^= 1;
  const ReplayResult f = replayGame(forged);
  EXPECT_FALSE(f.over && f.score == honest.score);

  // A move changed for another one: the game goes elsewhere. (Another cell of the same group is the same move.)
  int changed = 0, elsewhere = 0;
  for (std::size_t i = 1; i < g.record.actions.size(); i += 7) {
    if (g.record.actions[i].kind != ActionKind::Click) continue;
    const State before = tresvin::testing::stateBefore(g.record, i);
    const int other = tresvin::testing::otherMove(before.A, g.record.actions[i].cell);
    if (other < 0) continue;
    GameRecord moved = g.record;
    moved.actions[i].cell = other;
    const ReplayResult m = replayGame(moved);
    // Only a move swapped with a later independent one (which the record then plays the other way round)
    // could end the same.
    elsewhere += !(m.over && m.score == honest.score);
    ++changed;
    // The same group clicked in another of its cells replays the same.
    for (int cell = 0; cell < kCells; ++cell) {
      Board a = before.A;
      const int at = g.record.actions[i].cell;
      if (cell == at || a(rowOf(at), colOf(at)) == kBomb || !isBubble(a(rowOf(cell), colOf(cell)))) continue;
      markGroup(a, rowOf(at), colOf(at));
      if (a(rowOf(cell), colOf(cell)) != kMarked) continue;
      GameRecord same = g.record;
      same.actions[i].cell = cell;
      EXPECT_EQ(replayGame(same).score, honest.score);
      break;
    }
  }
  EXPECT_GT(changed, 3);
  EXPECT_GT(elsewhere * 4, changed * 3) << elsewhere << " of " << changed;

  // Cut short: the game is not over.
  GameRecord cut = g.record;
  cut.actions.pop_back();
  EXPECT_EQ(replayGame(cut).reason, "the game record ends before Game Over");

  // Actions where the game cannot have them.
  const struct {
    std::vector<Action> actions;
    const char* reason;
  } cases[] = {
      {{}, "the game record deals no level"},
      {{{ActionKind::Click, 0, 0}}, "action 1: a click before the first deal"},
      {{{ActionKind::Undo, 0, 0}}, "action 1: UNDO before the first deal"},
      {{{ActionKind::Deal, 0, 1}, {ActionKind::Deal, 0, 2}}, "action 2: a deal while a level is played"},
  };
  for (const auto& c : cases) EXPECT_EQ(replayGame({{}, c.actions}).reason, c.reason);

  GameRecord extra = g.record;
  extra.actions.push_back({ActionKind::Undo, 0, 0});
  EXPECT_EQ(replayGame(extra).reason,
            "action " + std::to_string(extra.actions.size()) + ": UNDO after Game Over");
  // A lone bubble's click changes nothing, and an empty cell cannot be clicked.
  State s;
  Random deal(g.record.actions[0].seed);
  dealLevel(s.A, false, deal);
  for (int i = 0; i < kCells; ++i) {
    const int r = rowOf(i), c = colOf(i);
    if (isBubble(s.A(r, c)) && !oneOK(s.A, r, c)) {
      EXPECT_EQ(replayGame({{}, {g.record.actions[0], {ActionKind::Click, i, 0}}}).reason,
                "action 2: the click on cell " + std::to_string(i) + " changes nothing");
      break;
    }
  }
}

TEST(Replay, IsBoundedInLevelsActionsAndTime) {
  const auto g = playGame(3, 2, 0);
  ASSERT_GE(g.levelNo, 2);
  const int dealt = g.levelNo + 1;
  const std::chrono::milliseconds second(1000);
  EXPECT_TRUE(replayGame(g.record, {dealt, 100000, second}).over);
  const std::string tooMany = replayGame(g.record, {dealt - 1, 100000, second}).reason;
  EXPECT_TRUE(tooMany.starts_with("action ")) << tooMany;
  EXPECT_TRUE(tooMany.ends_with(": more than " + std::to_string(dealt - 1) + " levels")) << tooMany;
  EXPECT_EQ(replayGame(g.record, {dealt, 10, second}).reason, "the game record holds more than 10 actions");
  // A replay past its time stops.
  GameRecord slow = g.record;
  slow.actions.clear();
  slow.actions.push_back(g.record.actions[0]);
  for (int i = 0; i < 5000; ++i) slow.actions.push_back({ActionKind::Undo, 0, 0});
  EXPECT_EQ(replayGame(slow, {10, 100000, std::chrono::milliseconds(0)}).reason, "the replay took too long");
}
