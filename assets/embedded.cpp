#include "assets/embedded.hpp"

#include <array>
#include <cstddef>

// The pictures' PNG bytes, one after the other, assembled straight from the generated pack.
asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".globl tresvin_pictures_pack\n"
    ".hidden tresvin_pictures_pack\n"
    "tresvin_pictures_pack:\n"
    ".incbin \"" TRESVIN_PICTURES_PACK "\"\n"
    ".globl tresvin_pictures_pack_end\n"
    ".hidden tresvin_pictures_pack_end\n"
    "tresvin_pictures_pack_end:\n"
    ".popsection\n");

extern "C" const unsigned char tresvin_pictures_pack[];
extern "C" const unsigned char tresvin_pictures_pack_end[];

namespace tresvin::assets {

namespace {

struct Entry {
  std::string_view name;
  std::size_t offset, size;
};

constexpr Entry kEntries[] = {
#include "pictures_index.inc"
};

constexpr std::array<std::string_view, std::size(kEntries)> kNames = [] {
  std::array<std::string_view, std::size(kEntries)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kEntries[i].name;
  return names;
}();

}  // namespace

std::span<const unsigned char> picture(std::string_view name) {
  for (const Entry& e : kEntries) {
    if (e.name == name) return {tresvin_pictures_pack + e.offset, e.size};
  }
  return {};
}

std::span<const std::string_view> picture_names() { return kNames; }

}  // namespace tresvin::assets
