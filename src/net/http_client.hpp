// The HTTP client: one GET that returns the reply body as text, empty on any failure. It knows HTTP, not the
// score server: the server's paths and answers are the game's (flow/online_rules.hpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tresvin::net {

struct HttpLimits {
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds totalTimeout{10000};
  std::size_t maxBody = 64 * 1024;
};

// What a GET brought back: the HTTP status (0 when no answer came) and the body, which is empty when the
// transfer failed or the body was larger than the limit.
struct HttpReply {
  long status = 0;
  std::string body;
};
HttpReply httpFetch(const std::string& url, const HttpLimits& limits = {});

// One line for the terminal about an answer other than 200 (the server refused or could not take the
// request): its status and the reason the server gave, cut to 200 bytes, control characters as "?". Nothing
// for 200 or when no answer came.
std::optional<std::string> refusalNote(const HttpReply& reply);

// GET `url` over plain HTTP. Empty on any failure: no connection, a time-out, a status other than 200, a
// redirect, a body larger than the limit, or an address that is not http://.
std::string httpGet(const std::string& url, const HttpLimits& limits = {});

// The score server's base address: TRESVIN_SERVER_URL when set, else the local server. No trailing slash.
std::string serverBaseUrl();

// Percent-encodes a query value: everything but unreserved characters (RFC 3986), so that "&", "#", "+",
// spaces and non-ASCII letters arrive on the server exactly as typed.
std::string percentEncode(std::string_view value);
// Percent-encodes every byte for which `keep` says no.
std::string percentEncode(std::string_view value, bool (*keep)(unsigned char));

}  // namespace tresvin::net
