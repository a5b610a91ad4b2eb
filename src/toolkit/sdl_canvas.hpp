// The SDL side of a custom-drawn element, for the layers that draw with SDL themselves (src/media: video
// frames; src/net: web pages). The game never includes this header.
#pragma once

#include <SDL.h>

#include "toolkit/canvas.hpp"
#include "toolkit/element.hpp"

namespace tresvin::toolkit {

namespace detail {
struct CanvasAccess {
  static Canvas make(SDL_Renderer* renderer, const SDL_Rect& where) {
    return Canvas(renderer, Rect{where.x, where.y, where.w, where.h});
  }
  static SDL_Renderer* renderer(const Canvas& canvas) { return canvas.renderer_; }
};
}  // namespace detail

// The renderer that draws into the window's frame; textures made with it live as long as the window.
inline SDL_Renderer* sdlRenderer(const Canvas& canvas) { return detail::CanvasAccess::renderer(canvas); }
inline SDL_Rect sdlRect(const Rect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }
// The renderer of the element's window (nullptr while it is in none).
SDL_Renderer* sdlRenderer(const CustomDraw& element);

}  // namespace tresvin::toolkit
