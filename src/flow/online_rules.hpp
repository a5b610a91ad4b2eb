// The score submission: the score server's addresses and its answer, the address dialog, the two answers and
// the SEND button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tresvin::flow {

inline constexpr std::string_view kOnlineTitle = "Tresvin";
inline constexpr std::string_view kAddressPrompt =
    "Note:\n\r\n\rLet global players know Where you're from! Enter your address here:";
// Sent when the player gives no address or cancels; the server's pages show it as it is.
inline constexpr std::string_view kUnknownAddress = "unknow";
inline constexpr std::string_view kSendFailed = "Send to server failed.\n\rPlease check Internet Connection.";

// The question after a successful submission, with the rank the server gave.
std::string rankQuestion(std::string_view rank);

// The address sent for the dialog's answer: the answer itself, or "unknow" when it is empty.
std::string addressToSend(std::string answer);

// The score server's pages and requests under its base address (net::serverBaseUrl()); values are
// percent-encoded so that they arrive exactly as typed.
std::string resetUrl(const std::string& base);
// `game`, when not empty, is the game's record (base64url), sent as one more parameter so that the server can
// play the game again and check the score.
std::string submitUrl(const std::string& base, std::int32_t score, std::string_view name, std::string_view address,
                      std::string_view game = {});
std::string rankingUrl(const std::string& base, std::string_view key);  // the entry of `key` highlighted
std::string rankingUrl(const std::string& base);                        // the plain ranking page

// The submit reply: rank "#" key, split at the first "#", surrounding white space dropped. Nothing for an
// empty reply, one without "#", or one whose rank is not a number: the player then hears that sending failed.
struct SubmitReply {
  std::string rank;
  std::string key;
};
std::optional<SubmitReply> parseSubmitReply(std::string_view reply);

// SEND sits beside the new row of the ranking panel, one pixel below the top of the row's label.
constexpr int sendButtonTop(int newRank) { return 208 + 24 * newRank; }

}  // namespace tresvin::flow
