#pragma once
// A Cairo drawing surface with the game's colours and lettering: the base of every generated picture.

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

namespace tresvin::art {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB to a colour.
constexpr Colour rgb(unsigned hex, double alpha = 1.0) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}
Colour mix(Colour a, Colour b, double t);  // t = 0 gives a, 1 gives b
Colour with_alpha(Colour c, double alpha);

void set_source(cairo_t* cr, Colour c);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A vertical linear gradient from `top` at y0 to `bottom` at y1, set as the source.
void vertical_gradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);

// An owned image surface. Pictures without alpha are RGB24 and become RGB PNGs.
class Canvas {
 public:
  Canvas(int width, int height, bool alpha = false);
  ~Canvas();
  Canvas(Canvas&& other) noexcept;
  Canvas& operator=(Canvas&& other) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // A copy of the rectangle (x, y, w, h) as a new canvas.
  Canvas crop(int x, int y, int w, int h) const;
  // Paints `other` with its top-left corner at (x, y), scaled by `scale` (nearest neighbour when scaled).
  void paint(const Canvas& other, double x, double y, double scale = 1.0) const;
  std::vector<unsigned char> png() const;

 private:
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int width_ = 0, height_ = 0;
};

// The lettering. Only font files from the project's own font packages are used, loaded by path, so that the
// pictures come out the same on every machine whatever else is installed.
enum class Font {
  Sans,        // DejaVu Sans
  SansBold,    // DejaVu Sans Bold
  Narrow,      // Liberation Sans Narrow Bold
  Mono,        // Liberation Mono Bold
  ArialBold,   // Liberation Sans Bold: the game's own labels are set in it
};

enum class Align { Left, Centre, Right };

struct TextSize {
  double width = 0, height = 0;
};

// Measures one line (or several, split at '\n') of text set in `font` at `px` pixels.
TextSize measure(cairo_t* cr, Font font, double px, std::string_view text);
// Draws text with its top edge at y; x is the left edge, centre or right edge after `align`.
void text(cairo_t* cr, Font font, double px, std::string_view text, double x, double y, Colour colour,
          Align align = Align::Left, double wrap_width = 0);
// Adds the outline of the text to the current path instead of drawing it (for outlined lettering).
void text_path(cairo_t* cr, Font font, double px, std::string_view text, double x, double y,
               Align align = Align::Left, double letter_spacing = 0);

// Frees the lettering's font map (so that leak checkers see a clean end).
void release_fonts();

}  // namespace tresvin::art
