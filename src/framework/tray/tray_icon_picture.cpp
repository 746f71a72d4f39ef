/*
 * Checks raw RGBA bytes, shrinks the picture if it is too large, and produces both the ARGB pixels
 * and the PNG from that same pixbuf, so the two forms have the same size.
 */
#include "framework/tray/tray_icon_picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <string>

#include "framework/gobject_ptr.h"

namespace framework {

namespace {

// Keeps every side and row length within what the pixbuf's int holds.
constexpr uint32_t kMaxSourceSide = 1u << 15;

// Needs a pixbuf with four channels, which holds here because the source is made with alpha and
// scaling keeps it. Rows are found by the stride, since a scaled pixbuf may pad them. The RGBA
// bytes 10 20 30 255 become 255 10 20 30.
TrayPixmap argb_of(GdkPixbuf* pixbuf) {
  TrayPixmap pixmap;
  pixmap.width = gdk_pixbuf_get_width(pixbuf);
  pixmap.height = gdk_pixbuf_get_height(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  pixmap.argb.reserve(static_cast<size_t>(pixmap.width) * pixmap.height * 4);
  for (int y = 0; y < pixmap.height; ++y) {
    const guint8* row = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < pixmap.width; ++x) {
      const guint8* p = row + x * 4;
      pixmap.argb.insert(pixmap.argb.end(), {p[3], p[0], p[1], p[2]});
    }
  }
  return pixmap;
}

}  // namespace

base::Result<TrayIconImage> tray_icon_image(uint32_t width, uint32_t height,
                                            std::span<const uint8_t> rgba) {
  if (width == 0 || height == 0) return base::err("a tray icon needs at least one pixel");
  if (width > kMaxSourceSide || height > kMaxSourceSide) return base::err("the tray icon is too large");
  // The division cannot overflow, even where size_t has 32 bits; the product then catches leftover
  // bytes that the division rounds away. For 2 x 3 pixels, 24 bytes pass, while 25 also give 25 /
  // 4 / 2 = 3 but differ from 24.
  if (rgba.size() / 4 / width != height || rgba.size() != static_cast<size_t>(width) * height * 4)
    return base::err("the tray icon's pixels do not match its size");
  // The pixbuf only borrows the bytes, which outlive it here.
  GObjectPtr<GdkPixbuf> source(
      gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(width),
                               static_cast<int>(height), static_cast<int>(width * 4), nullptr, nullptr),
      Adopt::Take);
  GObjectPtr<GdkPixbuf> picture = source;
  uint32_t longest = std::max(width, height);
  if (longest > kMaxTrayIconSide) {
    // The longer side becomes exactly 256 and the other follows in proportion: 1024 x 512 gives
    // 256 x 128. For 1000 x 3 the height would round down to 0, so it is raised to 1.
    int scaled_width = std::max<int>(1, static_cast<int>(uint64_t{width} * kMaxTrayIconSide / longest));
    int scaled_height = std::max<int>(1, static_cast<int>(uint64_t{height} * kMaxTrayIconSide / longest));
    picture = GObjectPtr<GdkPixbuf>(
        gdk_pixbuf_scale_simple(source.get(), scaled_width, scaled_height, GDK_INTERP_BILINEAR),
        Adopt::Take);
  }
  TrayIconImage image;
  image.pixmap = argb_of(picture.get());
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(picture.get(), &buffer, &size, "png", &error, nullptr)) {
    std::string text = error->message;
    g_error_free(error);
    return base::err("cannot encode the tray icon: " + text);
  }
  image.png.assign(buffer, buffer + size);
  g_free(buffer);
  return image;
}

}  // namespace framework
