#include "board/replay.hpp"

#include "board/deal.hpp"
#include "board/move.hpp"
#include "board/rules.hpp"

namespace tresvin::board {

ReplayResult replayGame(const GameRecord& record, const ReplayLimits& limits) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limits.maxTime;
  enum class Phase { Start, Playing, Cleared, Over } phase = Phase::Start;
  ReplayResult r;
  State s;
  for (int cell : record.priorBombs) {
    if (cell < 0 || cell >= kCells) return {false, "a bomb of the first board lies outside it"};
    s.A(rowOf(cell), colOf(cell)) = kBomb;
  }
  if (static_cast<std::int64_t>(record.actions.size()) > limits.maxActions) {
    return {false, "the game record holds more than " + std::to_string(limits.maxActions) + " actions"};
  }
  auto fail = [&](std::size_t i, const std::string& why) {
    r.over = false;
    r.reason = "action " + std::to_string(i + 1) + ": " + why;
    return r;
  };
  for (std::size_t i = 0; i < record.actions.size(); ++i) {
    if (i % 64 == 63 && Clock::now() > deadline) {
      r.reason = "the replay took too long";
      return r;
    }
    const Action& a = record.actions[i];
    switch (a.kind) {
      case ActionKind::Deal: {
        Random deal(a.seed);
        if (phase == Phase::Start) {
          // NEW GAME: one deal, whatever it holds.
          s.score = 0;
          s.moveCount = 0;
          dealLevel(s.A, false, deal);
        } else if (phase == Phase::Cleared) {
          if (r.levels >= limits.maxLevels) return fail(i, "more than " + std::to_string(limits.maxLevels) + " levels");
          dealNextLevel(s.A, false, deal);
        } else {
          return fail(i, phase == Phase::Over ? "a deal after Game Over" : "a deal while a level is played");
        }
        s.BisA();
        ++r.levels;
        phase = Phase::Playing;
        break;
      }
      case ActionKind::Click: {
        if (phase != Phase::Playing) {
          return fail(i, phase == Phase::Start     ? "a click before the first deal"
                         : phase == Phase::Cleared ? "a click on a cleared level"
                                                   : "a click after Game Over");
        }
        const int row = rowOf(a.cell), col = colOf(a.cell);
        if (s.A(row, col) == kEmpty) return fail(i, "a click on the empty cell " + std::to_string(a.cell));
        MoveResult move;
        const LevelOutcome outcome = playClick(s, row, col, &move);
        if (!move.counted && outcome.end == LevelEnd::None) {
          return fail(i, "the click on cell " + std::to_string(a.cell) + " changes nothing");
        }
        ++r.moves;
        if (outcome.end == LevelEnd::Cleared) {
          ++r.levelNo;
          takeLevelBonus(s);
          phase = Phase::Cleared;
        } else if (outcome.end == LevelEnd::Lost) {
          phase = Phase::Over;
        }
        break;
      }
      case ActionKind::Undo:
        if (phase == Phase::Start) return fail(i, "UNDO before the first deal");
        if (phase == Phase::Over) return fail(i, "UNDO after Game Over");
        s.AisB();
        break;
    }
  }
  if (phase != Phase::Over) {
    r.reason = phase == Phase::Start ? "the game record deals no level" : "the game record ends before Game Over";
    return r;
  }
  r.over = true;
  r.score = s.score;
  return r;
}

ReplayResult replayText(std::string_view text, const ReplayLimits& limits) {
  const auto bytes = base64urlDecode(text);
  if (!bytes) return {false, "the game record is not base64url"};
  const RecordDecode decoded = decodeRecord(*bytes);
  if (!decoded.record) return {false, decoded.reason};
  return replayGame(*decoded.record, limits);
}

}  // namespace tresvin::board
