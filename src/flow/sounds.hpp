// The sound and music files of the game, relative to the program's folder, and the choices between them.
#pragma once

#include <string>
#include <string_view>

namespace tresvin::flow {

inline constexpr std::string_view kDealSound = "/sou/po.wav";  // each deal pass; entering a command button
inline constexpr std::string_view kButtonSound = "/sou/po.wav";
inline constexpr std::string_view kLevelClearedSound = "/sou/yw.wav";
inline constexpr std::string_view kNextLevelSound = "/sou/next.wav";
inline constexpr std::string_view kGameOverSound = "/sou/gameover.wav";
inline constexpr std::string_view kNewBestSound = "/sou/clear.wav";
inline constexpr std::string_view kModeChosenSound = "/sou/up.wav";
inline constexpr std::string_view kTitleButtonSound = "/sou/move.wav";
inline constexpr std::string_view kTitleMusic = "/sou/back.mid";
inline constexpr std::string_view kIntroVideo = "/tit.mpg";
inline constexpr std::string_view kHelpFile = "/help.chm";

// The sound of a finished game: clear.wav when it entered the best-score table, gameover.wav otherwise.
constexpr std::string_view gameOverSound(bool newBest) { return newBest ? kNewBestSound : kGameOverSound; }

// The in-game music track back1.mid .. back5.mid.
std::string gameMusic(int midNo);

// The number of the in-game track drawn from u in [0, 1): 5 - floor(5 u), each of 1..5 equally likely.
int musicNumber(double u);

}  // namespace tresvin::flow
