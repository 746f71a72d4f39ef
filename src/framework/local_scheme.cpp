/*
 * Answers requests on the local scheme from a table of compressed assets held for the whole
 * process. register_local_scheme stores the table before it hooks serve into WebKit; serve then
 * looks up the path, unpacks the asset and finishes the request with a 200 response or an error.
 * local_page_url and is_local_url build and recognise addresses of the same scheme.
 */
#include "framework/local_scheme.h"

#include <webkit2/webkit2.h>

#include "framework/gobject_ptr.h"
#include "framework/local_assets.h"

namespace framework {

namespace {

// The scheme can be registered with a web context only once; later
// applications of the same process swap the table it serves.
std::shared_ptr<const std::map<std::string, Asset>>& served_assets() {
  static std::shared_ptr<const std::map<std::string, Asset>> assets;
  return assets;
}

// A brotli failure is also reported as G_IO_ERROR_NOT_FOUND; only the message differs. WebKit does
// not take the error over, so it is freed here.
void fail(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  // This copy of the pointer keeps the table alive while `asset` points into it.
  auto assets = served_assets();
  const char* path = webkit_uri_scheme_request_get_path(request);
  const Asset* asset = assets ? find_asset(*assets, path ? path : "/") : nullptr;
  if (!asset) return fail(request, "no such local page");
  auto body = brotli_decompress(asset->brotli);
  if (!body) return fail(request, body.error().c_str());

  auto* bytes = new std::vector<uint8_t>(std::move(body).value());
  GBytes* data = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); },
      bytes);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(data), Adopt::Take);
  // The stream holds its own reference to the bytes, so the vector survives this unref and
  // bytes->size() below stays valid. The vector is deleted when the last reference goes.
  g_bytes_unref(data);
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(bytes->size())), Adopt::Take);
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), asset->mime_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

std::string local_page_url(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string url = kLocalScheme;
  url.append("://localhost/").append(path);
  return url;
}

bool is_local_url(std::string_view url) {
  std::string_view prefix = kLocalScheme;
  return url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix &&
         url[prefix.size()] == ':';
}

void register_local_scheme(WebKitWebContext* web_context,
                           std::shared_ptr<const std::map<std::string, Asset>> assets) {
  // Read before the swap: once the table is stored, a first call would look like a later one and
  // the scheme would not be registered.
  bool first = !served_assets();
  served_assets() = std::move(assets);
  if (!first) return;
  webkit_web_context_register_uri_scheme(web_context, kLocalScheme, serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kLocalScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kLocalScheme);
}

}  // namespace framework
