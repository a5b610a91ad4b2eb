// Drawing a window's element tree into its frame and putting the frame on the screen.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/internal.hpp"
#include "toolkit/sdl_canvas.hpp"

namespace tresvin::toolkit {

namespace detail {

void fillRect(SDL_Renderer* r, const SDL_Rect& rect, Rgb c, Uint8 alpha) {
  SDL_SetRenderDrawBlendMode(r, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, alpha);
  SDL_RenderFillRect(r, &rect);
}

int scaleOf(SDL_Renderer* r) {
  float sx = 1.0f;
  float sy = 1.0f;
  SDL_RenderGetScale(r, &sx, &sy);
  return std::max(1, static_cast<int>(sx + 0.5f));
}

}  // namespace detail

SDL_Texture* Window::Impl::texture(SDL_Renderer* renderer, const Picture& picture) {
  const int scale = detail::scaleOf(renderer);
  const Picture::Data* data = picture.data();
  if (data == nullptr || renderer == nullptr) return nullptr;
  auto it = textures.find(data);
  if (it != textures.end()) {
    if (it->second.owner.lock().get() == data) return it->second.texture;
    SDL_DestroyTexture(it->second.texture);  // an old picture that lived at the same address
    textures.erase(it);
  }
  // On an enlarged window the texture holds the picture already enlarged by whole pixels: drawing it is then a
  // plain copy, much cheaper for the software renderer than enlarging it on every frame.
  SDL_Surface* big = scale > 1 ? detail::enlarged(data->surface(), scale) : nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, big != nullptr ? big : data->surface());
  if (big != nullptr) SDL_FreeSurface(big);
  if (t == nullptr) return nullptr;
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);  // never blurred
  SDL_SetTextureBlendMode(t, data->opaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  textures[data] = Cached{picture.shared(), t};
  // The texture is the window's own copy: the decoded pixels would be a second one for the rest of the run.
  data->releasePixels();
  return t;
}

void Window::Impl::dropTextures() {
  for (auto& [data, cached] : textures) SDL_DestroyTexture(cached.texture);
  textures.clear();
}

namespace {

using detail::lineHeight;
using detail::measure;
using detail::openFont;
using detail::pixelSize;
using detail::utf8Prefix;

using detail::fillRect;
using detail::scaleOf;

// Text in white at the renderer's scale, so that it is as sharp as the screen allows; w and h are the
// texture's (screen) pixels.
SDL_Texture* whiteText(SDL_Renderer* r, const Font& font, const std::string& text, int& w, int& h) {
  w = h = 0;
  SDL_Surface* s = detail::renderWhite(font, text, scaleOf(r));
  if (s == nullptr) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  if (t != nullptr) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// Copies a texture to screen pixels of the current target, unscaled (a text made at the scaled size).
void copyUnscaled(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect& screen) {
  float sx = 1.0f;
  float sy = 1.0f;
  SDL_RenderGetScale(r, &sx, &sy);
  if (sx == 1.0f && sy == 1.0f) {
    SDL_RenderCopy(r, t, nullptr, &screen);
    return;
  }
  // The clip rectangle is kept in screen pixels and stays as it is.
  SDL_RenderSetScale(r, 1.0f, 1.0f);
  SDL_RenderCopy(r, t, nullptr, &screen);
  SDL_RenderSetScale(r, sx, sy);
}

// The logical size of a text: at scale 1 the texture's own, otherwise as the font measures it at scale 1.
void logicalSize(const Font& font, const std::string& text, int scale, int textureW, int textureH, int& w, int& h) {
  if (scale == 1) {
    w = textureW;
    h = textureH;
    return;
  }
  detail::Extent e = measure(font, text);
  w = e.width;
  h = e.height;
}

struct Clip {
  SDL_Renderer* r;
  SDL_Rect rect;
  // Sets the clip to rect ∩ box; false when nothing of the box can be seen.
  bool narrow(const SDL_Rect& box, SDL_Rect& out) const {
    if (!SDL_IntersectRect(&rect, &box, &out)) return false;
    SDL_RenderSetClipRect(r, &out);
    return true;
  }
};

}  // namespace

struct Painter {
  static void label(SDL_Renderer* r, Label& label, int ax, int ay, const Clip& clip) {
    SDL_Rect box{ax + label.left(), ay + label.top(), label.width(), label.height()};
    SDL_Rect visible;
    if (!clip.narrow(box, visible)) return;
    if (!label.transparent()) fillRect(r, box, label.backColor());
    if (!label.cache_) label.cache_ = std::make_unique<Label::Cache>();
    Label::Cache& cache = *label.cache_;
    const int scale = scaleOf(r);
    if (cache.texture == nullptr || cache.caption != label.caption() || !(cache.font == label.font()) ||
        cache.room != box.w) {
      SDL_DestroyTexture(cache.texture);
      cache.texture = whiteText(r, label.font(), label.caption(), cache.screenWidth, cache.screenHeight);
      logicalSize(label.font(), label.caption(), scale, cache.screenWidth, cache.screenHeight, cache.width,
                  cache.height);
      cache.caption = label.caption();
      cache.font = label.font();
      cache.room = box.w;
      cache.drawnWidth = cache.width;
      cache.drawnTop = 0;
      // Our faces run wider than the ones the layout was drawn for: a caption that does not fit its label is
      // set one pixel smaller and, if need be, drawn a little narrower, so that it is never cut.
      if (!label.autoSize() && cache.texture != nullptr && cache.width > box.w) {
        Font smaller = label.font();
        smaller.points = (pixelSize(smaller.points) - 1) * 72.0 / 96.0;
        int tw = 0;
        int th = 0;
        if (SDL_Texture* t = whiteText(r, smaller, label.caption(), tw, th)) {
          int w = 0;
          int h = 0;
          logicalSize(smaller, label.caption(), scale, tw, th, w, h);
          SDL_DestroyTexture(cache.texture);
          cache.texture = t;
          cache.drawnTop = (cache.height - h) / 2;
          cache.width = w;
          cache.height = h;
          cache.screenWidth = tw;
          cache.screenHeight = th;
        }
        cache.drawnWidth = std::min(cache.width, box.w);
      }
    }
    if (cache.texture != nullptr) {
      // In screen pixels. The larger size of a font can run a little wider than the scaled layout: such a
      // caption is squeezed into its label like one that does not fit at scale 1.
      int screenWidth = cache.drawnWidth == cache.width ? cache.screenWidth : cache.drawnWidth * scale;
      screenWidth = std::min(screenWidth, box.w * scale);
      SDL_SetTextureScaleMode(cache.texture,
                              screenWidth == cache.screenWidth ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      int x = box.x * scale;
      if (label.alignment() == Align::Center) x += (box.w * scale - screenWidth) / 2;
      if (label.alignment() == Align::Right) x += box.w * scale - screenWidth;
      SDL_Rect dst{x, (box.y + cache.drawnTop) * scale, screenWidth, cache.screenHeight};
      Rgb c = label.foreColor();
      SDL_SetTextureColorMod(cache.texture, c.r, c.g, c.b);
      copyUnscaled(r, cache.texture, dst);
    }
    SDL_RenderSetClipRect(r, &clip.rect);
  }

  static void textBox(SDL_Renderer* r, TextBox& box, int ax, int ay, const Clip& clip) {
    SDL_Rect rect{ax + box.left(), ay + box.top(), box.width(), box.height()};
    SDL_Rect visible;
    if (!clip.narrow(rect, visible)) return;
    fillRect(r, rect, box.backColor());
    int pad = 3;
    if (box.border()) {
      SDL_SetRenderDrawColor(r, 110, 90, 70, 255);
      SDL_RenderDrawRect(r, &rect);
      pad += 1;
    }
    SDL_Rect inner{rect.x + pad, rect.y, std::max(0, rect.w - 2 * pad), rect.h};
    SDL_Rect innerVisible;
    if (!SDL_IntersectRect(&inner, &visible, &innerVisible)) return;
    SDL_RenderSetClipRect(r, &innerVisible);
    if (!box.cache_) box.cache_ = std::make_unique<TextBox::Cache>();
    TextBox::Cache& cache = *box.cache_;
    const std::string& text = box.text();
    const int scale = scaleOf(r);
    if (cache.texture == nullptr || cache.text != text || !(cache.font == box.font())) {
      SDL_DestroyTexture(cache.texture);
      cache.texture = whiteText(r, box.font(), text, cache.screenWidth, cache.screenHeight);
      logicalSize(box.font(), text, scale, cache.screenWidth, cache.screenHeight, cache.width, cache.height);
      cache.text = text;
      cache.font = box.font();
    }
    int lineH = lineHeight(box.font());
    int y = rect.y + (rect.h - lineH) / 2;
    int caretX = measure(box.font(), utf8Prefix(text, box.caret())).width;
    // Keep the caret inside the box: scroll the text left or right as needed.
    if (caretX - cache.scroll > inner.w - 1) cache.scroll = caretX - inner.w + 1;
    if (caretX - cache.scroll < 0) cache.scroll = caretX;
    if (cache.width - cache.scroll < inner.w - 1) cache.scroll = std::max(0, cache.width - inner.w + 1);
    if (cache.texture != nullptr) {
      SDL_Rect dst{(inner.x - cache.scroll) * scale, y * scale, cache.screenWidth, cache.screenHeight};
      Rgb c = box.foreColor();
      SDL_SetTextureColorMod(cache.texture, c.r, c.g, c.b);
      copyUnscaled(r, cache.texture, dst);
    }
    if (box.hasFocus() && App::exists() && App::current().impl().caretOn) {
      Rgb c = box.foreColor();
      SDL_Rect caret{inner.x + caretX - cache.scroll, y, 1, lineH};
      fillRect(r, caret, c);
    }
    SDL_RenderSetClipRect(r, &clip.rect);
  }

  static void release(Element& e) {
    if (auto* l = dynamic_cast<Label*>(&e)) l->cache_.reset();
    if (auto* t = dynamic_cast<TextBox*>(&e)) t->cache_.reset();
    if (auto* c = dynamic_cast<Container*>(&e)) {
      for (Element* child : c->windowedChildren()) release(*child);
      for (Element* child : c->windowlessChildren()) release(*child);
    }
  }
};

namespace detail {

namespace {

void paintContainer(Window& window, Container& c, int ax, int ay, const SDL_Rect& outer) {
  SDL_Renderer* r = window.sdlRenderer();
  Window::Impl& wi = window.impl();
  SDL_Rect box{ax, ay, c.width(), c.height()};
  SDL_Rect rect;
  if (!SDL_IntersectRect(&box, &outer, &rect)) return;
  SDL_RenderSetClipRect(r, &rect);
  Clip clip{r, rect};
  if (wi.revealTarget == &c && wi.revealTexture != nullptr) {
    SDL_RenderCopy(r, wi.revealTexture, nullptr, &box);
  } else {
    auto* custom = dynamic_cast<CustomDraw*>(&c);
    const Picture::Data* pic = c.picture().data();
    bool covered = pic != nullptr && pic->w >= box.w && pic->h >= box.h && pic->opaque();
    if (custom == nullptr && !covered) fillRect(r, box, c.backColor());  // a custom-drawn area draws all of itself
    if (SDL_Texture* t = wi.texture(r, c.picture())) {
      SDL_Rect dst{ax, ay, c.picture().width(), c.picture().height()};
      SDL_RenderCopy(r, t, nullptr, &dst);
    }
    if (custom != nullptr && custom->onDraw) {
      Canvas canvas = detail::CanvasAccess::make(r, box);
      custom->onDraw(canvas);
      SDL_RenderSetClipRect(r, &rect);
    }
    const auto& windowless = c.windowlessChildren();
    for (auto it = windowless.rbegin(); it != windowless.rend(); ++it) {
      Element* e = *it;
      if (!e->visible()) continue;
      if (auto* image = dynamic_cast<Image*>(e)) {
        SDL_Texture* t = wi.texture(r, image->picture());
        SDL_Rect ibox{ax + image->left(), ay + image->top(), image->width(), image->height()};
        SDL_Rect seen;
        if (t != nullptr && clip.narrow(ibox, seen)) {
          SDL_Rect dst{ibox.x, ibox.y, image->picture().width(), image->picture().height()};
          SDL_RenderCopy(r, t, nullptr, &dst);
          SDL_RenderSetClipRect(r, &rect);
        }
      } else if (auto* label = dynamic_cast<Label*>(e)) {
        Painter::label(r, *label, ax, ay, clip);
      }
    }
  }
  const auto& windowed = c.windowedChildren();
  for (auto it = windowed.rbegin(); it != windowed.rend(); ++it) {
    Element* e = *it;
    if (!e->visible()) continue;
    if (auto* child = dynamic_cast<Container*>(e)) {
      paintContainer(window, *child, ax + child->left(), ay + child->top(), rect);
    } else if (auto* box2 = dynamic_cast<TextBox*>(e)) {
      Painter::textBox(r, *box2, ax, ay, clip);
    }
  }
}

void paintToolTip(Window& window) {
  if (!App::exists()) return;
  App::Impl& app = App::current().impl();
  Element* e = app.toolTipShown;
  if (e == nullptr || e->window() != &window || e->toolTip().empty() || !e->shown()) return;
  SDL_Renderer* r = window.sdlRenderer();
  Font font{"Tahoma", 8.25, false};
  Extent size = measure(font, e->toolTip());
  SDL_Rect box{app.toolTipX, app.toolTipY, size.width + 8, size.height + 4};
  box.x = std::clamp(box.x, 0, std::max(0, window.width() - box.w));
  box.y = std::clamp(box.y, 0, std::max(0, window.height() - box.h));
  SDL_RenderSetClipRect(r, nullptr);
  fillRect(r, box, RGB(255, 255, 225));
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderDrawRect(r, &box);
  drawText(r, font, e->toolTip(), RGB(0, 0, 0), box.x + 4, box.y + 2);
}

}  // namespace

void paint(Window& window) {
  SDL_Renderer* r = window.sdlRenderer();
  Window::Impl& wi = window.impl();
  if (r == nullptr || wi.frame == nullptr) return;
  SDL_SetRenderTarget(r, wi.frame);
  // Everything is placed in logical pixels; the renderer makes each one scale x scale screen pixels.
  SDL_RenderSetScale(r, static_cast<float>(window.scale()), static_cast<float>(window.scale()));
  SDL_Rect all{0, 0, window.width(), window.height()};
  paintContainer(window, window, 0, 0, all);
  paintToolTip(window);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderTarget(r, nullptr);
  wi.dirty = wi.owed = false;
  // Forget the textures of pictures nobody holds any more.
  for (auto it = wi.textures.begin(); it != wi.textures.end();) {
    if (it->second.owner.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = wi.textures.erase(it);
    } else {
      ++it;
    }
  }
}

void present(Window& window) {
  SDL_Renderer* r = window.sdlRenderer();
  Window::Impl& wi = window.impl();
  if (r == nullptr || wi.frame == nullptr) return;
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  // 1:1: the frame is drawn at the screen's size (a backdrop's may reach a little past the screen's edge).
  SDL_Rect all{0, 0, window.width() * window.scale(), window.height() * window.scale()};
  SDL_RenderCopy(r, wi.frame, nullptr, &all);
  SDL_RenderPresent(r);
}

Pixels readFrame(const Window& window, int x, int y, int w, int h) {
  const int s = window.scale();
  if (s == 1) return readScreenFrame(window, x, y, w, h);
  Pixels screen = readScreenFrame(window, x * s, y * s, w * s, h * s);
  Pixels p;
  if (screen.width == 0) return p;
  p.width = w;
  p.height = h;
  p.argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      p.argb[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)] =
          screen.argb[static_cast<std::size_t>(row * s) * static_cast<std::size_t>(screen.width) + static_cast<std::size_t>(col * s)];
    }
  }
  return p;
}

Pixels readScreenFrame(const Window& window, int x, int y, int w, int h) {
  Pixels p;
  SDL_Renderer* r = window.sdlRenderer();
  Window::Impl& wi = window.impl();
  if (r == nullptr || wi.frame == nullptr || w <= 0 || h <= 0) return p;
  p.width = w;
  p.height = h;
  p.argb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
  SDL_Rect want{x, y, w, h};
  SDL_Rect all{0, 0, window.width() * window.scale(), window.height() * window.scale()};
  SDL_Rect part;
  if (!SDL_IntersectRect(&want, &all, &part)) return p;
  std::vector<std::uint32_t> buf(static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h));
  SDL_SetRenderTarget(r, wi.frame);
  int ok = SDL_RenderReadPixels(r, &part, SDL_PIXELFORMAT_ARGB8888, buf.data(), part.w * 4);
  SDL_SetRenderTarget(r, nullptr);
  if (ok != 0) return p;
  for (int row = 0; row < part.h; ++row) {
    std::copy_n(buf.begin() + static_cast<std::ptrdiff_t>(row) * part.w, part.w,
                p.argb.begin() + static_cast<std::ptrdiff_t>(row + part.y - y) * w + (part.x - x));
  }
  return p;
}

void releaseGraphics(Element& element) { Painter::release(element); }

SDL_Surface* enlarged(SDL_Surface* s, int scale) {
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, s->w * scale, s->h * scale, 32, SDL_PIXELFORMAT_ARGB8888);
  if (big == nullptr) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(big->pixels) + y * scale * big->pitch);
    for (int x = 0; x < big->w; ++x) to[x] = from[x / scale];
    for (int k = 1; k < scale; ++k) {
      std::copy_n(to, big->w, reinterpret_cast<Uint32*>(static_cast<Uint8*>(big->pixels) + (y * scale + k) * big->pitch));
    }
  }
  SDL_UnlockSurface(s);
  return big;
}

void drawText(SDL_Renderer* renderer, const Font& font, std::string_view utf8, Rgb color, int x, int y) {
  int w = 0;
  int h = 0;
  SDL_Texture* t = whiteText(renderer, font, std::string(utf8), w, h);
  if (t == nullptr) return;
  SDL_SetTextureColorMod(t, color.r, color.g, color.b);
  const int scale = scaleOf(renderer);
  SDL_Rect dst{x * scale, y * scale, w, h};
  copyUnscaled(renderer, t, dst);
  SDL_DestroyTexture(t);
}

SDL_Point origin(const Element& element) {
  SDL_Point p{0, 0};
  for (const Element* e = &element; e != nullptr && e->parent() != nullptr; e = e->parent()) {
    p.x += e->left();
    p.y += e->top();
  }
  return p;
}

SDL_Rect visibleRect(const Element& element) {
  SDL_Point o = origin(element);
  SDL_Rect rect{o.x, o.y, element.width(), element.height()};
  for (const Element* e = element.parent(); e != nullptr; e = e->parent()) {
    SDL_Point po = origin(*e);
    SDL_Rect box{po.x, po.y, e->width(), e->height()};
    SDL_Rect cut;
    if (!SDL_IntersectRect(&rect, &box, &cut)) return SDL_Rect{0, 0, 0, 0};
    rect = cut;
  }
  return rect;
}

}  // namespace detail
}  // namespace tresvin::toolkit
