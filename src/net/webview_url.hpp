// Addresses inside the web view: resolving a link against its page and telling whether it stays on the
// score server's host.
#pragma once

#include <string>
#include <string_view>

namespace tresvin::net {

// The five parts of an address (RFC 3986); `hasX` tells an empty part from a missing one.
struct UrlParts {
  std::string scheme, authority, path, query, fragment;
  bool hasAuthority = false, hasQuery = false, hasFragment = false;
};

UrlParts splitUrl(std::string_view url);
std::string joinUrl(const UrlParts& parts);

// "a/./b/../c" -> "a/c", as a browser reads a path.
std::string removeDotSegments(std::string_view path);

// The absolute address a link `reference` on the page at `base` points to. Spaces, control characters and
// non-ASCII bytes come out percent-encoded, so that the result is a valid request line.
std::string resolveUrl(std::string_view base, std::string_view reference);

// "http://host:port" in lower case without the default port; empty unless the address is http:// with a host.
std::string originOf(std::string_view url);

// The address without its "#fragment".
std::string withoutFragment(std::string_view url);

// ASCII letters in lower case: schemes and host names, and the tag and font family names of a page, compare
// without case.
std::string lowerAscii(std::string_view text);

}  // namespace tresvin::net
