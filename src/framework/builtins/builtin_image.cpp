/*
 * Creates images for pages and answers questions about them by resource id. A decoded or newly
 * built image is stored as a resource, and the page gets the id, which it later passes as "rid".
 * Raw pixels are handled during the call, while encoded bytes and files go to the blocking pool
 * and are answered from there.
 */
#include "framework/builtins/builtin_image.h"

#include <memory>

#include "framework/builtins/resource_arg.h"
#include "framework/image.h"
#include "framework/invoke.h"

namespace framework {

namespace {

void answer_image(Invoke& invoke, base::Result<Image> image) {
  if (!image) return invoke.reject(image.error());
  invoke.resolve(add_resource(invoke, std::make_shared<Image>(std::move(image).value())));
}

// Decoding may take a while for a large image, so it runs off the GUI thread.
void decode_on_pool(Invoke& invoke, std::function<base::Result<Image>()> decode) {
  // The task keeps its own copy of the invoke, since the caller's reference may be gone by the
  // time a worker runs it.
  invoke.app().blocking_pool().spawn([invoke, decode = std::move(decode)]() mutable {
    answer_image(invoke, decode());
  });
}

void from_bytes(Invoke& invoke) {
  // A raw body holds the image itself and has no keys, so it is tried before the "bytes" argument.
  // The bytes are copied because the task must own them.
  if (const std::vector<uint8_t>* body = invoke.args().bytes()) {
    decode_on_pool(invoke, [bytes = *body] { return Image::decode(bytes); });
    return;
  }
  auto bytes = invoke.arg<std::vector<uint8_t>>("bytes");
  if (!bytes) return invoke.reject(bytes.error());
  decode_on_pool(invoke, [bytes = std::move(*bytes)] { return Image::decode(bytes); });
}

void from_path(Invoke& invoke) {
  // A remote page must not read the user's files: nothing is opened for it.
  if (!invoke.page().local)
    return invoke.reject("image.from_path is answered only for the application's own local pages");
  auto path = invoke.arg<std::string>("path");
  if (!path) return invoke.reject(path.error());
  // A relative path would depend on the process's working directory, so it is refused. The path is
  // quoted through dump(), which escapes special characters.
  if (path->empty() || path->front() != '/')
    return invoke.reject("the image path must be absolute, but is " + nlohmann::json(*path).dump());
  decode_on_pool(invoke, [path = std::move(*path)] { return Image::from_file(path); });
}

}  // namespace

bool image_command(Invoke& invoke, std::string_view name) {
  if (name == "new") {
    auto rgba = invoke.arg<std::vector<uint8_t>>("rgba");
    if (!rgba) return invoke.reject(rgba.error()), true;
    auto width = invoke.arg<uint64_t>("width");
    if (!width) return invoke.reject(width.error()), true;
    auto height = invoke.arg<uint64_t>("height");
    if (!height) return invoke.reject(height.error()), true;
    // No decoding is needed here, so the answer is given at once. An error from from_rgba rejects
    // the command.
    return answer_image(invoke, Image::from_rgba(std::move(*rgba), *width, *height)), true;
  }
  // True means that the command was recognised; the answer itself may still come later from the
  // pool.
  if (name == "from_bytes") return from_bytes(invoke), true;
  if (name == "from_path") return from_path(invoke), true;
  if (name == "rgba" || name == "size") {
    auto image = resource_arg<Image>(invoke, "rid");
    if (!image) return invoke.reject(image.error()), true;
    if (name == "rgba") return invoke.resolve((*image)->rgba()), true;
    return invoke.resolve({{"width", (*image)->width()}, {"height", (*image)->height()}}), true;
  }
  return false;
}

}  // namespace framework
