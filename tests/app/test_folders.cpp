#include <gtest/gtest.h>

#include "app/folders.hpp"

namespace {

using tresvin::app::gameFolders;

struct Case {
  const char* what;
  const char* exeDir;
  const char* installedData;
  bool filesBeside;
  const char* data;
  bool installed;
};

TEST(GameFolders, BuildTreeBesideTheProgramInstalledGameInItsDataFolder) {
  const Case cases[] = {
      {"build tree", "/src/build/run", "../share/games/tresvin", true, "/src/build/run", false},
      {"installed under /usr", "/usr/games", "../share/games/tresvin", false, "/usr/share/games/tresvin", true},
      {"installed under /usr/local", "/usr/local/games", "../share/games/tresvin", false,
       "/usr/local/share/games/tresvin", true},
      {"a relocated DESTDIR tree run from its place", "/tmp/stage/usr/games", "../share/games/tresvin", false,
       "/tmp/stage/usr/share/games/tresvin", true},
      {"a trailing slash", "/usr/games", "../share/games/tresvin/", false, "/usr/share/games/tresvin", true},
      {"an absolute data folder", "/opt/x/bin", "/srv/tresvin", false, "/srv/tresvin", true},
      {"a copied folder with its files wins over the installed one", "/home/p/murrix", "../share/games/tresvin",
       true, "/home/p/murrix", false},
      {"no installed folder known", "/home/p/murrix", "", false, "/home/p/murrix", false},
  };
  for (const Case& c : cases) {
    const auto folders = gameFolders(c.exeDir, c.installedData, c.filesBeside);
    EXPECT_EQ(folders.data, std::filesystem::path(c.data)) << c.what;
    EXPECT_EQ(folders.installed, c.installed) << c.what;
  }
}

}  // namespace
