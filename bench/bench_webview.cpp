// What a ranking page costs the window thread: building and laying it out when it arrives, and painting
// the visible part on every scroll step.
#include <benchmark/benchmark.h>

#include <string>

#include "net/webview_container.hpp"
#include "net/webview_style.hpp"

using namespace tresvin::net;

namespace {
std::string rankingPage(int rows) {
  std::string page =
      "<html><head><style>body { font-family: Tahoma; margin: 8px } table { width: 100%; border-collapse: collapse }"
      " th { background-color: #4a2f73; color: #fff } td { border-bottom: 1px solid #e8d6b0; padding: 2px }"
      "</style></head><body><h1>Internet Score Ranking</h1><table><tr><th>#</th><th>Name</th><th>Score</th>"
      "<th>From</th><th>Date</th></tr>";
  for (int i = 1; i <= rows; ++i)
    page += "<tr><td>" + std::to_string(i) + "</td><td>Player " + std::to_string(i) + "</td><td>00" +
            std::to_string(10000 + i) + "</td><td>Somewhere</td><td>2024-04-06</td></tr>";
  return page + "</table></body></html>";
}

struct Fixture {
  SurfaceContainer container{452, 437};
  litehtml::context context;
  Fixture() { context.load_master_stylesheet(std::string(defaultStylesheet()).c_str()); }
  litehtml::document::ptr build(const std::string& html) {
    container.startPage("http://127.0.0.1:8765/Tresvin/internet-score-ranking.php");
    auto doc = litehtml::document::createFromUTF8(html.c_str(), &container, &context);
    doc->render(444);
    return doc;
  }
};

void BuildAndLayOut(benchmark::State& state) {
  Fixture f;
  const std::string html = rankingPage(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(f.build(html));
  state.SetLabel(std::to_string(html.size()) + " bytes");
}
BENCHMARK(BuildAndLayOut)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void PaintVisiblePart(benchmark::State& state) {
  Fixture f;
  auto doc = f.build(rankingPage(static_cast<int>(state.range(0))));
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 452, 437, 32, SDL_PIXELFORMAT_ARGB8888);
  int scroll = 0;
  for (auto _ : state) {
    f.container.paint(*doc, target, SDL_Rect{0, 0, 444, 437}, scroll);
    scroll = (scroll + 40) % std::max(1, doc->height() - 437);
  }
  SDL_FreeSurface(target);
}
BENCHMARK(PaintVisiblePart)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
