#pragma once

// Files built into the program at build time (see CMakeLists.txt). The bytes
// live for the whole process; callers refer to them and never copy them.

#include <cstddef>
#include <cstdint>

namespace manifest::embedded {

// "index.html" of the local web content, brotli-compressed.
extern const uint8_t index_html_br[];
extern const size_t index_html_br_size;

// "32x32.png" decoded: 32 x 32 pixels, red, green, blue, alpha, 8 bits each,
// not premultiplied, rows top to bottom without padding.
extern const uint8_t window_icon_rgba[];
extern const size_t window_icon_rgba_size;

}  // namespace manifest::embedded
