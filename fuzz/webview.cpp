// The web view given any page: markup (and, after a NUL byte, the text of the stylesheet the page links) goes
// through the same gate as a fetched page, then litehtml lays it out through our container, which paints it
// into a surface; the pointer then moves over it and clicks.
#include <SDL.h>
#include <litehtml/litehtml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "net/webview_container.hpp"
#include "net/webview_markup.hpp"
#include "net/webview_style.hpp"

using namespace tresvin::net;

namespace {
constexpr int kW = 452, kH = 437;  // the game's page view
litehtml::context* context = nullptr;
SDL_Surface* canvas = nullptr;
// One container for the whole run, as the view keeps one across its pages (with its fonts).
SurfaceContainer* container = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  context = new litehtml::context();
  context->load_master_stylesheet(std::string(defaultStylesheet()).c_str());
  canvas = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  container = new SurfaceContainer(kW, kH);
  container->setHooks({[](const std::string&) {}, [](const std::string&, SurfaceContainer::Resource) {}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tresvin::fuzz::Bytes in(data, size);
  const std::string html(in.text());
  const std::string css(in.rest());
  if (html.empty() || nestingDepth(html) > kMaxNestingDepth) return 0;  // the view shows its notice instead

  const std::string page = "http://127.0.0.1:8765/Tresvin/internet-score-ranking.php";
  container->forgetResources();
  container->startPage(page);
  container->addStylesheet("http://127.0.0.1:8765/Tresvin/style.css", css);
  const std::string withSheet = "<link rel=\"stylesheet\" href=\"style.css\">" + html;
  auto doc = litehtml::document::createFromUTF8(withSheet.c_str(), container, context);
  if (!doc) return 0;
  doc->render(kW);
  doc->render(kW - 8);  // again, narrower, as for a scroll bar
  container->paint(*doc, canvas, SDL_Rect{0, 0, kW, kH}, 0);
  if (doc->height() > kH) container->paint(*doc, canvas, SDL_Rect{0, 0, kW, kH}, doc->height() - kH);
  litehtml::position::vector redraw;
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{kW / 2, kH / 3}, std::pair{kW - 20, kH - 20}}) {
    doc->on_mouse_over(x, y, x, y, redraw);
    doc->on_lbutton_down(x, y, x, y, redraw);
    doc->on_lbutton_up(x, y, x, y, redraw);
  }
  doc->on_mouse_leave(redraw);
  doc.reset();  // the document goes before the container it draws through
  return 0;
}
