// The sound and music files of the game, relative to the program's folder, and the choices between them.
#pragma once

#include <string>
#include <string_view>

#include "board/move.hpp"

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

// The effect of a click on the board, from what the rules report: a group sounds down1.wav .. down4.wav by
// its kind; a lone bomb and a chain of fewer than 6 bombs down5.wav, a chain of 6 to 12 bomb.wav, a larger
// one bigbomb.wav; a lone bubble error1.wav .. error4.wav by its kind. Empty for a click on anything else.
std::string moveSound(const board::MoveResult& move);

// The in-game music track back1.mid .. back5.mid.
std::string gameMusic(int midNo);

// The number of the in-game track drawn from u in [0, 1): 5 - floor(5 u), each of 1..5 equally likely.
int musicNumber(double u);

}  // namespace tresvin::flow
