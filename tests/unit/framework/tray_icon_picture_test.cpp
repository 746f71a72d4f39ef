/*
 * Checks the conversion of raw RGBA bytes into the two forms of a tray icon, an ARGB pixmap and a
 * PNG. The first test compares exact bytes, decoding the PNG again to prove that nothing was lost.
 * The others cover the scaling of large pictures and the refusal of sizes that make no sense.
 */
#include "framework/tray/tray_icon_picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(TrayIconPicture, PixmapIsArgbInNetworkOrderAndThePngDecodesToTheSamePixels) {
  // Two pixels: opaque red, half-transparent blue.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  auto image = tray_icon_image(2, 1, rgba);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->pixmap.width, 2);
  EXPECT_EQ(image->pixmap.height, 1);
  // Alpha moves to the front of each pixel: 0, 0, 255, 128 becomes 128, 0, 0, 255. The blue stays
  // 255, so colours are not multiplied by alpha.
  EXPECT_EQ(image->pixmap.argb, (std::vector<uint8_t>{255, 255, 0, 0, 128, 0, 0, 255}));

  // With a null destroy function the stream only borrows the bytes, so image has to outlive it.
  GInputStream* stream = g_memory_input_stream_new_from_data(image->png.data(),
                                                             static_cast<gssize>(image->png.size()), nullptr);
  GdkPixbuf* decoded = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
  g_object_unref(stream);
  ASSERT_NE(decoded, nullptr);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(decoded));
  const guint8* pixels = gdk_pixbuf_read_pixels(decoded);
  // Two pixels of four bytes make 8. A single row means that row padding cannot matter.
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), rgba);
  g_object_unref(decoded);
}

TEST(TrayIconPicture, LargePicturesAreScaledDownKeepingTheirShape) {
  std::vector<uint8_t> rgba(1024 * 512 * 4, 200);
  auto image = tray_icon_image(1024, 512, rgba);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->pixmap.width, 256);
  EXPECT_EQ(image->pixmap.height, 128);
  EXPECT_EQ(image->pixmap.argb.size(), 256u * 128 * 4);
}

TEST(TrayIconPicture, BadSizesAreRefused) {
  struct Row {
    uint32_t width, height;
    size_t bytes;
    const char* error;
  };
  // A 2x2 picture needs 16 bytes, so 15 and 17 miss by one on either side. The last row has the
  // right count, 65536 * 4 = 1 << 18, and so fails for its size alone.
  const Row rows[] = {
      {0, 1, 0, "a tray icon needs at least one pixel"},
      {1, 0, 0, "a tray icon needs at least one pixel"},
      {2, 2, 15, "the tray icon's pixels do not match its size"},
      {2, 2, 17, "the tray icon's pixels do not match its size"},
      {1u << 16, 1, 1u << 18, "the tray icon is too large"},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> rgba(row.bytes, 1);
    auto image = tray_icon_image(row.width, row.height, rgba);
    ASSERT_FALSE(image) << row.width << "x" << row.height;
    EXPECT_EQ(image.error(), row.error);
  }
}

}  // namespace
}  // namespace framework
