// Build tool: decodes a PNG into raw, non-premultiplied RGBA rows (red,
// green, blue, alpha, 8 bits each, no padding) so that the program can carry
// its window icon without an image decoder at run time.
//
// Usage: icon_rgba INPUT.png OUTPUT.rgba WIDTH HEIGHT
// Exits with status 1 and a message when the image cannot be read or does not
// have the expected size; OUTPUT is then left untouched.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

int fail(const std::string& message) {
  std::fprintf(stderr, "icon_rgba: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return fail("usage: icon_rgba INPUT.png OUTPUT.rgba WIDTH HEIGHT");
  const int want_width = std::atoi(argv[3]);
  const int want_height = std::atoi(argv[4]);

  GError* error = nullptr;
  PixbufPtr loaded(gdk_pixbuf_new_from_file(argv[1], &error));
  if (!loaded) {
    std::string message = std::string(argv[1]) + ": " + (error ? error->message : "unreadable");
    g_clear_error(&error);
    return fail(message);
  }
  // An image without alpha gets an opaque alpha channel, so the output is
  // always four bytes a pixel.
  PixbufPtr pixbuf(gdk_pixbuf_add_alpha(loaded.get(), FALSE, 0, 0, 0));
  if (!pixbuf) return fail("cannot add an alpha channel");

  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  if (width != want_width || height != want_height) {
    return fail(std::string(argv[1]) + " is " + std::to_string(width) + "x" +
                std::to_string(height) + ", expected " + argv[3] + "x" + argv[4]);
  }
  if (gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 ||
      gdk_pixbuf_get_n_channels(pixbuf.get()) != 4) {
    return fail("unexpected pixel layout");
  }

  // Rows may be padded in the pixbuf; the output is not.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  std::vector<char> rgba;
  rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const guint8* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    rgba.insert(rgba.end(), row, row + static_cast<ptrdiff_t>(width) * 4);
  }

  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(rgba.data(), static_cast<std::streamsize>(rgba.size()));
    if (!out) return fail("cannot write " + temp);
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) return fail("cannot rename " + temp);
  return 0;
}
