#include "server/verify.hpp"

#include "scores/best_scores.hpp"

namespace tresvin::server {

GameCheck check_game(std::string_view record, std::int32_t score, const board::ReplayLimits& limits) {
  GameCheck check;
  const auto bytes = board::base64urlDecode(record);
  if (!bytes) {
    check.reason = "the game record is not base64url";
    return check;
  }
  const board::RecordDecode decoded = board::decodeRecord(*bytes);
  if (!decoded.record) {
    check.reason = decoded.reason;
    return check;
  }
  check.replay = board::replayGame(*decoded.record, limits);
  if (!check.replay.over) {
    check.reason = "the game record does not replay: " + check.replay.reason;
    return check;
  }
  // The score as the game shows and sends it: the points followed by the last digit of the levels cleared.
  const std::int32_t reached = scores::displayedScore(check.replay.score, check.replay.levelNo);
  if (reached != score) {
    check.verdict = GameVerdict::Unverified;
    check.reason = "the game record ends with the score " + std::to_string(reached) + ", not " + std::to_string(score);
    return check;
  }
  check.verdict = GameVerdict::Verified;
  return check;
}

}  // namespace tresvin::server
