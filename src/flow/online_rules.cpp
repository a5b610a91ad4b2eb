#include "flow/online_rules.hpp"

namespace tresvin::flow {

std::string rankQuestion(std::string_view rank) {
  return "Your rank in the competition is " + std::string(rank) + ". Would you like to check the Internet Ranking now?";
}

std::string addressToSend(std::string answer) { return answer.empty() ? std::string(kUnknownAddress) : answer; }

}  // namespace tresvin::flow
