/*
 * Builds one AppContext through manifest::build_app_context() when the suite starts and compares
 * its parts with literals and with files read from the source tree. The fixture's tests share that
 * object through a static pointer and only read it, so their order does not matter. The
 * packaging-icon and page tests use the file, brotli and byte-order helpers defined here. The last
 * test builds its context through build_context_thread() instead and needs no fixture.
 */
#include "manifest/app_context.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/page_api.h"

namespace {

std::string read_source_file(const std::string& relative) {
  std::ifstream in(std::string(TOVRI_SOURCE_DIR) + "/" + relative, std::ios::binary);
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not compile
  // in a function that returns a string. After a failed open the caller goes on with an empty
  // string.
  EXPECT_TRUE(in) << relative;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string decompress(std::span<const uint8_t> compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::string out;
  size_t available_in = compressed.size();
  const uint8_t* next_in = compressed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each round reuses the 256-byte buffer, while next_in and available_in carry the input position
  // onwards: a 600-byte page arrives as 256, 256 and 88 bytes. A truncated stream ends the loop
  // with NEEDS_MORE_INPUT, so it fails the result check below instead of looping forever.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t buffer[256];
    size_t available_out = sizeof buffer;
    uint8_t* next_out = buffer;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<char*>(buffer), sizeof buffer - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  EXPECT_EQ(result, BROTLI_DECODER_RESULT_SUCCESS);
  EXPECT_EQ(available_in, 0u) << "bytes after the end of the brotli stream";
  return out;
}

class AppContextTest : public testing::Test {
 protected:
  // The context is built once for all tests of the fixture. The fixture owns it through the raw
  // pointer until TearDownTestSuite deletes it.
  static void SetUpTestSuite() {
    s_context = new framework::AppContext(manifest::build_app_context());
  }
  static void TearDownTestSuite() { delete s_context; }
  static framework::AppContext* s_context;
};
framework::AppContext* AppContextTest::s_context = nullptr;

TEST_F(AppContextTest, ConfigurationIsTheBuiltInOne) {
  const framework::Config& config = s_context->config;
  EXPECT_EQ(config.product_name, "Tovri-merovane");
  EXPECT_EQ(config.version, "1.0.0");
  EXPECT_EQ(config.identifier, "io.tovri.desktop.merovane");
  EXPECT_TRUE(config.windows.empty()) << "the setup step creates the main window itself";
  EXPECT_TRUE(config.global_page_api);
  EXPECT_FALSE(config.gtk_application_id) << "a second start would be handed to the first";
  EXPECT_FALSE(config.content_security_policy.has_value());
  EXPECT_EQ(config.web_content_folder, "../dist-stub");
  EXPECT_EQ(config.bundle_icons,
            (std::vector<std::string>{"32x32.png", "128x128.png", "128x128@2x.png", "icon.png",
                                      "icon.ico"}));
}

TEST_F(AppContextTest, PackageInformationCarriesTheParsedVersion) {
  const framework::PackageInfo& package = s_context->package;
  // Compared with the configuration rather than a second literal, so the two copies of the name
  // have to agree.
  EXPECT_EQ(package.name, s_context->config.product_name);
  EXPECT_EQ(package.version.major, 1u);
  EXPECT_EQ(package.version.minor, 0u);
  EXPECT_EQ(package.version.patch, 0u);
  EXPECT_EQ(package.version.pre_release, "");
  EXPECT_EQ(package.version.build, "");
  EXPECT_EQ(package.authors, "Tovri");
  // An em dash (U+2014, three bytes in UTF-8) with one space either side.
  EXPECT_EQ(package.description, "Tovri desktop standalone \xE2\x80\x94 merovane");
  EXPECT_EQ(package.code_name, "tovri_merovane");
}

uint32_t big_endian_at(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // The first byte ends up highest: 00 00 02 00 gives 2 * 256 = 512. The cast keeps bytes from
  // 0x80 up from being sign-extended, and at() throws if fewer than four bytes are left.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return value;
}

uint32_t little_endian_at(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Walks from the last byte down, so the first byte ends up lowest: 16 00 00 00 (hex) gives 22.
  for (size_t i = 4; i > 0; --i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i - 1));
  return value;
}

// The packaging icons are committed files of the sizes their names promise;
// the ICO holds PNG images of its own.
TEST_F(AppContextTest, PackagingIconsHaveTheirSizes) {
  // The number is the side in real pixels; the @2x name stands for twice the stated size, 2 * 128
  // = 256.
  const std::pair<const char*, uint32_t> pngs[] = {
      {"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}, {"icon.png", 512}};
  for (const auto& [name, side] : pngs) {
    const std::string bytes = read_source_file(std::string("src/manifest/icons/") + name);
    // An 8-byte signature, a 4-byte chunk length and a 4-byte chunk type come before the width at
    // 16 and the height at 20, so both reads end at byte 24.
    ASSERT_GT(bytes.size(), 24u) << name;
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
    EXPECT_EQ(big_endian_at(bytes, 16), side) << name;
    EXPECT_EQ(big_endian_at(bytes, 20), side) << name;
  }
  const std::string ico = read_source_file("src/manifest/icons/icon.ico");
  // The 6-byte header and one 16-byte directory entry make 22 bytes, and image data has to follow
  // them.
  ASSERT_GT(ico.size(), 22u);
  // The explicit length is needed because the literal begins with a NUL and would otherwise give
  // an empty string.
  EXPECT_EQ(ico.substr(0, 4), std::string("\0\0\1\0", 4)) << "not an ICO header";
  // Low byte of the little-endian 16-bit image count, which is enough for fewer than 256 images.
  const size_t count = static_cast<uint8_t>(ico[4]);
  ASSERT_GE(count, 1u);
  for (size_t i = 0; i < count; ++i) {
    // Entry 1 starts at 6 + 16 = 22, so its size is read at 30 and its offset at 34.
    const size_t entry = 6 + 16 * i;
    const uint32_t size = little_endian_at(ico, entry + 8);
    const uint32_t offset = little_endian_at(ico, entry + 12);
    // Widening offset first keeps the sum from wrapping at 32 bits. The assertion also has to come
    // before substr, which throws when the offset lies past the end.
    ASSERT_LE(size_t{offset} + size, ico.size()) << "entry " << i << " runs past the file";
    EXPECT_EQ(ico.substr(offset, 4), "\x89PNG") << "entry " << i;
  }
  // Every name the configuration lists is one of these files.
  for (const std::string& name : s_context->config.bundle_icons) {
    EXPECT_FALSE(read_source_file("src/manifest/icons/" + name).empty()) << name;
  }
}

TEST_F(AppContextTest, WindowIconIsTheDecodedFirstPackagingIcon) {
  const framework::Icon& icon = s_context->default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // The drawing is a rounded square: transparent corners, an opaque middle.
  auto alpha = [&](uint32_t x, uint32_t y) { return icon.rgba[(y * icon.width + x) * 4 + 3]; };
  // Pixels are four bytes each with alpha last. The corner (31, 31) is pixel 31 * 32 + 31 = 1023,
  // and its alpha is byte 1023 * 4 + 3 = 4095, the last of the 4096 asserted above.
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 16), 255);
  // Referred to, not copied: a second context points at the same pixels.
  const framework::AppContext other = manifest::build_app_context();
  EXPECT_EQ(other.default_window_icon.rgba.data(), icon.rgba.data());
}

TEST_F(AppContextTest, LocalContentIsTheCompressedPage) {
  ASSERT_EQ(s_context->assets.size(), 1u);
  const auto page = s_context->assets.find("/index.html");
  ASSERT_NE(page, s_context->assets.end());
  EXPECT_EQ(page->second.mime_type, "text/html");
  const std::string html = decompress(page->second.brotli);
  // Byte-for-byte equality, so an edit to index.html fails here until the embedded compressed copy
  // is rebuilt from it.
  EXPECT_EQ(html, read_source_file("src/manifest/dist-stub/index.html"));
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(html.find("<!--"), std::string::npos);
  EXPECT_NE(html.find("<body></body>"), std::string::npos);
}

TEST_F(AppContextTest, OneGlobalScriptThePageApi) {
  ASSERT_EQ(s_context->global_scripts.size(), 1u);
  EXPECT_EQ(s_context->global_scripts[0], framework::global_page_api_script());
  EXPECT_FALSE(s_context->global_scripts[0].empty());
}

// The admission function travels with the context; the full rule is tested
// with the permission set.
TEST_F(AppContextTest, AdmitConsultsThePermissionSet) {
  const framework::CallingPage panel{.local = false, .url = "https://web.tovri.ir/panel"};
  EXPECT_TRUE(s_context->admit("tovri_window_ctl", "main", "main", panel));
  // Same command and page as above, but the label tovri-game fits none of the granted window
  // patterns.
  EXPECT_FALSE(s_context->admit("tovri_window_ctl", "tovri-game", "tovri-game", panel));
  // Here the window and page are fine and the command is not: window.set_size is declared in the
  // catalogue but left out of the window default set.
  EXPECT_FALSE(s_context->admit("window.set_size", "main", "main", panel));
}

TEST(ContextThreadTest, BuildsTheSameContext) {
  const framework::AppContext context = manifest::build_context_thread();
  EXPECT_EQ(context.config.identifier, "io.tovri.desktop.merovane");
  // An empty admit function would convert to false, so this checks that one was filled in.
  EXPECT_TRUE(context.admit);
}

}  // namespace
