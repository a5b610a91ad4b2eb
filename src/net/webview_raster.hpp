// The web view's rasteriser: boxes with rounded corners, borders, list markers and background pictures
// painted into a 32-bit SDL surface, within the surface's clip rectangle. It knows litehtml's geometry types
// and nothing of documents.
#pragma once

#include <SDL.h>
#include <litehtml/litehtml.h>

#include <utility>

namespace tresvin::net::raster {

struct Rgba {
  Uint8 r, g, b, a;
};

Rgba rgba(const litehtml::web_color& c);

// One row of pixels [x0, x1) on line y, blended by alpha and kept inside the surface's clip rectangle.
void fillRow(SDL_Surface* s, int x0, int x1, int y, Rgba c);
// The box with its rounded corners.
void fillBox(SDL_Surface* s, const litehtml::position& box, const litehtml::border_radiuses& r, Rgba c);
// The four sides of a box's borders, each in its own colour and width, following the rounded corners.
void drawBorders(SDL_Surface* s, const litehtml::borders& borders, const litehtml::position& box);
// A disc, circle or square list marker filling `box`; other marker types draw nothing.
void drawMarker(SDL_Surface* s, litehtml::list_style_type type, const litehtml::position& box, Rgba c);
// Draws `picture` at the size and place the background asks, repeated as it asks, within the current clip.
void blitPicture(SDL_Surface* target, SDL_Surface* picture, const litehtml::background_paint& bg);

}  // namespace tresvin::net::raster
