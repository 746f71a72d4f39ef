#pragma once

// The application's local web content as the local scheme serves it: which
// asset answers a path, and its decompressed bytes. Pure; no WebKit.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "framework/app_context.h"

namespace framework {

// The asset for a request path: the path itself, then the path with ".html"
// appended, then the path followed by "/index.html", then "/index.html".
// Paths are matched as the table keys them ("/index.html"); a path without a
// leading "/" gets one. Returns nullptr when none of them is in the table.
const Asset* find_asset(const std::map<std::string, Asset>& assets, std::string_view path);

// Decompresses a brotli (RFC 7932) stream. Fails with a text on a corrupt or
// truncated stream; nothing partial is returned.
base::Result<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> compressed);

}  // namespace framework
