#include "net/webview_markup.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "net/webview_url.hpp"

namespace tresvin::net {

namespace {
bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Elements that have no end tag, or whose end tag may be left out: they never add to the nesting.
bool uncounted(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
      "wbr", "p", "li", "dt", "dd", "td", "th", "tr", "thead", "tbody", "tfoot", "colgroup", "option",
      "optgroup", "rb", "rt", "rp", "html", "head", "body",
  };
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

bool rawText(std::string_view name) {
  return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp";
}

// Where the end tag "</name" starts, compared without case; npos when there is none.
std::size_t findEndTag(std::string_view html, std::size_t from, std::string_view name) {
  for (std::size_t i = html.find("</", from); i != std::string_view::npos; i = html.find("</", i + 2))
    if (lowerAscii(html.substr(i + 2, name.size())) == name) return i;
  return std::string_view::npos;
}
}  // namespace

int nestingDepth(std::string_view html) {
  int depth = 0, deepest = 0;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i, 4) == "<!--") {
      const std::size_t end = html.find("-->", i + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    std::size_t j = i + 1 + (closing ? 1 : 0);
    const std::size_t nameStart = j;
    if (j >= html.size() || !letter(html[j])) {
      ++i;
      continue;
    }
    while (j < html.size() && (std::isalnum(static_cast<unsigned char>(html[j])) || html[j] == '-' || html[j] == ':')) ++j;
    const std::string name = lowerAscii(html.substr(nameStart, j - nameStart));
    char quote = 0;
    for (; j < html.size(); ++j) {
      const char c = html[j];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (j >= html.size()) break;
    const bool selfClosing = html[j - 1] == '/';
    i = j + 1;
    if (uncounted(name)) continue;
    if (closing) {
      depth = std::max(0, depth - 1);
    } else if (!selfClosing) {
      deepest = std::max(deepest, ++depth);
      if (rawText(name)) {
        const std::size_t end = findEndTag(html, i, name);
        if (end == std::string_view::npos) break;
        i = end;
      }
    }
  }
  return deepest;
}

}  // namespace tresvin::net
