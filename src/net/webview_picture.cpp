#include "net/webview_picture.hpp"

#include <SDL_image.h>

namespace tresvin::net {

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

}  // namespace tresvin::net
