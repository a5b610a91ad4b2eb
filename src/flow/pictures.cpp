// The window's pictures, away from the window thread: decoding them is most of the time it takes to build the
// window, and the intro's frames must keep coming meanwhile.
#include <set>

#include "assets/embedded.hpp"
#include "flow/form1.hpp"
#include "flow/layout.hpp"

namespace tresvin::flow {

std::map<std::string, toolkit::Picture, std::less<>> Form1::decodePictures() {
  // What the window shows at start is decoded here; the rest (hover and pressed faces, cells, panels shown
  // later) is decoded when first drawn: most of it is never needed on the title screen.
  std::set<std::string, std::less<>> now{std::string(kGameScreen), "icon/64", "cursor"};
  std::set<std::string, std::less<>> later;
  for (const Element& e : layout()) {
    if (!e.picture.empty()) (e.visible ? now : later).emplace(e.picture);
  }
  for (const Holder& h : holders()) later.emplace(h.picture);
  std::map<std::string, toolkit::Picture, std::less<>> pictures;
  for (const std::string& name : now) pictures.emplace(name, toolkit::Picture::fromPngKept(assets::picture(name)));
  for (const std::string& name : later) pictures.emplace(name, toolkit::Picture::fromPngWhenUsed(assets::picture(name)));
  return pictures;
}

}  // namespace tresvin::flow
