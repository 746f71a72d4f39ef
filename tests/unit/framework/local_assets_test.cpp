/*
 * Looks up assets by request path in an in-memory map, and unpacks brotli streams held as byte
 * arrays. Neither part touches files or a window, so each test builds its own input and shares
 * nothing mutable with the others. Results come back as a pointer into the map, null when nothing
 * fits, or as a result object that is tested with ok() before its bytes are read.
 */
#include "framework/local_assets.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

// "<!doctype html><p>hi</p>", compressed by the brotli program.
constexpr uint8_t kPage[] = {0x1f, 0x17, 0x00, 0xf8, 0x8d, 0x94, 0xa9, 0xeb, 0x53, 0xf2, 0xa0, 0xc1,
                             0x95, 0x4f, 0x5a, 0xa9, 0x22, 0x4c, 0x61, 0x90, 0xcc, 0xb0, 0x1e};

std::string text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(LocalAssets, MissingPathsFallBackInOrder) {
  std::map<std::string, Asset> assets = {
      {"/index.html", {{}, "text/html"}},
      {"/about.html", {{}, "text/html"}},
      {"/docs/index.html", {{}, "text/html"}},
      {"/app.js", {{}, "text/javascript"}},
  };
  struct Row {
    const char* path;
    const char* served;
  };
  // `/docs` has no `/docs.html` here, so it reaches `/docs/index.html`. A trailing slash on a file
  // name does not find the file: `/app.js/` gets the root page.
  const Row rows[] = {
      {"/app.js", "/app.js"},          {"app.js", "/app.js"},
      {"/about", "/about.html"},       {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},  {"/", "/index.html"},
      {"", "/index.html"},             {"/no/such/page", "/index.html"},
      {"/app.js/", "/index.html"},
  };
  for (const Row& row : rows) {
    const Asset* asset = find_asset(assets, row.path);
    ASSERT_NE(asset, nullptr) << row.path;
    // Comparing addresses proves that the map's own entry is returned, not an equal copy.
    EXPECT_EQ(asset, &assets.at(row.served)) << row.path;
  }
  // The root page is the last fallback, so without it an unknown path gives null.
  assets.erase("/index.html");
  EXPECT_EQ(find_asset(assets, "/missing"), nullptr);
}

TEST(LocalAssets, BrotliDecompressesWholeStreamsOnly) {
  auto page = brotli_decompress(kPage);
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(text(*page), "<!doctype html><p>hi</p>");

  std::span<const uint8_t> truncated(kPage, sizeof kPage - 4);
  EXPECT_FALSE(brotli_decompress(truncated).ok());
  std::vector<uint8_t> trailing(std::begin(kPage), std::end(kPage));
  // A complete stream followed by a single extra byte must fail too.
  trailing.push_back(0);
  EXPECT_FALSE(brotli_decompress(trailing).ok());
  const uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(brotli_decompress(garbage).ok());
}

TEST(LocalAssets, OutputLargerThanOneChunkIsKeptWhole) {
  // 100,000 times "a", compressed by the brotli program.
  const uint8_t stream[] = {0x5f, 0x9f, 0x86, 0x81, 0x5f, 0x22, 0x2c,
                            0x1e, 0x0b, 0x04, 0xb2, 0xfc, 0x02, 0x00};
  auto decoded = brotli_decompress(stream);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(text(*decoded), std::string(100000, 'a'));
}

}  // namespace
}  // namespace framework
