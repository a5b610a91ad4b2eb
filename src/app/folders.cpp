#include "app/folders.hpp"

namespace tresvin::app {

GameFolders gameFolders(const std::filesystem::path& exeDir, const std::filesystem::path& installedData,
                        bool filesBeside) {
  if (filesBeside || installedData.empty()) return {exeDir, false};
  // An absolute path replaces the executable's folder; a relative one is taken from it.
  std::filesystem::path data = (exeDir / installedData).lexically_normal();
  if (!data.has_filename() && data.has_parent_path() && data != data.root_path()) data = data.parent_path();
  return {data, true};
}

}  // namespace tresvin::app
