// The HTTP client: one GET that returns the reply body as text, empty on any failure.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tresvin::net {

struct HttpLimits {
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds totalTimeout{10000};
  std::size_t maxBody = 64 * 1024;
};

// GET `url` over plain HTTP. Empty on any failure: no connection, a time-out, a status other than 200, a
// redirect, a body larger than the limit, or an address that is not http://.
std::string httpGet(const std::string& url, const HttpLimits& limits = {});

// The score server's base address: TRESVIN_SERVER_URL when set, else the local server. No trailing slash.
std::string serverBaseUrl();

// Percent-encodes a query value: everything but unreserved characters (RFC 3986), so that "&", "#", "+",
// spaces and non-ASCII letters arrive on the server exactly as typed.
std::string percentEncode(std::string_view value);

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

}  // namespace tresvin::net
