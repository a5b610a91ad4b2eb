#pragma once
// Every picture of the game, composed from the art library and named as in assets/PICTURES.md.

#include <string>
#include <vector>

#include "art/canvas.hpp"

namespace tresvin::pictures {

struct NamedPicture {
  std::string name;
  art::Canvas canvas;
};

// All pictures, in the order of assets/PICTURES.md.
std::vector<NamedPicture> all_pictures();

}  // namespace tresvin::pictures
