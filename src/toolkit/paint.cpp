// Drawing a window's element tree into its frame and putting the frame on the screen.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "toolkit/detail/fonts.hpp"
#include "toolkit/detail/internal.hpp"

namespace tresvin::toolkit {

SDL_Texture* Window::Impl::texture(SDL_Renderer* renderer, const Picture& picture) {
  const Picture::Data* data = picture.data();
  if (data == nullptr || renderer == nullptr) return nullptr;
  auto it = textures.find(data);
  if (it != textures.end()) {
    if (it->second.owner.lock().get() == data) return it->second.texture;
    SDL_DestroyTexture(it->second.texture);  // an old picture that lived at the same address
    textures.erase(it);
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, data->surface);
  if (t == nullptr) return nullptr;
  SDL_SetTextureBlendMode(t, data->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  textures[data] = Cached{picture.shared(), t};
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

void fill(SDL_Renderer* r, const SDL_Rect& rect, Rgb c) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  SDL_RenderFillRect(r, &rect);
}

SDL_Texture* whiteText(SDL_Renderer* r, const Font& font, const std::string& text, int& w, int& h) {
  w = h = 0;
  SDL_Surface* s = detail::renderWhite(font, text);
  if (s == nullptr) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  if (t != nullptr) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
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
    if (!label.transparent()) fill(r, box, label.backColor());
    if (!label.cache_) label.cache_ = std::make_unique<Label::Cache>();
    Label::Cache& cache = *label.cache_;
    if (cache.texture == nullptr || cache.caption != label.caption() || !(cache.font == label.font()) ||
        cache.room != box.w) {
      SDL_DestroyTexture(cache.texture);
      cache.texture = whiteText(r, label.font(), label.caption(), cache.width, cache.height);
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
        int w = 0;
        int h = 0;
        if (SDL_Texture* t = whiteText(r, smaller, label.caption(), w, h)) {
          SDL_DestroyTexture(cache.texture);
          cache.texture = t;
          cache.drawnTop = (cache.height - h) / 2;
          cache.width = w;
          cache.height = h;
        }
        cache.drawnWidth = std::min(cache.width, box.w);
        SDL_SetTextureScaleMode(cache.texture, SDL_ScaleModeLinear);
      }
    }
    if (cache.texture != nullptr) {
      int x = box.x;
      if (label.alignment() == Align::Center) x += (box.w - cache.drawnWidth) / 2;
      if (label.alignment() == Align::Right) x += box.w - cache.drawnWidth;
      SDL_Rect dst{x, box.y + cache.drawnTop, cache.drawnWidth, cache.height};
      Rgb c = label.foreColor();
      SDL_SetTextureColorMod(cache.texture, c.r, c.g, c.b);
      SDL_RenderCopy(r, cache.texture, nullptr, &dst);
    }
    SDL_RenderSetClipRect(r, &clip.rect);
  }

  static void textBox(SDL_Renderer* r, TextBox& box, int ax, int ay, const Clip& clip) {
    SDL_Rect rect{ax + box.left(), ay + box.top(), box.width(), box.height()};
    SDL_Rect visible;
    if (!clip.narrow(rect, visible)) return;
    fill(r, rect, box.backColor());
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
    if (cache.texture == nullptr || cache.text != text || !(cache.font == box.font())) {
      SDL_DestroyTexture(cache.texture);
      cache.texture = whiteText(r, box.font(), text, cache.width, cache.height);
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
      SDL_Rect dst{inner.x - cache.scroll, y, cache.width, cache.height};
      Rgb c = box.foreColor();
      SDL_SetTextureColorMod(cache.texture, c.r, c.g, c.b);
      SDL_RenderCopy(r, cache.texture, nullptr, &dst);
    }
    if (box.hasFocus() && App::exists() && App::current().impl().caretOn) {
      Rgb c = box.foreColor();
      SDL_Rect caret{inner.x + caretX - cache.scroll, y, 1, lineH};
      fill(r, caret, c);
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
    bool covered = pic != nullptr && pic->opaque && pic->surface->w >= box.w && pic->surface->h >= box.h;
    if (custom == nullptr && !covered) fill(r, box, c.backColor());  // a custom-drawn area draws all of itself
    if (SDL_Texture* t = wi.texture(r, c.picture())) {
      SDL_Rect dst{ax, ay, c.picture().width(), c.picture().height()};
      SDL_RenderCopy(r, t, nullptr, &dst);
    }
    if (custom != nullptr && custom->onDraw) {
      custom->onDraw(r, box);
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
  fill(r, box, RGB(255, 255, 225));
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
  SDL_Rect all{0, 0, window.width(), window.height()};
  paintContainer(window, window, 0, 0, all);
  paintToolTip(window);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderTarget(r, nullptr);
  wi.dirty = false;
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
  SDL_RenderCopy(r, wi.frame, nullptr, nullptr);
  SDL_RenderPresent(r);
}

Pixels readFrame(const Window& window, int x, int y, int w, int h) {
  Pixels p;
  SDL_Renderer* r = window.sdlRenderer();
  Window::Impl& wi = window.impl();
  if (r == nullptr || wi.frame == nullptr || w <= 0 || h <= 0) return p;
  p.width = w;
  p.height = h;
  p.argb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
  SDL_Rect want{x, y, w, h};
  SDL_Rect all{0, 0, window.width(), window.height()};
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

void drawText(SDL_Renderer* renderer, const Font& font, std::string_view utf8, Rgb color, int x, int y) {
  int w = 0;
  int h = 0;
  SDL_Texture* t = whiteText(renderer, font, std::string(utf8), w, h);
  if (t == nullptr) return;
  SDL_SetTextureColorMod(t, color.r, color.g, color.b);
  SDL_Rect dst{x, y, w, h};
  SDL_RenderCopy(renderer, t, nullptr, &dst);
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
