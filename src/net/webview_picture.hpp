// Pictures that pages name: their size read from the header, and decoding with a limit on the size.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <utility>

namespace tresvin::net {

// Width and height of a PNG, GIF or JPEG picture read from its header; nothing for other bytes.
std::optional<std::pair<int, int>> pictureSize(std::string_view bytes);

// A picture decoded into a 32-bit surface, or null for bytes that are no picture or one too large to keep.
SDL_Surface* decodePicture(std::string_view bytes);

}  // namespace tresvin::net
