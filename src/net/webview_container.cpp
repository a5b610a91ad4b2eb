#include "net/webview_container.hpp"

#include <litehtml/utf8_strings.h>

#include <algorithm>
#include <cwctype>

#include "net/webview_raster.hpp"
#include "net/webview_url.hpp"

namespace tresvin::net {

namespace {
using litehtml::position;
using raster::rgba;

// The default text of a page: the game's Tahoma (DejaVu Sans here) at 9.75 pt.
constexpr int kDefaultFontPixels = 13;
constexpr int kMaxWordWidth = 16384;
constexpr int kMaxImports = 16;  // @import rules followed while one page is built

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
    for (int i = 0; i < thickness; ++i) raster::fillRow(target, left, x, top + i, rgba(color));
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
  raster::drawMarker(s, marker.marker_type, marker.pos, rgba(marker.color));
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
  raster::fillBox(s, box, bg.is_root ? litehtml::border_radiuses() : bg.border_radius, rgba(bg.color));
  if (bg.image.empty()) return;
  SDL_Surface* picture = image(resolve(bg.image.c_str(), bg.baseurl.c_str()));
  if (!picture) return;
  SDL_Rect before;
  SDL_GetClipRect(s, &before);
  SDL_Rect boxRect{box.x, box.y, box.width, box.height}, both;
  if (SDL_IntersectRect(&before, &boxRect, &both)) {
    SDL_SetClipRect(s, &both);
    raster::blitPicture(s, picture, bg);
  }
  SDL_SetClipRect(s, &before);
}

void SurfaceContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                    const litehtml::position& draw_pos, bool) {
  if (pass_ == Pass::TextOnly) return;
  SDL_Surface* s = surfaceOf(hdc);
  raster::drawBorders(s, borders, draw_pos);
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
