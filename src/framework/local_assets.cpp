/*
 * Finds the asset that answers a request path and unpacks its brotli bytes. The two functions
 * share no state: find_asset returns a pointer into the caller's table, valid only while that
 * entry exists, and brotli_decompress returns a fresh buffer. The scheme handler calls them in
 * that order.
 */
#include "framework/local_assets.h"

#include <brotli/decode.h>

#include <memory>

namespace framework {

const Asset* find_asset(const std::map<std::string, Asset>& assets, std::string_view path) {
  std::string base(path);
  // A request for "docs" becomes "/docs" and tries "/docs", "/docs.html", "/docs/index.html" and
  // then "/index.html", so an unknown path gets the start page when the table has one.
  if (base.empty() || base.front() != '/') base.insert(base.begin(), '/');
  std::string directory = base.back() == '/' ? base + "index.html" : base + "/index.html";
  for (const std::string& candidate : {base, base + ".html", directory, std::string("/index.html")}) {
    auto it = assets.find(candidate);
    if (it != assets.end()) return &it->second;
  }
  return nullptr;
}

base::Result<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return base::err("brotli: out of memory");

  std::vector<uint8_t> output;
  size_t available_in = compressed.size();
  const uint8_t* next_in = compressed.data();
  for (;;) {
    uint8_t chunk[16384];
    size_t available_out = sizeof chunk;
    uint8_t* next_out = chunk;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    output.insert(output.end(), chunk, next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return base::err("brotli: trailing bytes after the stream");
        return output;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // The whole input was offered from the first round on, so a decoder that asks for more has
      // met the end of a cut-off stream.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return base::err("brotli: truncated stream");
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return base::err(std::string("brotli: ") +
                         BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
  }
}

}  // namespace framework
