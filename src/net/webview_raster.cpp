#include "net/webview_raster.hpp"

#include <algorithm>
#include <cmath>

namespace tresvin::net::raster {

namespace {
using litehtml::position;

Rgba shade(Rgba c, double factor) {
  auto f = [factor](Uint8 v) { return static_cast<Uint8>(std::clamp(v * factor, 0.0, 255.0)); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

// How far row `row` (0 = the box's first row) is pulled in by a corner of radii rx, ry at that end.
int cornerInset(int rx, int ry, int row) {
  if (rx <= 0 || ry <= 0 || row >= ry) return 0;
  const double dy = (ry - (row + 0.5)) / ry;
  return static_cast<int>(std::lround(rx * (1.0 - std::sqrt(std::max(0.0, 1.0 - dy * dy)))));
}

// The pixels [x0, x1) of line y that lie inside `box` with rounded corners.
std::pair<int, int> rowSpan(const position& box, const litehtml::border_radiuses& r, int y) {
  int left = 0, right = 0;
  const int fromTop = y - box.y, fromBottom = box.bottom() - 1 - y;
  left = std::max(cornerInset(r.top_left_x, r.top_left_y, fromTop), cornerInset(r.bottom_left_x, r.bottom_left_y, fromBottom));
  right = std::max(cornerInset(r.top_right_x, r.top_right_y, fromTop),
                   cornerInset(r.bottom_right_x, r.bottom_right_y, fromBottom));
  return {box.x + left, box.right() - right};
}

litehtml::border_radiuses circle(const position& box) {
  litehtml::border_radiuses r;
  r.top_left_x = r.top_right_x = r.bottom_left_x = r.bottom_right_x = box.width / 2;
  r.top_left_y = r.top_right_y = r.bottom_left_y = r.bottom_right_y = box.height / 2;
  return r;
}

int visibleWidth(const litehtml::border& b) {
  return b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden ? 0 : std::max(b.width, 0);
}

// Inset and outset borders are drawn darker on one pair of sides, as browsers do.
Rgba sideColour(const litehtml::border& b, bool topOrLeft) {
  const Rgba c = rgba(b.color);
  if (b.style == litehtml::border_style_inset) return topOrLeft ? shade(c, 0.6) : c;
  if (b.style == litehtml::border_style_outset) return topOrLeft ? c : shade(c, 0.6);
  return c;
}

int floorMod(int a, int m) { return ((a % m) + m) % m; }

// The picture at w x h, repeated into a block of at least 256 pixels in each direction it repeats, so that a
// small repeated picture (a one-pixel gradient strip) costs a few blits a paint, not thousands.
SDL_Surface* repeatedBlock(SDL_Surface* picture, int w, int h, bool repeatX, bool repeatY) {
  SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!one) return nullptr;
  SDL_BlendMode mode;
  SDL_GetSurfaceBlendMode(picture, &mode);
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(picture, nullptr, one, nullptr);
  SDL_SetSurfaceBlendMode(picture, mode);
  const int bw = repeatX ? w * std::max(1, 256 / w) : w, bh = repeatY ? h * std::max(1, 256 / h) : h;
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (block) {
    for (int y = 0; y < bh; ++y) {
      const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(one->pixels) + (y % h) * one->pitch);
      auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(block->pixels) + y * block->pitch);
      for (int x = 0; x < bw; ++x) to[x] = from[x % w];
    }
    SDL_SetSurfaceBlendMode(block, SDL_BLENDMODE_BLEND);
  }
  SDL_FreeSurface(one);
  return block;
}

}  // namespace

Rgba rgba(const litehtml::web_color& c) { return {c.red, c.green, c.blue, c.alpha}; }

// One row of pixels [x0, x1) on line y, blended by alpha and kept inside the surface's clip rectangle.
void fillRow(SDL_Surface* s, int x0, int x1, int y, Rgba c) {
  if (c.a == 0) return;
  SDL_Rect clip;
  SDL_GetClipRect(s, &clip);
  if (y < clip.y || y >= clip.y + clip.h) return;
  x0 = std::max(x0, clip.x);
  x1 = std::min(x1, clip.x + clip.w);
  if (x0 >= x1) return;
  if (c.a == 255) {
    SDL_Rect row{x0, y, x1 - x0, 1};
    SDL_FillRect(s, &row, SDL_MapRGB(s->format, c.r, c.g, c.b));
    return;
  }
  auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
  for (int x = x0; x < x1; ++x) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(line[x], s->format, &r, &g, &b, &a);
    auto mix = [&](Uint8 under, Uint8 over) { return static_cast<Uint8>((over * c.a + under * (255 - c.a)) / 255); };
    line[x] = SDL_MapRGBA(s->format, mix(r, c.r), mix(g, c.g), mix(b, c.b), a);
  }
}

void fillBox(SDL_Surface* s, const position& box, const litehtml::border_radiuses& r, Rgba c) {
  for (int y = box.y; y < box.bottom(); ++y) {
    const auto [x0, x1] = rowSpan(box, r, y);
    fillRow(s, x0, x1, y, c);
  }
}

void drawBorders(SDL_Surface* s, const litehtml::borders& borders, const litehtml::position& draw_pos) {
  const int lw = visibleWidth(borders.left), tw = visibleWidth(borders.top);
  const int rw = visibleWidth(borders.right), bw = visibleWidth(borders.bottom);
  if (!lw && !tw && !rw && !bw) return;
  const position inner(draw_pos.x + lw, draw_pos.y + tw, draw_pos.width - lw - rw, draw_pos.height - tw - bw);
  litehtml::margins widths;
  widths.left = lw;
  widths.top = tw;
  widths.right = rw;
  widths.bottom = bw;
  litehtml::border_radiuses innerRadius = borders.radius;
  innerRadius -= widths;  // each corner's radii shrink by the widths that meet there, never below zero
  const Rgba top = sideColour(borders.top, true), bottom = sideColour(borders.bottom, false);
  const Rgba left = sideColour(borders.left, true), right = sideColour(borders.right, false);
  for (int y = draw_pos.y; y < draw_pos.bottom(); ++y) {
    const auto [x0, x1] = rowSpan(draw_pos, borders.radius, y);
    if (y < inner.y || inner.width <= 0 || inner.height <= 0) {
      fillRow(s, x0, x1, y, y < inner.y ? top : bottom);
    } else if (y >= inner.bottom()) {
      fillRow(s, x0, x1, y, bottom);
    } else {
      const auto [i0, i1] = rowSpan(inner, innerRadius, y);
      if (lw) fillRow(s, x0, i0, y, left);
      if (rw) fillRow(s, i1, x1, y, right);
    }
  }
}

void drawMarker(SDL_Surface* s, litehtml::list_style_type type, const litehtml::position& box, Rgba c) {
  switch (type) {
    case litehtml::list_style_type_disc:
      fillBox(s, box, circle(box), c);
      break;
    case litehtml::list_style_type_circle: {
      const litehtml::border_radiuses outer = circle(box);
      for (int y = box.y; y < box.bottom(); ++y) {
        const auto [x0, x1] = rowSpan(box, outer, y);
        const position inner(box.x + 1, box.y + 1, box.width - 2, box.height - 2);
        if (y < inner.y || y >= inner.bottom() || inner.width <= 0) {
          fillRow(s, x0, x1, y, c);
        } else {
          const auto [i0, i1] = rowSpan(inner, circle(inner), y);
          fillRow(s, x0, std::max(i0, x0 + 1), y, c);
          fillRow(s, std::min(i1, x1 - 1), x1, y, c);
        }
      }
      break;
    }
    case litehtml::list_style_type_square:
      fillBox(s, box, {}, c);
      break;
    default:
      break;  // "none"; numbered markers are drawn as text by litehtml itself
  }
}

// Draws `picture` at the size and place the background asks, repeated as it asks, within the current clip.
void blitPicture(SDL_Surface* target, SDL_Surface* picture, const litehtml::background_paint& bg) {
  const int w = bg.image_size.width > 0 ? bg.image_size.width : picture->w;
  const int h = bg.image_size.height > 0 ? bg.image_size.height : picture->h;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
  const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  SDL_Surface* block = repeatedBlock(picture, w, h, repeatX, repeatY);
  if (!block) return;
  SDL_Rect clip;
  SDL_GetClipRect(target, &clip);
  // The first block starts at or before the clip's corner, in step with the picture's own place.
  const int x0 = repeatX ? clip.x - floorMod(clip.x - bg.position_x, w) : bg.position_x;
  const int y0 = repeatY ? clip.y - floorMod(clip.y - bg.position_y, h) : bg.position_y;
  const int x1 = repeatX ? clip.x + clip.w : x0 + 1;
  const int y1 = repeatY ? clip.y + clip.h : y0 + 1;
  for (int y = y0; y < y1; y += block->h)
    for (int x = x0; x < x1; x += block->w) {
      SDL_Rect to{x, y, block->w, block->h};
      SDL_BlitSurface(block, nullptr, target, &to);
    }
  SDL_FreeSurface(block);
}

}  // namespace tresvin::net::raster
