// Writes the title music back.mid and the in-game music back1.mid .. back5.mid into sou/.
//
// usage: tresvin-gen-music SOU_DIR

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "command_line.hpp"
#include "music/compose.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args = tresvin::gen::operandsOrExit(
      argc, argv, "SOU_DIR",
      "Composes the title and in-game music into SOU_DIR (back.mid, back1.mid .. back5.mid).", 1, 1);
  try {
    const std::filesystem::path dir = args[0];
    std::filesystem::create_directories(dir);
    for (const tresvin::music::Song& song : tresvin::music::songs()) {
      const std::vector<unsigned char> bytes = tresvin::music::compose(song);
      std::ofstream out(dir / (song.file + ".mid"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + song.file + ".mid");
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tresvin-gen-music: %s\n", e.what());
    return 1;
  }
}
