#include "net/webview_container.hpp"

#include <SDL_image.h>
#include <litehtml/utf8_strings.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "net/webview_url.hpp"

namespace tresvin::net {

namespace {
using litehtml::position;

// The default text of a page: the game's Tahoma (DejaVu Sans here) at 9.75 pt.
constexpr int kDefaultFontPixels = 13;
constexpr int kMaxWordWidth = 16384;
constexpr int kMaxImports = 16;  // @import rules followed while one page is built

struct Rgba {
  Uint8 r, g, b, a;
};

Rgba rgba(const litehtml::web_color& c) { return {c.red, c.green, c.blue, c.alpha}; }

Rgba shade(Rgba c, double factor) {
  auto f = [factor](Uint8 v) { return static_cast<Uint8>(std::clamp(v * factor, 0.0, 255.0)); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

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

void fillBox(SDL_Surface* s, const position& box, const litehtml::border_radiuses& r, Rgba c) {
  for (int y = box.y; y < box.bottom(); ++y) {
    const auto [x0, x1] = rowSpan(box, r, y);
    fillRow(s, x0, x1, y, c);
  }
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

SDL_Surface* surfaceOf(litehtml::uint_ptr hdc) { return reinterpret_cast<SDL_Surface*>(hdc); }
}  // namespace

struct SurfaceContainer::PageFont {
  TTF_Font* ttf = nullptr;
  int ascent = 0;
  int descent = 0;
  bool overline = false;
  // How to open it again at a larger size.
  std::string face;
  int size = 0;
  int weight = 0;
  bool italic = false;
  int style = 0;
};

std::optional<std::pair<int, int>> pictureSize(std::string_view b) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
  auto be16 = [&](std::size_t i) { return static_cast<int>(byte(i) << 8 | byte(i + 1)); };
  auto be32 = [&](std::size_t i) { return static_cast<long long>(be16(i)) << 16 | be16(i + 2); };
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR") {
    const long long w = be32(16), h = be32(20);
    if (w > 0 && h > 0 && w <= 1 << 20 && h <= 1 << 20) return std::make_pair(static_cast<int>(w), static_cast<int>(h));
    return std::nullopt;
  }
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    const int w = static_cast<int>(byte(6) | byte(7) << 8), h = static_cast<int>(byte(8) | byte(9) << 8);
    if (w > 0 && h > 0) return std::make_pair(w, h);
    return std::nullopt;
  }
  if (b.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xD8) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
      if (byte(i) != 0xFF) return std::nullopt;
      const unsigned marker = byte(i + 1);
      if (marker == 0xFF) {  // fill byte
        ++i;
        continue;
      }
      if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
        i += 2;
        continue;
      }
      const std::size_t length = static_cast<std::size_t>(be16(i + 2));
      const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        if (i + 9 > b.size()) return std::nullopt;
        const int h = be16(i + 5), w = be16(i + 7);
        if (w > 0 && h > 0) return std::make_pair(w, h);
        return std::nullopt;
      }
      if (length < 2) return std::nullopt;
      i += 2 + length;
    }
  }
  return std::nullopt;
}

SDL_Surface* decodePicture(std::string_view bytes) {
  // The header is read first so that a small file cannot unpack into a huge picture.
  constexpr long long kMaxPixels = 4LL << 20;
  const auto size = pictureSize(bytes);
  if (!size || static_cast<long long>(size->first) * size->second > kMaxPixels) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* decoded = IMG_Load_RW(rw, 1);
  if (!decoded) return nullptr;
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (picture) SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
  return picture;
}

SurfaceContainer::SurfaceContainer(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

SurfaceContainer::~SurfaceContainer() { forgetResources(); }

void SurfaceContainer::startPage(const std::string& url) {
  pageUrl_ = baseUrl_ = url;
  imports_ = 0;
  title_.clear();
  cursor_.clear();
}

void SurfaceContainer::addImage(const std::string& url, SDL_Surface* picture) {
  auto [it, fresh] = images_.emplace(url, picture);
  if (!fresh) {
    if (it->second) SDL_FreeSurface(it->second);
    it->second = picture;
  }
}

void SurfaceContainer::addStylesheet(const std::string& url, std::string text) { stylesheets_[url] = std::move(text); }

void SurfaceContainer::forgetResources() {
  for (auto& [url, picture] : images_)
    if (picture) SDL_FreeSurface(picture);
  images_.clear();
  stylesheets_.clear();
  wanted_.clear();
}

void SurfaceContainer::paintWithoutText(litehtml::document& doc, SDL_Surface* target, const SDL_Rect& area,
                                        int scrollY) {
  pass_ = Pass::NoText;
  paint(doc, target, area, scrollY);
  pass_ = Pass::All;
}

void SurfaceContainer::paintText(litehtml::document& doc, SDL_Surface* target, const SDL_Rect& area, int scrollY,
                                 int scale) {
  pass_ = Pass::TextOnly;
  textScale_ = std::max(1, scale);
  paint(doc, target, area, scrollY);
  pass_ = Pass::All;
  textScale_ = 1;
}

void SurfaceContainer::paint(litehtml::document& doc, SDL_Surface* target, const SDL_Rect& area, int scrollY) {
  target_ = target;
  area_ = area;
  clips_.clear();
  applyClip();
  const position clip(area.x, area.y, area.w, area.h);
  doc.draw(reinterpret_cast<litehtml::uint_ptr>(target), area.x, area.y - scrollY, &clip);
  SDL_SetClipRect(target, nullptr);
  target_ = nullptr;
}

std::string SurfaceContainer::resolve(const char* src, const char* baseurl) const {
  const std::string base = baseurl && *baseurl ? resolveUrl(baseUrl_, baseurl) : baseUrl_;
  return withoutFragment(resolveUrl(base, src ? src : ""));
}

SDL_Surface* SurfaceContainer::image(const std::string& url) const {
  const auto it = images_.find(url);
  return it == images_.end() ? nullptr : it->second;
}

void SurfaceContainer::want(const std::string& url, Resource kind) {
  if (url.empty() || !wanted_.insert(url).second) return;
  if (hooks_.resourceWanted) hooks_.resourceWanted(url, kind);
}

void SurfaceContainer::applyClip() {
  if (!target_) return;
  SDL_Rect clip = area_;
  for (const SDL_Rect& c : clips_) {
    SDL_Rect both;
    if (!SDL_IntersectRect(&clip, &c, &both)) both = {clip.x, clip.y, 0, 0};
    clip = both;
  }
  if (pass_ == Pass::TextOnly) clip = {clip.x * textScale_, clip.y * textScale_, clip.w * textScale_, clip.h * textScale_};
  SDL_SetClipRect(target_, &clip);
}

litehtml::uint_ptr SurfaceContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                 litehtml::font_style italic, unsigned int decoration,
                                                 litehtml::font_metrics* fm) {
  int style = TTF_STYLE_NORMAL;
  if (decoration & litehtml::font_decoration_underline) style |= TTF_STYLE_UNDERLINE;
  if (decoration & litehtml::font_decoration_linethrough) style |= TTF_STYLE_STRIKETHROUGH;
  auto* font = new PageFont;
  font->ttf = fonts_.open(faceName ? faceName : "", size, weight, italic == litehtml::fontStyleItalic, style);
  font->face = faceName ? faceName : "";
  font->size = size;
  font->weight = weight;
  font->italic = italic == litehtml::fontStyleItalic;
  font->style = style;
  font->overline = (decoration & litehtml::font_decoration_overline) != 0;
  if (font->ttf) {
    font->ascent = TTF_FontAscent(font->ttf);
    font->descent = -TTF_FontDescent(font->ttf);
  }
  if (fm) {
    fm->ascent = font->ascent;
    fm->descent = font->descent;
    fm->height = font->ttf ? TTF_FontHeight(font->ttf) : size;
    int minx, maxx, miny, maxy, advance;
    fm->x_height = font->ttf && TTF_GlyphMetrics32(font->ttf, 'x', &minx, &maxx, &miny, &maxy, &advance) == 0 ? maxy
                                                                                                            : size / 2;
    fm->draw_spaces = (decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough |
                                     litehtml::font_decoration_overline)) != 0;
  }
  return reinterpret_cast<litehtml::uint_ptr>(font);
}

void SurfaceContainer::delete_font(litehtml::uint_ptr hFont) { delete reinterpret_cast<PageFont*>(hFont); }

int SurfaceContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  const auto* font = reinterpret_cast<const PageFont*>(hFont);
  if (!font || !font->ttf || !text || !*text) return 0;
  int width = 0;
  for (const FontCache::Piece& piece : fonts_.pieces(font->ttf, text, font->size, font->weight, TTF_GetFontStyle(font->ttf))) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(piece.font, piece.text.c_str(), &w, &h) == 0) width += w;
  }
  return width;
}

void SurfaceContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                                 litehtml::web_color color, const litehtml::position& pos) {
  const auto* font = reinterpret_cast<const PageFont*>(hFont);
  if (!font || !font->ttf || !text || !*text || color.alpha == 0 || pass_ == Pass::NoText) return;
  // The text-only pass of an enlarged view draws the words again with a font of the enlarged size, so that
  // they stay sharp; every other pass draws at the page's own size.
  const int s = pass_ == Pass::TextOnly ? textScale_ : 1;
  SDL_Surface* target = surfaceOf(hdc);
  SDL_Rect clip, box{pos.x * s, pos.y * s, std::max(pos.width, 1) * s, std::max(pos.height, 1) * s}, both;
  SDL_GetClipRect(target, &clip);
  if (!SDL_IntersectRect(&clip, &box, &both)) return;  // words off screen are not rendered at all
  // One word wider than any screen would only cost a huge surface; it cannot be read anyway.
  if (pos.width > kMaxWordWidth) return;
  TTF_Font* ttf = s == 1 ? font->ttf : fonts_.open(font->face, font->size * s, font->weight, font->italic, font->style);
  if (!ttf) return;
  const int baseline = pos.bottom() * s + TTF_FontDescent(ttf);
  const int left = pos.x * s;
  // Every piece stands on the word's baseline, whichever font draws it.
  int x = left;
  for (const FontCache::Piece& piece : fonts_.pieces(ttf, text, font->size * s, font->weight, TTF_GetFontStyle(ttf))) {
    SDL_Surface* glyphs =
        TTF_RenderUTF8_Blended(piece.font, piece.text.c_str(), SDL_Color{color.red, color.green, color.blue, 255});
    if (!glyphs) continue;
    SDL_SetSurfaceAlphaMod(glyphs, color.alpha);
    SDL_Rect to{x, baseline - TTF_FontAscent(piece.font), glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs, nullptr, target, &to);
    x += glyphs->w;
    SDL_FreeSurface(glyphs);
  }
  if (font->overline) {
    const int thickness = std::max(1, TTF_FontHeight(ttf) / 14);
    const int top = baseline - TTF_FontAscent(ttf);
    for (int i = 0; i < thickness; ++i) fillRow(target, left, x, top + i, rgba(color));
  }
}

int SurfaceContainer::pt_to_px(int pt) const { return (pt * 96 + 36) / 72; }

int SurfaceContainer::get_default_font_size() const { return kDefaultFontPixels; }

const litehtml::tchar_t* SurfaceContainer::get_default_font_name() const { return "Tahoma"; }

void SurfaceContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  if (pass_ == Pass::TextOnly) return;
  SDL_Surface* s = surfaceOf(hdc);
  if (!marker.image.empty()) {
    if (SDL_Surface* picture = image(resolve(marker.image.c_str(), marker.baseurl))) {
      SDL_Rect to{marker.pos.x, marker.pos.y, picture->w, picture->h};
      SDL_BlitSurface(picture, nullptr, s, &to);
      return;
    }
  }
  const Rgba c = rgba(marker.color);
  const position& box = marker.pos;
  switch (marker.marker_type) {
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

void SurfaceContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
  const std::string url = resolve(src, baseurl);
  if (!images_.count(url)) want(url, Resource::Image);
}

void SurfaceContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
  if (SDL_Surface* picture = image(resolve(src, baseurl))) {
    sz.width = picture->w;
    sz.height = picture->h;
  } else {
    sz.width = sz.height = 0;
  }
}

void SurfaceContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  if (pass_ == Pass::TextOnly) return;
  SDL_Surface* s = surfaceOf(hdc);
  // The root's background (or the body's, handed up to it) covers the whole canvas, not only the page's box.
  const position box = bg.is_root ? position(area_.x, area_.y, area_.w, area_.h) : bg.clip_box;
  fillBox(s, box, bg.is_root ? litehtml::border_radiuses() : bg.border_radius, rgba(bg.color));
  if (bg.image.empty()) return;
  SDL_Surface* picture = image(resolve(bg.image.c_str(), bg.baseurl.c_str()));
  if (!picture) return;
  SDL_Rect before;
  SDL_GetClipRect(s, &before);
  SDL_Rect boxRect{box.x, box.y, box.width, box.height}, both;
  if (SDL_IntersectRect(&before, &boxRect, &both)) {
    SDL_SetClipRect(s, &both);
    blitPicture(s, picture, bg);
  }
  SDL_SetClipRect(s, &before);
}

void SurfaceContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                    const litehtml::position& draw_pos, bool) {
  if (pass_ == Pass::TextOnly) return;
  SDL_Surface* s = surfaceOf(hdc);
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

void SurfaceContainer::set_caption(const litehtml::tchar_t* caption) { title_ = caption ? caption : ""; }

void SurfaceContainer::set_base_url(const litehtml::tchar_t* base_url) {
  if (base_url && *base_url) baseUrl_ = resolveUrl(pageUrl_, base_url);
}

void SurfaceContainer::link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) {
  const char* rel = el->get_attr("rel");
  const char* href = el->get_attr("href");
  if (!rel || !href || litehtml::t_strcasecmp(rel, "stylesheet") != 0) return;
  const std::string url = resolve(href, nullptr);
  const auto it = stylesheets_.find(url);
  if (it == stylesheets_.end()) {
    want(url, Resource::Stylesheet);
  } else if (!it->second.empty()) {
    doc->add_stylesheet(it->second.c_str(), url.c_str(), el->get_attr("media"));
  }
}

void SurfaceContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
  if (url && hooks_.anchorClicked) hooks_.anchorClicked(url);
}

void SurfaceContainer::set_cursor(const litehtml::tchar_t* cursor) { cursor_ = cursor ? cursor : ""; }

void SurfaceContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  if (tt == litehtml::text_transform_none || text.empty()) return;
  std::wstring wide = static_cast<const wchar_t*>(litehtml::utf8_to_wchar(text.c_str()));
  if (tt == litehtml::text_transform_capitalize) {
    wide[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wide[0])));
  } else {
    for (wchar_t& c : wide)
      c = static_cast<wchar_t>(tt == litehtml::text_transform_uppercase ? std::towupper(static_cast<wint_t>(c))
                                                                        : std::towlower(static_cast<wint_t>(c)));
  }
  text = litehtml::wchar_to_utf8(wide).c_str();
}

void SurfaceContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
  // litehtml parses what an @import gives at once, so stylesheets that import each other would never end.
  if (++imports_ > kMaxImports) {
    text.clear();
    return;
  }
  const std::string absolute = resolve(url.c_str(), baseurl.c_str());
  const auto it = stylesheets_.find(absolute);
  if (it == stylesheets_.end()) {
    want(absolute, Resource::Stylesheet);
    text.clear();
    return;
  }
  text = it->second;
  baseurl = absolute;
}

void SurfaceContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x, bool valid_y) {
  SDL_Rect clip = area_;
  if (valid_x) {
    clip.x = pos.x;
    clip.w = pos.width;
  }
  if (valid_y) {
    clip.y = pos.y;
    clip.h = pos.height;
  }
  clips_.push_back(clip);
  applyClip();
}

void SurfaceContainer::del_clip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SurfaceContainer::get_client_rect(litehtml::position& client) const { client = position(0, 0, width_, height_); }

std::shared_ptr<litehtml::element> SurfaceContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                                    const std::shared_ptr<litehtml::document>&) {
  return nullptr;  // litehtml's own elements for every tag
}

void SurfaceContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = media.device_width = width_;
  media.height = media.device_height = height_;
  media.color = 8;
  media.color_index = 256;
  media.monochrome = 0;
  media.resolution = 96;
}

void SurfaceContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture.clear();
}

}  // namespace tresvin::net
