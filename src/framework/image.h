#pragma once

// An image resource: non-premultiplied RGBA pixels, 8 bits per channel, rows
// top to bottom without padding. Immutable once made, so it may be shared
// between threads and by menus and tray icons that show it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "framework/resources.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace framework {

// The most pixels one image may have (4096 x 4096, 64 MiB of RGBA).
inline constexpr uint64_t kMaxImagePixels = uint64_t{4096} * 4096;
// The largest encoded image (bytes or file) that is decoded.
inline constexpr uint64_t kMaxEncodedImageBytes = uint64_t{32} << 20;

class Image {
 public:
  static constexpr ResourceKind kResourceKind = ResourceKind::Image;

  // Fails unless both sides are at least 1, width x height is at most
  // kMaxImagePixels and `rgba` holds exactly width x height x 4 bytes.
  static base::Result<Image> from_rgba(std::vector<uint8_t> rgba, uint64_t width, uint64_t height);
  // Decodes PNG, JPEG, ICO and the other formats gdk-pixbuf knows. An image
  // whose header announces more than kMaxImagePixels is refused before its
  // pixels are decoded.
  static base::Result<Image> decode(std::span<const uint8_t> encoded);
  // Reads and decodes a regular file of at most kMaxEncodedImageBytes. It is
  // opened without blocking and refused unless it is a regular file, so a
  // FIFO or a device never stalls the caller.
  static base::Result<Image> from_file(const std::string& path);

  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  const std::vector<uint8_t>& rgba() const { return m_rgba; }

  // A new pixbuf of the pixels (the caller owns the reference).
  GdkPixbuf* to_pixbuf() const;

 private:
  Image(std::vector<uint8_t> rgba, uint32_t width, uint32_t height)
      : m_rgba(std::move(rgba)), m_width(width), m_height(height) {}

  std::vector<uint8_t> m_rgba;
  uint32_t m_width;
  uint32_t m_height;
};

}  // namespace framework
