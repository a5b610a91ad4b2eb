// SEND: the submission of a new best score to the score server and the way to its internet ranking.
#include <chrono>
#include <future>
#include <iostream>
#include <system_error>

#include "flow/form1.hpp"
#include "flow/online_rules.hpp"

namespace tresvin::flow {

void Form1::Picture11_MouseDown(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  Picture11->setPicture(Image19->picture());
}

void Form1::Picture11_MouseUp(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  Picture11->setPicture(Image18->picture());
}

void Form1::Picture11_Click() {
  Picture11->setEnabled(false);
  const std::string address = addressToSend(options_.inputBox(*window_, kAddressPrompt, kOnlineTitle));
  const auto row = static_cast<std::size_t>(newRank);
  const net::HttpReply fetched = openURL(
      submitUrl(options_.serverBase, topScore[row], topName[row], address, gameRecord_.value_or("")));
  // The player hears only that sending failed; why the server refused goes to the terminal.
  if (const auto note = net::refusalNote(fetched)) std::cerr << *note << '\n';
  const std::string reply = fetched.status == 200 ? fetched.body : std::string();
  // A reply without a rank and "#" is no answer the server gives: the score did not arrive as it should.
  if (const auto answer = parseSubmitReply(reply)) {
    if (options_.msgBox(*window_, rankQuestion(answer->rank), toolkit::MsgBoxStyle::YesNo, kOnlineTitle) ==
        toolkit::MsgBoxResult::Yes) {
      WebBrowser1->navigate(rankingUrl(options_.serverBase, answer->key));
      WebBrowser1->setVisible(true);
    }
  } else {
    options_.msgBox(*window_, kSendFailed, toolkit::MsgBoxStyle::OkOnly, kOnlineTitle);
  }
  Picture11->setVisible(false);
  Picture11->setEnabled(true);
}

net::HttpReply Form1::openURL(const std::string& url) {
  std::future<net::HttpReply> reply;
  try {
    reply = std::async(std::launch::async, [url, limits = options_.submitLimits] { return net::httpFetch(url, limits); });
  } catch (const std::system_error&) {
    return {};  // no thread to be had: as if the server could not be reached
  }
  // Input and timers wait (the click must not reach anything else meanwhile), but the window is shown as it is
  // now and drawn again whenever it is uncovered. The client's own time-outs end the wait.
  window_->refresh();
  constexpr int kStepMs = 10;
  while (reply.wait_for(std::chrono::milliseconds(kStepMs)) != std::future_status::ready) toolkit::Sleep(kStepMs);
  return reply.get();
}

}  // namespace tresvin::flow
