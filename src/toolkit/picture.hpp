// Colours, pixel blocks and pictures: what every element of a window shows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tresvin::toolkit {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The colour notation of the layout tables: RGB(255, 128, 0).
constexpr Rgb RGB(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// A block of pixels, row by row, each 0xAARRGGBB. Window snapshots and picture contents come as this.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;

  std::uint32_t raw(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
  Rgb at(int x, int y) const {
    std::uint32_t p = raw(x, y);
    return RGB(static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff));
  }
  // Writes a PNG file; false when it cannot be written.
  bool savePng(const std::string& path) const;
};

// A picture: loaded once, shared by every element that shows it, never changed. Copies of a Picture are the
// same picture: == compares identity, not pixels ("does this box show its hover picture?"). A default
// Picture is no picture. Loading needs no window and no App.
class Picture {
 public:
  Picture() = default;

  // From PNG (or any format SDL_image reads) bytes in memory, e.g. an embedded asset. Empty on bad data.
  static Picture fromPng(std::span<const unsigned char> bytes);
  // From PNG bytes that live as long as the program (an embedded asset), decoded when it is first drawn or
  // read, on the thread that draws: a picture nobody shows takes no memory for its pixels. Its size comes from
  // the PNG header; bytes that are no PNG are decoded at once (and make an empty picture, as above).
  static Picture fromPngWhenUsed(std::span<const unsigned char> bytes);
  // The same decoded at once, on the calling thread (a worker can make a window's pictures ready).
  // Both kinds let go of their decoded pixels once a window has its own copy of them for drawing, and decode
  // them again from the bytes when they are needed once more (another window, pixels()).
  static Picture fromPngKept(std::span<const unsigned char> bytes);
  // From a file. Empty when it cannot be read.
  static Picture fromFile(const std::string& path);
  // From pixels (0xAARRGGBB). Empty for an empty block.
  static Picture fromPixels(const Pixels& pixels);

  int width() const;
  int height() const;
  bool empty() const { return data_ == nullptr; }
  explicit operator bool() const { return data_ != nullptr; }
  Pixels pixels() const;
  // Whether its decoded pixels are in memory now.
  bool holdsPixels() const;

  friend bool operator==(const Picture& a, const Picture& b) { return a.data_ == b.data_; }

  struct Data;  // the toolkit's own: the decoded surface
  const Data* data() const { return data_.get(); }
  const std::shared_ptr<const Data>& shared() const { return data_; }

 private:
  explicit Picture(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  std::shared_ptr<const Data> data_;
};

}  // namespace tresvin::toolkit
