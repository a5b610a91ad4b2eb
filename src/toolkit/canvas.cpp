#include "toolkit/canvas.hpp"

#include <algorithm>

#include "toolkit/detail/internal.hpp"
#include "toolkit/sdl_canvas.hpp"

namespace tresvin::toolkit {

SDL_Renderer* sdlRenderer(const CustomDraw& element) {
  Window* w = element.window();
  return w != nullptr ? w->sdlRenderer() : nullptr;
}

int Canvas::scale() const { return detail::scaleOf(renderer_); }

void Canvas::fill(const Rect& box, Rgb color, int alpha) {
  detail::fillRect(renderer_, sdlRect(box), color, static_cast<Uint8>(std::clamp(alpha, 0, 255)));
}

void Canvas::text(const Font& font, std::string_view utf8, Rgb color, int x, int y) {
  detail::drawText(renderer_, font, utf8, color, x, y);
}

}  // namespace tresvin::toolkit
