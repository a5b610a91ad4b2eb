// The texts and places of the score submission: the address dialog, the two answers and the SEND button.
#pragma once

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

// SEND sits beside the new row of the ranking panel, one pixel below the top of the row's label.
constexpr int sendButtonTop(int newRank) { return 208 + 24 * newRank; }

}  // namespace tresvin::flow
