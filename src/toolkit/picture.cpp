#include "toolkit/picture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "toolkit/detail/internal.hpp"

namespace tresvin::toolkit {

namespace {

SDL_Surface* toArgb(SDL_Surface* loaded) {
  if (loaded == nullptr) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return converted;
}

SDL_Surface* surfaceOf(const Pixels& pixels) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  for (int y = 0; y < pixels.height; ++y) {
    std::memcpy(static_cast<unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                pixels.argb.data() + static_cast<std::ptrdiff_t>(y) * pixels.width,
                static_cast<std::size_t>(pixels.width) * 4);
  }
  return s;
}

}  // namespace

bool Pixels::savePng(const std::string& path) const {
  if (width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  SDL_Surface* s = surfaceOf(*this);
  if (s == nullptr) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

Picture Picture::fromPng(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return {};
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return {};
  SDL_Surface* s = toArgb(IMG_Load_RW(rw, 1));
  if (s == nullptr) return {};
  return Picture(std::make_shared<const Data>(s));
}

Picture Picture::fromFile(const std::string& path) {
  SDL_Surface* s = toArgb(IMG_Load(path.c_str()));
  if (s == nullptr) return {};
  return Picture(std::make_shared<const Data>(s));
}

Picture Picture::fromPixels(const Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.argb.size() < static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height)) {
    return {};
  }
  SDL_Surface* s = surfaceOf(pixels);
  if (s == nullptr) return {};
  return Picture(std::make_shared<const Data>(s));
}

int Picture::width() const { return data_ ? data_->surface->w : 0; }
int Picture::height() const { return data_ ? data_->surface->h : 0; }

Pixels Picture::pixels() const {
  Pixels p;
  if (!data_) return p;
  const SDL_Surface* s = data_->surface;
  p.width = s->w;
  p.height = s->h;
  p.argb.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    std::memcpy(p.argb.data() + static_cast<std::ptrdiff_t>(y) * s->w,
                static_cast<const unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                static_cast<std::size_t>(s->w) * 4);
  }
  return p;
}

}  // namespace tresvin::toolkit
