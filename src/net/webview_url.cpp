#include "net/webview_url.hpp"

#include <algorithm>
#include <cctype>

#include "net/http_client.hpp"

namespace tresvin::net {

namespace {
bool whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Browsers drop surrounding white space and any tab or line break inside an href.
std::string cleanReference(std::string_view ref) {
  while (!ref.empty() && whitespace(ref.front())) ref.remove_prefix(1);
  while (!ref.empty() && whitespace(ref.back())) ref.remove_suffix(1);
  std::string out;
  for (char c : ref)
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

std::string encodeUnsafe(std::string_view url) {
  return percentEncode(url, [](unsigned char c) {
    return !(c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`');
  });
}

std::string merge(const UrlParts& base, std::string_view refPath) {
  if (base.hasAuthority && base.path.empty()) return "/" + std::string(refPath);
  const std::size_t slash = base.path.rfind('/');
  if (slash == std::string::npos) return std::string(refPath);
  return base.path.substr(0, slash + 1) + std::string(refPath);
}
}  // namespace

UrlParts splitUrl(std::string_view url) {
  UrlParts p;
  // scheme: letters, digits, "+", "-", "." after a first letter, ended by ":" before any of "/?#".
  const std::size_t colon = url.find(':');
  if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0])) &&
      url.substr(0, colon).find_first_of("/?#") == std::string_view::npos) {
    const std::string_view scheme = url.substr(0, colon);
    if (std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
          return std::isalnum(c) || c == '+' || c == '-' || c == '.';
        })) {
      p.scheme = lowerAscii(scheme);
      url.remove_prefix(colon + 1);
    }
  }
  if (url.substr(0, 2) == "//") {
    url.remove_prefix(2);
    const std::size_t end = std::min(url.find_first_of("/?#"), url.size());
    p.authority = std::string(url.substr(0, end));
    p.hasAuthority = true;
    url.remove_prefix(end);
  }
  if (const std::size_t hash = url.find('#'); hash != std::string_view::npos) {
    p.fragment = std::string(url.substr(hash + 1));
    p.hasFragment = true;
    url = url.substr(0, hash);
  }
  if (const std::size_t q = url.find('?'); q != std::string_view::npos) {
    p.query = std::string(url.substr(q + 1));
    p.hasQuery = true;
    url = url.substr(0, q);
  }
  p.path = std::string(url);
  return p;
}

std::string joinUrl(const UrlParts& p) {
  std::string out;
  if (!p.scheme.empty()) out += p.scheme + ":";
  if (p.hasAuthority) out += "//" + p.authority;
  out += p.path;
  if (p.hasQuery) out += "?" + p.query;
  if (p.hasFragment) out += "#" + p.fragment;
  return out;
}

std::string removeDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.substr(0, 3) == "../") {
      in.remove_prefix(3);
    } else if (in.substr(0, 2) == "./") {
      in.remove_prefix(2);
    } else if (in.substr(0, 3) == "/./") {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.substr(0, 4) == "/../" || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      const std::size_t slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      const std::size_t next = in.find('/', 1);
      const std::size_t n = next == std::string_view::npos ? in.size() : next;
      out += in.substr(0, n);
      in.remove_prefix(n);
    }
  }
  return out;
}

std::string resolveUrl(std::string_view baseUrl, std::string_view reference) {
  const UrlParts base = splitUrl(baseUrl);
  const UrlParts ref = splitUrl(cleanReference(reference));
  UrlParts t;
  if (!ref.scheme.empty()) {
    t = ref;
    t.path = removeDotSegments(ref.path);
  } else {
    if (ref.hasAuthority) {
      t.authority = ref.authority;
      t.hasAuthority = true;
      t.path = removeDotSegments(ref.path);
      t.query = ref.query;
      t.hasQuery = ref.hasQuery;
    } else {
      if (ref.path.empty()) {
        t.path = base.path;
        t.query = ref.hasQuery ? ref.query : base.query;
        t.hasQuery = ref.hasQuery || base.hasQuery;
      } else {
        t.path = removeDotSegments(ref.path.front() == '/' ? ref.path : merge(base, ref.path));
        t.query = ref.query;
        t.hasQuery = ref.hasQuery;
      }
      t.authority = base.authority;
      t.hasAuthority = base.hasAuthority;
    }
    t.scheme = base.scheme;
  }
  t.fragment = ref.fragment;
  t.hasFragment = ref.hasFragment;
  if (t.hasAuthority && t.path.empty() && (t.scheme == "http" || t.scheme == "https")) t.path = "/";
  return encodeUnsafe(joinUrl(t));
}

std::string originOf(std::string_view url) {
  const UrlParts p = splitUrl(url);
  if (p.scheme != "http" || !p.hasAuthority || p.authority.empty()) return {};
  // A user name in the authority ("user@host") is not part of the host.
  if (p.authority.find('@') != std::string::npos) return {};
  std::string host = lowerAscii(p.authority);
  if (host.size() > 3 && host.compare(host.size() - 3, 3, ":80") == 0) host.resize(host.size() - 3);
  if (!host.empty() && host.back() == ':') host.pop_back();
  if (host.empty()) return {};
  return "http://" + host;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string withoutFragment(std::string_view url) {
  const std::size_t hash = url.find('#');
  return std::string(url.substr(0, hash));
}

}  // namespace tresvin::net
