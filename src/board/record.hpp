// The record of an expert game: how each level was dealt and every action that changed the board, compact
// enough to travel with the score so that the score server can play the game again and check the score.
//
// Binary form (then base64url without padding):
//   byte 0          the version, kRecordVersion
//   byte 1          k, the number of cells that held a bomb on the board the first level was dealt over (the
//                   expert deal's first pass looks at them); then k bytes, those cell indices, ascending
//   the rest        actions, in the order they happened, until the end:
//                     0x00..0xFE               a click on that cell index (16 * row + column)
//                     0xFF 0xFF                a click on cell 255
//                     0xFF 0x00                UNDO
//                     0xFF 0x01 + 8 bytes      a level dealt from this 64-bit seed (little-endian)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.hpp"

namespace tresvin::board {

inline constexpr std::uint8_t kRecordVersion = 1;
// The largest record in bytes, before base64url (21,848 characters after it). A level of ordinary play takes
// about 75 bytes, so some 200 levels fit; a level played without undo cannot take more than 265.
inline constexpr std::size_t kMaxRecordBytes = 16384;
// Its length in base64url characters.
inline constexpr std::size_t kMaxRecordChars = (kMaxRecordBytes * 4 + 2) / 3;

enum class ActionKind : std::uint8_t { Deal, Click, Undo };

struct Action {
  ActionKind kind = ActionKind::Click;
  int cell = 0;            // Click: the cell index, 0..255
  std::uint64_t seed = 0;  // Deal: the seed of the level's own deal generator
  bool operator==(const Action&) const = default;
};

struct GameRecord {
  std::vector<int> priorBombs;  // ascending cell indices
  std::vector<Action> actions;
  bool operator==(const GameRecord&) const = default;
};

// The binary form; nothing when the record cannot be written (more than 255 prior bombs, a cell outside the
// board, prior bombs not ascending).
std::optional<std::string> encodeRecord(const GameRecord& record);

// The record, or the one-line reason why the bytes are not one.
struct RecordDecode {
  std::optional<GameRecord> record;
  std::string reason;
};
RecordDecode decodeRecord(std::string_view bytes);

// base64url (RFC 4648 section 5) without padding.
std::string base64urlEncode(std::string_view bytes);
// Nothing for a character outside the alphabet, padding, a length no encoding has, or stray bits.
std::optional<std::string> base64urlDecode(std::string_view text);

// Kept by the game while an expert game is played: the binary form grows with each action. A game that goes
// where the record cannot follow, or a record that grows past kMaxRecordBytes, gives no record.
class GameRecorder {
 public:
  // A new game whose first level is about to be dealt over the board `before`.
  void start(const Board& before);
  void deal(std::uint64_t seed);
  void click(int cell);
  void undo();
  // The game went on in a way the record does not describe.
  void stop();
  bool recording() const { return on_; }
  std::size_t size() const { return bytes_.size(); }
  // At Game Over: the record in base64url, or nothing when there is none. Recording stops.
  std::optional<std::string> finish();

 private:
  void put(std::string_view bytes);

  std::string bytes_;
  bool on_ = false;
};

}  // namespace tresvin::board
