// Where the game finds its read-only files (sou/, tit.mpg, help.chm) and whether it runs installed.
#pragma once

#include <filesystem>

namespace tresvin::app {

struct GameFolders {
  std::filesystem::path data;  // the folder that holds sou/, tit.mpg and help.chm
  bool installed = false;      // an installed game keeps its best scores in the player's data folder
};

// `exeDir` is the folder of the executable; `installedData` is where an installation puts the files, relative to
// the executable's folder (fixed when the build is configured, so that a relocated installation still finds
// them) or absolute; `filesBeside` tells whether `exeDir` holds a sou folder of its own, as a build tree does.
GameFolders gameFolders(const std::filesystem::path& exeDir, const std::filesystem::path& installedData,
                        bool filesBeside);

}  // namespace tresvin::app
