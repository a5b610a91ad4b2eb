#include "toolkit/picture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <new>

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

bool allOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

SDL_Surface* decodePng(std::span<const unsigned char> bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return nullptr;
  return toArgb(IMG_Load_RW(rw, 1));
}

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

}  // namespace

Picture::Data::Data(SDL_Surface* s) : w(s->w), h(s->h), surface_(s), opaque_(allOpaque(s)), opacityKnown_(true) {}

Picture::Data::Data(std::span<const unsigned char> png, int width, int height) : w(width), h(height), png_(png) {}

SDL_Surface* Picture::Data::surface() const {
  if (surface_ == nullptr) {
    SDL_Surface* s = decodePng(png_);
    if (s != nullptr && (s->w != w || s->h != h)) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
    // Bytes that passed for a PNG of this size and then failed: the picture shows nothing.
    if (s == nullptr) s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) throw std::bad_alloc();
    surface_ = s;
    opaque_ = allOpaque(s);
    opacityKnown_ = true;
  }
  return surface_;
}

bool Picture::Data::opaque() const {
  if (!opacityKnown_) surface();
  return opaque_;
}

void Picture::Data::releasePixels() const {
  if (png_.empty() || surface_ == nullptr) return;
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
}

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
  SDL_Surface* s = decodePng(bytes);
  if (s == nullptr) return {};
  return Picture(std::make_shared<const Data>(s));
}

Picture Picture::fromPngWhenUsed(std::span<const unsigned char> bytes) {
  // The signature, then the IHDR chunk with the width and height.
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr int kLargest = 1 << 14;
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    return fromPng(bytes);
  }
  const std::uint32_t w = bigEndian32(bytes.data() + 16), h = bigEndian32(bytes.data() + 20);
  if (w == 0 || h == 0 || w > kLargest || h > kLargest) return fromPng(bytes);
  return Picture(std::make_shared<const Data>(bytes, static_cast<int>(w), static_cast<int>(h)));
}

Picture Picture::fromPngKept(std::span<const unsigned char> bytes) {
  Picture p = fromPngWhenUsed(bytes);
  if (p.data_ != nullptr) p.data_->surface();
  return p;
}

bool Picture::holdsPixels() const { return data_ != nullptr && data_->holdsPixels(); }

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

int Picture::width() const { return data_ ? data_->w : 0; }
int Picture::height() const { return data_ ? data_->h : 0; }

Pixels Picture::pixels() const {
  Pixels p;
  if (!data_) return p;
  const SDL_Surface* s = data_->surface();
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
