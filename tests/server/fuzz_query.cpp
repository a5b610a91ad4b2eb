// libFuzzer target for what the server reads from the outside: a raw query through the submission check and
// the ranking key, and its values through the page's cutting and escaping.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/pages.hpp"
#include "server/submission.hpp"
#include "server/text.hpp"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// Escaped text holds no markup character, and every '&' starts one of our entities.
void check_escaped(std::string_view out) {
  require(out.find_first_of("<>\"'") == std::string_view::npos);
  for (std::size_t at = out.find('&'); at != std::string_view::npos; at = out.find('&', at + 1)) {
    const auto rest = out.substr(at);
    require(rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;") ||
            rest.starts_with("&quot;") || rest.starts_with("&#39;"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tresvin::server;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);

  if (const auto key = ranking_key(raw)) require(key->size() == 32);

  const auto check = check_submission(raw);
  require(check.submission.has_value() == check.reason.empty());
  require(check.reason.find('\n') == std::string::npos);
  if (check.submission) {
    const Submission& s = *check.submission;
    require(s.score >= 0);
    const auto name = decode_utf8(s.name);
    const auto address = decode_utf8(s.address);
    require(name && !name->empty() && name->size() <= max_name_chars);
    require(address && address->size() <= max_address_chars);
    for (const std::string* value : {&s.name, &s.address}) {
      const std::string cut = cut_to_columns(*value, name_columns);
      const auto chars = decode_utf8(cut);
      require(chars.has_value());
      int columns = 0;
      for (char32_t c : *chars) columns += column_width(c);
      require(columns <= name_columns);
      check_escaped(html_escape(*value));
    }
    const Entry e{1, 1, s.score, s.name, s.address, 0};
    const std::string page = ranking_page({e}, e);
    require(page.find("<script") == std::string::npos);
  }
  check_escaped(html_escape(raw));
  return 0;
}
