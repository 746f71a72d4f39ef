/*
 * Tests images at two levels: the Image type itself, made from raw pixels, encoded bytes or files,
 * and the image.* commands that pages send. Test pictures are encoded on the spot with gdk-pixbuf
 * from known pixels, so decoded results can be compared with their source. The commands keep
 * images as resources: making one returns a resource id, which image.rgba and image.size take and
 * resources.close ends. Much of the coverage is of refusals, with their exact texts.
 */
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "command_fixture.h"
#include "framework/image.h"

namespace framework {
namespace {

using nlohmann::json;

// 3 x 2 pixels, every one different, with partial alpha.
const std::vector<uint8_t> kPixels = {
    255, 0,   0,   255, 0,   255, 0,   128, 0,  0,  255, 0,
    10,  20,  30,  40,  50,  60,  70,  80,  90, 100, 110, 255,
};

// Packs RGBA rows without padding, width * 4 bytes each, into the given format. When encoding
// fails, the expectation reports the message and an empty vector comes back.
std::vector<uint8_t> encode(const std::vector<uint8_t>& rgba, int width, int height,
                            const char* format) {
  GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4);
  // The pixbuf holds its own reference to the bytes, so this one can be dropped before saving.
  g_bytes_unref(bytes);
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, &error, nullptr);
  g_object_unref(pixbuf);
  EXPECT_TRUE(saved) << (error ? error->message : "");
  if (error) g_error_free(error);
  std::vector<uint8_t> out(buffer, buffer + size);
  g_free(buffer);
  return out;
}

// Computes the checksum that PNG puts after each chunk, one bit at a time with no table, which is
// fast enough for a few bytes.
uint32_t crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the polynomial
    // is mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put_be32(uint8_t* at, uint32_t value) {
  // PNG stores numbers with the highest byte first: 100000 is 0x000186A0 and is written as 00 01
  // 86 A0.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A real PNG whose header claims another size (with a valid checksum), as a
// small file that would decode into a huge image.
std::vector<uint8_t> png_claiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = encode(kPixels, 3, 2, "png");
  // Signature (8), IHDR length (4), "IHDR" (4), then width and height.
  put_be32(&png[16], width);
  put_be32(&png[20], height);
  // The checksum covers the chunk's type and its 13 data bytes, 17 in all from offset 12, and
  // stands right behind them at 29. It must be computed after both sizes are written; with a stale
  // one a decoder could refuse the file for its checksum and never get to the size.
  put_be32(&png[29], crc32(&png[12], 17));
  return png;
}

TEST(Image, RawPixelsRoundTripAndBadSizesAreRefused) {
  auto image = Image::from_rgba(kPixels, 3, 2);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->rgba(), kPixels);
  EXPECT_EQ(image->width(), 3u);
  EXPECT_EQ(image->height(), 2u);

  struct Row {
    size_t bytes;
    // Sizes are 64 bits wide so that the rows can hold values whose product overflows: 2^33 times
    // 2^33 is 2^66, which wraps to 0 and would slip under a limit tested on the plain product.
    uint64_t width, height;
    const char* error;
  };
  // The rows also fix the order of checks. Zero sides are refused even where 0 bytes would match 0
  // pixels, and the pixel limit is reported before the byte count, since 4 bytes fit none of the
  // large sizes. 4097 x 4096 is 16781312, just 4096 pixels over the limit.
  const Row rows[] = {
      {23, 3, 2, "rgba holds 23 bytes, but 3 x 2 pixels need 24"},
      {28, 3, 2, "rgba holds 28 bytes, but 3 x 2 pixels need 24"},
      {0, 0, 2, "the image is 0 x 2 pixels: width and height must be at least 1"},
      {0, 5, 0, "the image is 5 x 0 pixels: width and height must be at least 1"},
      {4, 4097, 4096, "the image is 4097 x 4096 pixels, more than the 16777216 an image may have"},
      {4, 1ull << 33, 1ull << 33,
       "the image is 8589934592 x 8589934592 pixels, more than the 16777216 an image may have"},
      {4, 1, 16777217, "the image is 1 x 16777217 pixels, more than the 16777216 an image may have"},
  };
  for (const Row& row : rows) {
    auto made = Image::from_rgba(std::vector<uint8_t>(row.bytes), row.width, row.height);
    ASSERT_FALSE(made) << row.error;
    EXPECT_EQ(made.error(), row.error);
  }
  // Exactly 16777216 pixels are accepted, so the limit is inclusive, and one side may be as long
  // as the whole limit.
  EXPECT_TRUE(Image::from_rgba(std::vector<uint8_t>(4 * 16777216), 16777216, 1));
}

TEST(Image, DecodesPngJpegAndIco) {
  auto png = Image::decode(encode(kPixels, 3, 2, "png"));
  ASSERT_TRUE(png) << png.error();
  EXPECT_EQ(png->width(), 3u);
  EXPECT_EQ(png->height(), 2u);
  // PNG loses nothing, so the bytes must match exactly, including the blue of the third pixel,
  // whose alpha is 0.
  EXPECT_EQ(png->rgba(), kPixels);

  std::vector<uint8_t> opaque(16 * 16 * 4, 200);
  auto jpeg = Image::decode(encode(opaque, 16, 16, "jpeg"));
  ASSERT_TRUE(jpeg) << jpeg.error();
  EXPECT_EQ(jpeg->width(), 16u);
  // The source had alpha 200 throughout, so 255 shows that the value was filled in and not carried
  // over.
  EXPECT_EQ(jpeg->rgba()[3], 255);  // alpha added to a format without it
  auto ico = Image::decode(encode(opaque, 16, 16, "ico"));
  ASSERT_TRUE(ico) << ico.error();
  EXPECT_EQ(ico->height(), 16u);
}

TEST(Image, UndecodableAndOversizedBytesAreRefused) {
  EXPECT_EQ(Image::decode({}).error(), "the image bytes are empty");
  auto junk = Image::decode(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'});
  ASSERT_FALSE(junk);
  // rfind with position 0 tests for a prefix; what follows it is the decoder's own message and is
  // left open.
  EXPECT_EQ(junk.error().rfind("the bytes are not an image that can be decoded: ", 0), 0u)
      << junk.error();
  std::vector<uint8_t> cut = encode(kPixels, 3, 2, "png");
  // Half of the file still starts with a valid signature, so this reaches the decoder as a PNG
  // that ends too early.
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(Image::decode(cut));
  // The message repeats the claimed size, so the refusal rests on the header and not on the
  // handful of pixels the file really holds.
  EXPECT_EQ(Image::decode(png_claiming(100000, 100000)).error(),
            "the image is 100000 x 100000 pixels, more than the 16777216 an image may have");
  // These bytes are all zero and no image either; getting the size error shows that the length is
  // checked before decoding is tried.
  EXPECT_EQ(Image::decode(std::vector<uint8_t>(kMaxEncodedImageBytes + 1)).error(),
            "the encoded image is 33554433 bytes, more than the 33554432 that are decoded");
}

// Gives each test its own temporary directory and removes it with everything inside afterwards.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/image-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(templ));
    m_dir = templ;
  }
  void TearDown() override { std::system(("rm -rf " + m_dir).c_str()); }
  std::string m_dir;
};

TEST_F(ImageFiles, ReadsRegularFilesOnlyAndNeverWaitsOnAFifo) {
  std::string png = m_dir + "/a.png";
  std::vector<uint8_t> bytes = encode(kPixels, 3, 2, "png");
  FILE* out = fopen(png.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), out);
  fclose(out);
  auto image = Image::from_file(png);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->rgba(), kPixels);

  std::string fifo = m_dir + "/fifo";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
  // plain blocking open would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Image::from_file(fifo).error(), fifo + " is not a regular file");
  // A directory can be opened for reading on Linux, so opening successfully is not enough to count
  // as a file.
  EXPECT_EQ(Image::from_file(m_dir).error(), m_dir + " is not a regular file");
  EXPECT_EQ(Image::from_file(m_dir + "/none").error(),
            "cannot open " + m_dir + "/none: No such file or directory");
}

class ImageCommands : public CommandFixture {};

TEST_F(ImageCommands, NewThenRgbaAndSizeGiveTheSameBack) {
  json rid = ok("image.new", {{"rgba", kPixels}, {"width", 3}, {"height", 2}});
  ASSERT_TRUE(rid.is_number_unsigned());
  EXPECT_EQ(ok("image.rgba", {{"rid", rid}}), json(kPixels));
  EXPECT_EQ(ok("image.size", {{"rid", rid}}), json({{"width", 3}, {"height", 2}}));
  // A typed array as JSON.stringify writes it: an object keyed by index.
  json typed = json::object();
  // The JSON object sorts its keys as text, so "10" comes before "2". With 24 bytes the pixels
  // come out right only if they are placed by index and not in the order the keys are met.
  for (size_t i = 0; i < kPixels.size(); ++i) typed[std::to_string(i)] = kPixels[i];
  json second = ok("image.new", {{"rgba", typed}, {"width", 3}, {"height", 2}});
  EXPECT_EQ(ok("image.rgba", {{"rid", second}}), json(kPixels));
  EXPECT_EQ(ok("resources.close", {{"rid", rid}}), nullptr);
  // After closing, the id no longer leads to the image, and using it gives an ordinary error
  // reply.
  EXPECT_EQ(send("image.size", {{"rid", rid}}),
            error("resource id " + rid.dump() + " is not open"));
}

TEST_F(ImageCommands, FromBytesTakesAByteBodyOrABytesArgument) {
  std::vector<uint8_t> png = encode(kPixels, 3, 2, "png");
  json reply = send_bytes("image.from_bytes", png);
  // ok() sends JSON arguments only, so the reply to a byte body is checked by hand here.
  ASSERT_EQ(reply.value("ok", false), true) << reply.dump();
  EXPECT_EQ(ok("image.size", {{"rid", reply["value"]}}), json({{"width", 3}, {"height", 2}}));
  EXPECT_EQ(ok("image.rgba", {{"rid", reply["value"]}}), json(kPixels));
  // The same bytes as a JSON array under "bytes" give the same image, for callers that cannot send
  // a byte body.
  json rid = ok("image.from_bytes", {{"bytes", png}});
  EXPECT_EQ(ok("image.rgba", {{"rid", rid}}), json(kPixels));
}

TEST_F(ImageCommands, BadInputsAnswerClearErrorsAndMakeNoResource) {
  const std::string png_prefix = "error: the bytes are not an image that can be decoded: ";
  struct Row {
    const char* command;
    json args;
    std::string error;
  };
  // Sent as a remote page, so image.from_path is refused whatever the path. Element numbers in the
  // errors count from 0: in {1, 2, 256, 4} the wrong one is element 2. Keys of a typed array must
  // run without a gap, so "2" after "0" is refused. Resource id 4294967296 is 2^32 and is reported
  // whole, where cutting it to 32 bits would give 0.
  const Row rows[] = {
      {"image.new", json::object(),
       "invalid args `rgba` for command `image.new`: command image.new missing required key rgba"},
      {"image.new", {{"rgba", "AAAA"}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `image.new`: type must be an array of bytes (0 to 255) or a "
       "typed array, but is string"},
      {"image.new", {{"rgba", {1, 2, 256, 4}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `image.new`: type must be an array of bytes (0 to 255) or a "
       "typed array, but element 2 is 256"},
      {"image.new", {{"rgba", {1, 2, -1, 4}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `image.new`: type must be an array of bytes (0 to 255) or a "
       "typed array, but element 2 is -1"},
      {"image.new", {{"rgba", {{"0", 1}, {"2", 3}}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `image.new`: type must be an array of bytes (0 to 255) or a "
       "typed array, but has the key \"2\""},
      {"image.new", {{"rgba", {1, 2, 3, 4}}, {"height", 1}},
       "invalid args `width` for command `image.new`: command image.new missing required key width"},
      {"image.new", {{"rgba", {1, 2, 3, 4}}, {"width", -1}, {"height", 1}},
       "invalid args `width` for command `image.new`: type must be an unsigned integer, but is a "
       "negative number"},
      {"image.new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}},
       "rgba holds 3 bytes, but 1 x 1 pixels need 4"},
      {"image.new", {{"rgba", json::array()}, {"width", 0}, {"height", 0}},
       "the image is 0 x 0 pixels: width and height must be at least 1"},
      {"image.new", {{"rgba", {1, 2, 3, 4}}, {"width", 65536}, {"height", 65536}},
       "the image is 65536 x 65536 pixels, more than the 16777216 an image may have"},
      {"image.from_bytes", json::object(),
       "invalid args `bytes` for command `image.from_bytes`: command image.from_bytes missing "
       "required key bytes"},
      {"image.from_bytes", {{"bytes", json::array()}}, "the image bytes are empty"},
      {"image.from_path", {{"path", "/etc/passwd"}},
       "image.from_path is answered only for the application's own local pages"},
      {"image.rgba", json::object(),
       "invalid args `rid` for command `image.rgba`: command image.rgba missing required key rid"},
      {"image.rgba", {{"rid", 4294967296ull}}, "resource id 4294967296 is not open"},
      {"image.size", {{"rid", 77}}, "resource id 77 is not open"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(send(row.command, row.args), error(row.error)) << row.command << " " << row.args;
  json junk = send_bytes("image.from_bytes", {1, 2, 3});
  // substr(7) removes the leading "error: " from the prefix, because the reply's error text starts
  // directly with the message.
  EXPECT_EQ(junk.value("error", "").rfind(png_prefix.substr(7), 0), 0u) << junk;
  // None of them made a resource: the next one made is the first.
  EXPECT_EQ(ok("image.new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}), 1);
}

TEST_F(ImageCommands, FromPathReadsOnlyForLocalPages) {
  char templ[] = "/tmp/image-path-XXXXXX";
  ASSERT_TRUE(mkdtemp(templ));
  std::string dir = templ;
  std::string png = dir + "/a.png";
  std::vector<uint8_t> bytes = encode(kPixels, 3, 2, "png");
  FILE* out = fopen(png.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), out);
  fclose(out);
  // The file exists and is a valid PNG, so the refusal can only come from the page being remote,
  // as the local call below shows by reading the same path.
  EXPECT_EQ(send("image.from_path", {{"path", png}}),
            error("image.from_path is answered only for the application's own local pages"));
  json rid = ok("image.from_path", {{"path", png}}, Caller::Local);
  EXPECT_EQ(ok("image.rgba", {{"rid", rid}}), json(kPixels));
  // A relative path would depend on the working directory of the process, so it is refused even
  // for a local page.
  EXPECT_EQ(send("image.from_path", {{"path", "a.png"}}, Caller::Local),
            error("the image path must be absolute, but is \"a.png\""));
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
}  // namespace framework
