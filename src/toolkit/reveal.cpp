#include "toolkit/reveal.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/detail/internal.hpp"

namespace tresvin::toolkit {

RevealPlan revealPlan(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight, int outerStep,
                      int innerStep) {
  RevealPlan plan;
  int a = std::max(1, outerStep);
  int b = std::max(1, innerStep);
  int h = std::min(pictureHeight, targetHeight);
  plan.width = std::max(0, std::min(pictureWidth, targetWidth));
  if (plan.width == 0 || h <= 0) return plan;
  for (int r = h; r >= 1; r -= a) {
    if (r >= pictureHeight) continue;  // outside the picture: nothing to copy
    if (r < targetHeight) plan.copies.push_back({r, r});
    for (int q = r - 1; q >= 1; q -= b) {
      if (q < targetHeight) plan.copies.push_back({r, q});
    }
  }
  return plan;
}

void revealPanel(PictureBox& target, const Picture& picture, int outerStep, int innerStep) {
  Window* window = target.window();
  if (window == nullptr || picture.empty() || !App::exists()) return;
  RevealPlan plan = revealPlan(picture.width(), picture.height(), target.width(), target.height(), outerStep, innerStep);
  if (plan.copies.empty()) return;
  App::Impl& app = App::current().impl();
  Window::Impl& wi = window->impl();
  SDL_Renderer* renderer = window->sdlRenderer();

  // The drawing starts from what the screen shows now where the target lies, at the screen's size: each
  // picture row becomes `scale` screen rows of pixels repeated `scale` times.
  const int scale = window->scale();
  if (wi.owed) detail::paint(*window);
  SDL_Point at = detail::origin(target);
  Pixels canvas =
      detail::readScreenFrame(*window, at.x * scale, at.y * scale, target.width() * scale, target.height() * scale);
  if (canvas.width == 0) return;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           canvas.width, canvas.height);
  if (texture == nullptr) return;
  SDL_DestroyTexture(wi.revealTexture);
  wi.revealTexture = texture;
  wi.revealTarget = &target;

  // At a scale the picture is enlarged once; each row copy is then `scale` plain row copies. The rows are read
  // from a copy of the reveal's own: a frame drawn meanwhile may let go of the picture's decoded pixels.
  SDL_Surface* big = scale > 1 ? detail::enlarged(picture.data()->surface(), scale)
                               : SDL_DuplicateSurface(picture.data()->surface());
  if (big == nullptr) {
    wi.revealTarget = nullptr;
    wi.revealTexture = nullptr;
    SDL_DestroyTexture(texture);
    return;
  }
  const SDL_Surface* source = big;
  const std::size_t rowBytes = static_cast<std::size_t>(plan.width) * static_cast<std::size_t>(scale) * 4;
  auto copyRow = [&](const RowCopy& c) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(source->pixels) +
                                                              static_cast<std::ptrdiff_t>(c.from) * scale * source->pitch);
    std::uint32_t* to = canvas.argb.data() + static_cast<std::ptrdiff_t>(c.to) * scale * canvas.width;
    for (int k = 0; k < scale; ++k) std::memcpy(to + static_cast<std::ptrdiff_t>(k) * canvas.width, from, rowBytes);
  };

  int rate = 60;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
  const std::int64_t framePeriod = std::max(1, 1000 / rate);
  const std::size_t total = plan.copies.size();
  const auto duration = static_cast<std::int64_t>(std::ceil(static_cast<double>(total) * kRevealCopyMicroseconds / 1000.0));
  const std::int64_t start = app.now();
  std::size_t done = 0;
  for (;;) {
    std::int64_t elapsed = app.now() - start;
    std::size_t upTo = total;
    if (elapsed < duration) {
      upTo = std::min(total, static_cast<std::size_t>(static_cast<double>(elapsed) * 1000.0 / kRevealCopyMicroseconds));
    }
    for (; done < upTo; ++done) copyRow(plan.copies[done]);
    SDL_UpdateTexture(texture, nullptr, canvas.argb.data(), canvas.width * 4);
    if (window->visible() && (done == total || app.drawRepaint())) {
      detail::paint(*window);
      detail::present(*window);
    }
    if (done == total) break;
    // The next frame is due one display period after this one, counted from the start so that the time
    // spent drawing does not slow the effect down.
    std::int64_t nextFrame = std::min(duration, (elapsed / framePeriod + 1) * framePeriod);
    app.block(std::max<std::int64_t>(1, nextFrame - (app.now() - start)));
  }
  wi.revealTarget = nullptr;
  wi.revealTexture = nullptr;
  SDL_DestroyTexture(texture);
  if (big != nullptr) SDL_FreeSurface(big);
  wi.dirty = true;
}

}  // namespace tresvin::toolkit
