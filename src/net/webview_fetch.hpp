// Fetching for the web view: every request runs httpGet on a worker thread of its own; the replies wait in
// a mailbox until the window thread takes them, woken by a function the owner gives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/http_client.hpp"

namespace tresvin::net {

struct FetchReply {
  std::uint64_t ticket = 0;  // what the request was given, to match the reply with what asked for it
  std::string url;
  std::string body;  // empty when the page could not be fetched
};

class PageFetcher {
 public:
  // Called on a worker thread each time a reply has arrived; it must make the window thread call take()
  // soon (the toolkit element posts work to the window thread). Never called once the fetcher is gone.
  using Wake = std::function<void()>;

  explicit PageFetcher(Wake wake);
  ~PageFetcher();  // does not wait: requests still running finish on their own and their replies are dropped
  PageFetcher(const PageFetcher&) = delete;
  PageFetcher& operator=(const PageFetcher&) = delete;

  void fetch(std::uint64_t ticket, std::string url, HttpLimits limits = {});
  std::vector<FetchReply> take();  // the replies that have arrived, oldest first

 private:
  struct Mailbox;
  std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace tresvin::net
