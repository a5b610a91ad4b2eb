// Splitting and wrapping of dialog prompts (a template so that tests can measure text their own way).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tresvin::toolkit {

namespace detail {
// The prompt split at its line breaks: "\r\n" and "\n\r" are one break, a lone "\n" or "\r" one too.
std::vector<std::string> splitBreaks(std::string_view prompt);
}  // namespace detail

template <class Measure>
std::vector<std::string> promptLines(std::string_view prompt, int width, Measure measure) {
  std::vector<std::string> out;
  for (const std::string& line : detail::splitBreaks(prompt)) {
    std::string current;
    std::size_t i = 0;
    bool any = false;
    while (i <= line.size()) {
      std::size_t end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
      std::string word = line.substr(i, end - i);
      std::string attempt = current.empty() ? word : current + " " + word;
      if (!current.empty() && measure(attempt) > width) {
        out.push_back(current);
        current = word;
      } else {
        current = attempt;
      }
      any = true;
      i = end + 1;
    }
    if (any || line.empty()) out.push_back(current);
  }
  return out;
}

}  // namespace tresvin::toolkit
