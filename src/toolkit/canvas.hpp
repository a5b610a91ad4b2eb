// What a custom-drawn element draws into on a repaint (CustomDraw::onDraw): its place in the window's frame,
// the window's scale, and the few ways of drawing that the toolkit offers there. The layers that may use SDL
// (media, net) reach the renderer behind it through toolkit/sdl_canvas.hpp; the game draws only through
// these members.
#pragma once

#include <string_view>

#include "toolkit/picture.hpp"

struct SDL_Renderer;

namespace tresvin::toolkit {

struct Font;

// A rectangle in a window's logical pixels.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

namespace detail {
struct CanvasAccess;
}

class Canvas {
 public:
  // The element's place in the window's frame, in logical pixels; drawing is clipped to its visible part.
  const Rect& where() const { return where_; }
  // Screen pixels per logical pixel: the window's scale.
  int scale() const;
  // A rectangle of one colour; with alpha below 255 it is blended over what is there.
  void fill(const Rect& box, Rgb color, int alpha = 255);
  // One line of text, its top-left corner at (x, y).
  void text(const Font& font, std::string_view utf8, Rgb color, int x, int y);

 private:
  friend struct detail::CanvasAccess;
  Canvas(SDL_Renderer* renderer, const Rect& where) : renderer_(renderer), where_(where) {}
  SDL_Renderer* renderer_;
  Rect where_;
};

}  // namespace tresvin::toolkit
