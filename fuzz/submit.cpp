// The score submission as the game makes and reads it: the request built from any name and address (checked by
// the server's own query reading, which must get back exactly what was typed), and any reply text read as the
// server's answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "flow/online_rules.hpp"
#include "net/http_client.hpp"
#include "server/query.hpp"
#include "server/submission.hpp"

using tresvin::fuzz::require;
namespace flow = tresvin::flow;
namespace net = tresvin::net;
namespace server = tresvin::server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tresvin::fuzz::Bytes in(data, size);
  std::int32_t score = 0;
  for (int i = 0; i < 4; ++i) score = static_cast<std::int32_t>((static_cast<std::uint32_t>(score) << 8) | in.byte());
  const std::string name(in.text());
  const std::string address(in.text());
  const std::string_view reply = in.rest();

  const std::string base = "http://127.0.0.1:8765";
  const std::string url = flow::submitUrl(base, score, name, address);
  require(url.find_first_of(" #\r\n\t\"<>\\^`{|}") == std::string::npos, "the request has no character to escape");
  const std::string target = url.substr(base.size());
  const std::string_view query = server::query_of(target);
  const server::SubmissionCheck check = server::check_submission(query);
  if (check.submission) {
    require(check.submission->name == name, "the server reads the name as typed");
    require(check.submission->address == address, "the server reads the address as typed");
    require(check.submission->score == score, "the server reads the score as sent");
  }
  const std::string key = net::percentEncode(name);
  require(server::percent_decode(key) == name, "percent-encoding is undone exactly");
  (void)flow::rankingUrl(base, name);

  if (const auto parsed = flow::parseSubmitReply(reply)) {
    require(!parsed->rank.empty() && parsed->rank.size() <= 10, "a rank of one to ten digits");
    require(parsed->rank.find_first_not_of("0123456789") == std::string::npos, "the rank is digits");
    require(reply.find(parsed->key) != std::string_view::npos, "the key is part of the reply");
    if (!parsed->key.empty()) {
      const char last = parsed->key.back();
      require(last != ' ' && last != '\t' && last != '\r' && last != '\n', "the key has no white space after it");
    }
  }
  return 0;
}
