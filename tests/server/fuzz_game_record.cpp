// libFuzzer target for the game record a submission carries: the bytes through the decoder and, when they are
// a record, through the replay; the same bytes as base64url text through the server's whole check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/record.hpp"
#include "board/replay.hpp"
#include "server/verify.hpp"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tresvin;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const board::ReplayLimits limits{20, 4096, std::chrono::milliseconds(200)};

  const board::RecordDecode decoded = board::decodeRecord(bytes);
  require(decoded.record.has_value() == decoded.reason.empty());
  require(decoded.reason.find('\n') == std::string::npos);
  if (decoded.record) {
    // One binary form for each record.
    const auto again = board::encodeRecord(*decoded.record);
    require(again && *again == bytes);
  }

  // base64url: what decodes encodes back to the same text.
  if (const auto raw = board::base64urlDecode(bytes)) require(board::base64urlEncode(*raw) == bytes);

  // The server's whole check: base64url, the decoder and the replay.
  const server::GameCheck check = server::check_game(board::base64urlEncode(bytes), 0, limits);
  require((check.verdict == server::GameVerdict::Verified) == check.reason.empty());
  require(check.reason.find('\n') == std::string::npos);
  require(decoded.record.has_value() || check.verdict == server::GameVerdict::Refused);
  const board::ReplayResult& r = check.replay;
  require(r.over == (check.verdict != server::GameVerdict::Refused));
  require(r.levels <= limits.maxLevels && r.moves <= limits.maxActions);
  return 0;
}
