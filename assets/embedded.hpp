#pragma once
// The game's pictures, generated at build time and linked into the library tresvin_assets.
// Every name, its size and the element that shows it are listed in assets/PICTURES.md.

#include <span>
#include <string_view>

namespace tresvin::assets {

// The PNG bytes of the embedded picture called `name`; an empty span for an unknown name.
// The bytes live for the whole run of the program.
std::span<const unsigned char> picture(std::string_view name);

// Every embedded picture's name, in a fixed order (the order of assets/PICTURES.md).
std::span<const std::string_view> picture_names();

// The pointing-hand cursor ("cursor") points with its fingertip at this pixel.
inline constexpr int cursor_hot_x = 5;
inline constexpr int cursor_hot_y = 0;

}  // namespace tresvin::assets
