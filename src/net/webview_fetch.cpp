#include "net/webview_fetch.hpp"

#include <mutex>
#include <system_error>
#include <thread>

namespace tresvin::net {

struct PageFetcher::Mailbox {
  std::mutex mutex;
  bool open = true;
  std::vector<FetchReply> replies;
  Wake wake;

  void post(FetchReply reply) {
    std::lock_guard lock(mutex);
    if (!open) return;
    replies.push_back(std::move(reply));
    // Under the lock, so that the owner cannot be gone between the check above and the wake-up.
    if (wake) wake();
  }
};

PageFetcher::PageFetcher(Wake wake) : mailbox_(std::make_shared<Mailbox>()) { mailbox_->wake = std::move(wake); }

PageFetcher::~PageFetcher() {
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->open = false;
  mailbox_->replies.clear();
}

void PageFetcher::fetch(std::uint64_t ticket, std::string url, HttpLimits limits) {
  try {
    std::thread([box = mailbox_, ticket, url, limits]() mutable {
      std::string body = httpGet(url, limits);
      box->post({ticket, std::move(url), std::move(body)});
    }).detach();
  } catch (const std::system_error&) {
    mailbox_->post({ticket, std::move(url), {}});  // no thread to be had: the request fails like a dead server
  }
}

std::vector<FetchReply> PageFetcher::take() {
  std::lock_guard lock(mailbox_->mutex);
  std::vector<FetchReply> out;
  out.swap(mailbox_->replies);
  return out;
}

}  // namespace tresvin::net
