// The fourteen command buttons Picture2(0..13) by what they do. The value of each command is the index of its
// button in Picture2 and in its picture holders Image5, Image6 and Image7.
#pragma once

#include <optional>

namespace tresvin::commands {

enum class Command {
  Website = 0,           // WEBSITE: the score server's home page in the desktop's browser
  Help = 1,              // HELP: the help file
  NewGame = 2,           // NEW GAME: starts a game, or asks first while one is played
  Undo = 3,              // UNDO: takes back the last move
  Ranking = 4,           // RANKING: shows, switches to or closes the best-score ranking
  Exit = 5,              // EXIT: asks whether to quit to the title screen
  QuitYes = 6,           // yes on the quit question
  QuitNo = 7,            // no on the quit question
  NewGameNo = 8,         // no on the new-game question
  NewGameYes = 9,        // yes on the new-game question
  ContactUs = 10,        // CONTACT US: the score server's contact page
  About = 11,            // ABOUT: shows, switches to or closes the About picture
  InternetRanking = 12,  // CHECK INTERNET SCORE RANKING, on the ranking panel
  Minimise = 13,         // the small button in the top right corner
};

inline constexpr int kCommandCount = 14;

// The index of the command's button.
constexpr int buttonIndex(Command c) { return static_cast<int>(c); }

// The command of button `index`; nothing for an index outside 0..13.
constexpr std::optional<Command> commandOf(int index) {
  if (index < 0 || index >= kCommandCount) return std::nullopt;
  return static_cast<Command>(index);
}

}  // namespace tresvin::commands
