#include "framework/image.h"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/gobject_ptr.h"

namespace framework {

namespace {

std::string size_text(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

base::Result<void> check_size(uint64_t width, uint64_t height) {
  if (width == 0 || height == 0)
    return base::err("the image is " + size_text(width, height) +
                     " pixels: width and height must be at least 1");
  // Each side alone first, so the product cannot overflow.
  if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels)
    return base::err("the image is " + size_text(width, height) + " pixels, more than the " +
                     std::to_string(kMaxImagePixels) + " an image may have");
  return {};
}

struct SizeCheck {
  std::string refusal;
};

// Refuses an oversized image as soon as its header is read: a zero size
// tells the decoder to stop before it allocates the pixels.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  auto fits = check_size(width < 0 ? 0 : static_cast<uint64_t>(width),
                         height < 0 ? 0 : static_cast<uint64_t>(height));
  if (fits) return;
  check->refusal = fits.error();
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

std::string gerror_text(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

}  // namespace

base::Result<Image> Image::from_rgba(std::vector<uint8_t> rgba, uint64_t width, uint64_t height) {
  if (auto fits = check_size(width, height); !fits) return base::err(fits.error());
  const uint64_t needed = width * height * 4;
  if (rgba.size() != needed)
    return base::err("rgba holds " + std::to_string(rgba.size()) + " bytes, but " +
                     size_text(width, height) + " pixels need " + std::to_string(needed));
  return Image(std::move(rgba), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

base::Result<Image> Image::decode(std::span<const uint8_t> encoded) {
  if (encoded.empty()) return base::err("the image bytes are empty");
  if (encoded.size() > kMaxEncodedImageBytes)
    return base::err("the encoded image is " + std::to_string(encoded.size()) +
                     " bytes, more than the " + std::to_string(kMaxEncodedImageBytes) +
                     " that are decoded");
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new(), Adopt::Take);
  SizeCheck check;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &check);
  GError* error = nullptr;
  constexpr size_t kChunk = 64 * 1024;
  bool written = true;
  for (size_t at = 0; at < encoded.size() && written && check.refusal.empty(); at += kChunk) {
    size_t length = std::min(kChunk, encoded.size() - at);
    written = gdk_pixbuf_loader_write(loader.get(), encoded.data() + at, length, &error);
  }
  GError* close_error = nullptr;
  bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &close_error : nullptr);
  if (!check.refusal.empty()) {
    if (error) g_error_free(error);
    if (close_error) g_error_free(close_error);
    return base::err(check.refusal);
  }
  if (!written || !closed)
    return base::err("the bytes are not an image that can be decoded: " +
                     gerror_text(written ? close_error : error, "unknown format"));
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!decoded) return base::err("the bytes are not an image that can be decoded: no pixels");
  const int width = gdk_pixbuf_get_width(decoded);
  const int height = gdk_pixbuf_get_height(decoded);
  if (auto fits = check_size(width, height); !fits) return base::err(fits.error());
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0), Adopt::Take);
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 ||
      gdk_pixbuf_get_n_channels(pixbuf.get()) != 4)
    return base::err("the bytes are not an image that can be decoded: unsupported pixel format");
  const size_t row = static_cast<size_t>(width) * 4;
  const size_t stride = static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf.get()));
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  std::vector<uint8_t> rgba(row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + row * static_cast<size_t>(y), pixels + stride * static_cast<size_t>(y), row);
  return Image(std::move(rgba), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

base::Result<Image> Image::from_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return base::err("cannot open " + path + ": " + std::strerror(errno));
  struct stat info {};
  std::string refusal;
  if (::fstat(fd, &info) != 0)
    refusal = "cannot read " + path + ": " + std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    refusal = path + " is not a regular file";
  else if (static_cast<uint64_t>(info.st_size) > kMaxEncodedImageBytes)
    refusal = path + " is " + std::to_string(info.st_size) + " bytes, more than the " +
              std::to_string(kMaxEncodedImageBytes) + " that are decoded";
  std::vector<uint8_t> bytes;
  if (refusal.empty()) {
    // One byte more than allowed, to see a file that grew meanwhile.
    bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        refusal = "cannot read " + path + ": " + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  if (!refusal.empty()) return base::err(refusal);
  return decode(bytes);
}

GdkPixbuf* Image::to_pixbuf() const {
  GBytes* bytes = g_bytes_new(m_rgba.data(), m_rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                static_cast<int>(m_width),
                                                static_cast<int>(m_height),
                                                static_cast<int>(m_width) * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace framework
