#include "app/scale_rules.hpp"

#include <algorithm>
#include <charconv>

#include "app/intro_rules.hpp"

namespace tresvin::app {

int fittingScale(int screenWidth, int screenHeight) {
  // 85 % in whole numbers: the window's side x 100 <= the screen's x 85.
  auto fits = [](int side, int screen) { return std::max(0, screen) * 85LL / (side * 100LL); };
  const long long s = std::min(fits(kVideoWidth, screenWidth), fits(kVideoHeight, screenHeight));
  return static_cast<int>(std::clamp<long long>(s, 1, kMaxScale));
}

std::optional<int> parseScale(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end || value < 1 || value > kMaxScale) return std::nullopt;
  return value;
}

ScaleChoice chooseScale(const std::vector<std::string_view>& args, const char* environment, int screenWidth,
                        int screenHeight) {
  ScaleChoice choice;
  choice.scale = fittingScale(screenWidth, screenHeight);
  const std::string wanted = "a whole number from 1 to " + std::to_string(kMaxScale);
  std::optional<std::string_view> asked;
  std::string where;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--scale") {
      asked = i + 1 < args.size() ? args[i + 1] : std::string_view();
      where = "--scale";
      ++i;
    } else if (args[i].starts_with("--scale=")) {
      asked = args[i].substr(8);
      where = "--scale";
    }
  }
  if (!asked && environment != nullptr && *environment != '\0') {
    asked = std::string_view(environment);
    where = "TRESVIN_SCALE";
  }
  if (!asked) return choice;
  if (const auto s = parseScale(*asked)) {
    choice.scale = *s;
  } else {
    choice.warning = where + " \"" + std::string(*asked) + "\" is not " + wanted + "; using " +
                     std::to_string(choice.scale);
  }
  return choice;
}

}  // namespace tresvin::app
