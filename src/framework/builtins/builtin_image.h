#pragma once

// The image group: images are resources, held by id (rid) until
// resources.close drops them. Pixels are non-premultiplied RGBA, 8 bits per
// channel, rows top to bottom. An image has 1 to 16777216 pixels (4096 x
// 4096); encoded images of more than 32 MiB are not decoded.
//
//   image.new {rgba, width, height} -> rid
//       rgba: the width x height x 4 pixel bytes, as a Uint8Array (or any
//       typed array of bytes) or an array of numbers 0 to 255.
//   image.from_bytes BYTES -> rid
//       BYTES: an encoded PNG, JPEG, ICO, GIF, BMP, ... given as the whole
//       argument (an ArrayBuffer or a Uint8Array), or {bytes} with bytes
//       as for rgba above.
//   image.from_path {path} -> rid
//       path: an absolute path of a regular image file. Answered only for
//       the application's own local pages; a remote page is refused and
//       nothing is opened.
//   image.rgba {rid} -> [r, g, b, a, ...] (numbers 0 to 255; pass them to
//       new Uint8Array())
//   image.size {rid} -> {width, height}
//
// Errors are complete texts: the argument reader's "invalid args `KEY` for
// command `NAME`: ..." for a missing or mistyped argument, "resource id N is
// not open", "resource id N is a menu, not an image", and the image's own
// refusals (wrong byte count, zero or too many pixels, undecodable bytes).
// A failed call makes no resource.

#include <string_view>

namespace framework {

class Invoke;

bool image_command(Invoke& invoke, std::string_view name);

}  // namespace framework
