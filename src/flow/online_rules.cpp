#include "flow/online_rules.hpp"

#include "net/http_client.hpp"

namespace tresvin::flow {

std::string rankQuestion(std::string_view rank) {
  return "Your rank in the competition is " + std::string(rank) + ". Would you like to check the Internet Ranking now?";
}

std::string addressToSend(std::string answer) { return answer.empty() ? std::string(kUnknownAddress) : answer; }

std::string resetUrl(const std::string& base) { return base + "/Tresvin/reset.php"; }

std::string submitUrl(const std::string& base, std::int32_t score, std::string_view name, std::string_view address,
                      std::string_view game) {
  std::string url = base + "/Tresvin/submit-score.php?score=" + std::to_string(score) + "&name=" +
                    net::percentEncode(name) + "&address=" + net::percentEncode(address);
  if (!game.empty()) url += "&game=" + net::percentEncode(game);
  return url;
}

std::string rankingUrl(const std::string& base, std::string_view key) {
  return base + "/Tresvin/internet-score-ranking.php?mc=" + net::percentEncode(key);
}

std::string rankingUrl(const std::string& base) { return base + "/Tresvin/internet-score-ranking.php"; }

std::optional<SubmitReply> parseSubmitReply(std::string_view reply) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!reply.empty() && space(reply.front())) reply.remove_prefix(1);
  while (!reply.empty() && space(reply.back())) reply.remove_suffix(1);
  const std::size_t hash = reply.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  const std::string_view rank = reply.substr(0, hash);
  if (rank.empty() || rank.size() > 10) return std::nullopt;
  for (char c : rank)
    if (c < '0' || c > '9') return std::nullopt;
  return SubmitReply{std::string(rank), std::string(reply.substr(hash + 1))};
}

}  // namespace tresvin::flow
