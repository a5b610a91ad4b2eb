// How large the game is drawn: the whole-number scale for the screen, or the one the player asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tresvin::app {

inline constexpr int kMaxScale = 8;

// The largest whole scale at which the 640 x 480 game window (and the intro's 640 x 480 picture) fits within
// 85 % of the screen's width and height; 1 when even that does not fit or the screen is unknown.
int fittingScale(int screenWidth, int screenHeight);

// A scale as the player writes it: a whole number from 1 to kMaxScale, nothing else.
std::optional<int> parseScale(std::string_view text);

struct ScaleChoice {
  int scale = 1;
  std::string warning;  // a scale that was asked for and could not be used; empty when none
};

// "--scale N" or "--scale=N" among the arguments (after the program's name) wins, then TRESVIN_SCALE (null when
// unset), then the fitting scale. An unusable value is passed over with a warning.
ScaleChoice chooseScale(const std::vector<std::string_view>& args, const char* environment, int screenWidth,
                        int screenHeight);

}  // namespace tresvin::app
