// The window's pictures decoded in one go, away from the window thread: decoding them is most of the time it
// takes to build the window, and the intro's frames must keep coming meanwhile.
#include <set>

#include "assets/embedded.hpp"
#include "flow/form1.hpp"
#include "flow/layout.hpp"

namespace tresvin::flow {

std::map<std::string, toolkit::Picture, std::less<>> Form1::decodePictures() {
  std::set<std::string, std::less<>> names{std::string(kGameScreen), "icon/64", "cursor"};
  for (const Element& e : layout()) {
    if (!e.picture.empty()) names.emplace(e.picture);
  }
  for (const Holder& h : holders()) names.emplace(h.picture);
  std::map<std::string, toolkit::Picture, std::less<>> pictures;
  for (const std::string& name : names) pictures.emplace(name, toolkit::Picture::fromPng(assets::picture(name)));
  return pictures;
}

}  // namespace tresvin::flow
