#include "board/record.hpp"

#include <array>

namespace tresvin::board {

namespace {

constexpr unsigned char kEscape = 0xFF;
constexpr unsigned char kUndoCode = 0x00;
constexpr unsigned char kDealCode = 0x01;

void putAction(std::string& out, const Action& a) {
  switch (a.kind) {
    case ActionKind::Click:
      if (a.cell == 255) {
        out += static_cast<char>(kEscape);
        out += static_cast<char>(kEscape);
      } else {
        out += static_cast<char>(a.cell);
      }
      break;
    case ActionKind::Undo:
      out += static_cast<char>(kEscape);
      out += static_cast<char>(kUndoCode);
      break;
    case ActionKind::Deal:
      out += static_cast<char>(kEscape);
      out += static_cast<char>(kDealCode);
      for (int i = 0; i < 8; ++i) out += static_cast<char>((a.seed >> (8 * i)) & 0xFF);
      break;
  }
}

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '-') return 62;
  if (ch == '_') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> encodeRecord(const GameRecord& record) {
  if (record.priorBombs.size() > 255) return std::nullopt;
  std::string out;
  out += static_cast<char>(kRecordVersion);
  out += static_cast<char>(record.priorBombs.size());
  int last = -1;
  for (int cell : record.priorBombs) {
    if (cell <= last || cell > 255) return std::nullopt;
    out += static_cast<char>(cell);
    last = cell;
  }
  for (const Action& a : record.actions) {
    if (a.kind == ActionKind::Click && (a.cell < 0 || a.cell > 255)) return std::nullopt;
    putAction(out, a);
  }
  return out;
}

RecordDecode decodeRecord(std::string_view bytes) {
  auto fail = [](std::string why) { return RecordDecode{std::nullopt, std::move(why)}; };
  if (bytes.empty()) return fail("the game record is empty");
  if (bytes.size() > kMaxRecordBytes) return fail("the game record is too long");
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (at(0) != kRecordVersion) return fail("the game record has an unknown version " + std::to_string(at(0)));
  if (bytes.size() < 2) return fail("the game record ends in its header");
  GameRecord r;
  const std::size_t bombs = at(1);
  if (bytes.size() < 2 + bombs) return fail("the game record ends in its list of bombs");
  for (std::size_t i = 0; i < bombs; ++i) {
    const int cell = at(2 + i);
    if (!r.priorBombs.empty() && cell <= r.priorBombs.back()) {
      return fail("the game record's bombs are not in ascending order");
    }
    r.priorBombs.push_back(cell);
  }
  for (std::size_t i = 2 + bombs; i < bytes.size();) {
    const unsigned char b = at(i);
    if (b != kEscape) {
      r.actions.push_back({ActionKind::Click, b, 0});
      ++i;
      continue;
    }
    if (i + 1 >= bytes.size()) return fail("the game record ends inside an action");
    const unsigned char code = at(i + 1);
    if (code == kEscape) {
      r.actions.push_back({ActionKind::Click, 255, 0});
      i += 2;
    } else if (code == kUndoCode) {
      r.actions.push_back({ActionKind::Undo, 0, 0});
      i += 2;
    } else if (code == kDealCode) {
      if (i + 10 > bytes.size()) return fail("the game record ends inside a deal's seed");
      std::uint64_t seed = 0;
      for (int k = 0; k < 8; ++k) seed |= std::uint64_t{at(i + 2 + static_cast<std::size_t>(k))} << (8 * k);
      r.actions.push_back({ActionKind::Deal, 0, seed});
      i += 10;
    } else {
      return fail("the game record holds an unknown action " + std::to_string(code));
    }
  }
  return {std::move(r), {}};
}

std::string base64urlEncode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t bits = 0;
  int held = 0;
  for (unsigned char b : bytes) {
    bits = (bits << 8) | b;
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += kAlphabet[(bits >> held) & 0x3F];
    }
  }
  if (held > 0) out += kAlphabet[(bits << (6 - held)) & 0x3F];
  return out;
}

std::optional<std::string> base64urlDecode(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int held = 0;
  for (char ch : text) {
    const int v = sextet(ch);
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  // The bits left over are the padding of the last character: zero in the one encoding of these bytes.
  if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
  return out;
}

void GameRecorder::start(const Board& before) {
  bytes_.clear();
  std::string bombs;
  for (int i = 0; i < kCells; ++i)
    if (before(rowOf(i), colOf(i)) == kBomb) bombs += static_cast<char>(i);
  on_ = bombs.size() <= 255;
  if (!on_) return;
  bytes_ += static_cast<char>(kRecordVersion);
  bytes_ += static_cast<char>(bombs.size());
  bytes_ += bombs;
}

void GameRecorder::put(std::string_view bytes) {
  if (!on_) return;
  if (bytes_.size() + bytes.size() > kMaxRecordBytes) {
    stop();
    return;
  }
  bytes_ += bytes;
}

void GameRecorder::deal(std::uint64_t seed) {
  std::string a;
  putAction(a, {ActionKind::Deal, 0, seed});
  put(a);
}

void GameRecorder::click(int cell) {
  if (cell < 0 || cell > 255) return stop();
  std::string a;
  putAction(a, {ActionKind::Click, cell, 0});
  put(a);
}

void GameRecorder::undo() {
  std::string a;
  putAction(a, {ActionKind::Undo, 0, 0});
  put(a);
}

void GameRecorder::stop() {
  on_ = false;
  bytes_.clear();
}

std::optional<std::string> GameRecorder::finish() {
  if (!on_) return std::nullopt;
  on_ = false;
  std::string text = base64urlEncode(bytes_);
  bytes_.clear();
  return text;
}

}  // namespace tresvin::board
