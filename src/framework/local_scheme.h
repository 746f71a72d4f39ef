#pragma once

// The local scheme that serves the application's own web content. Pages
// under it count as local for command admission; every other address is a
// remote page. No content security policy is added to what it serves.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/app_context.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace framework {

inline constexpr char kLocalScheme[] = "tovri";

// The address of a local page: "tovri://localhost/" followed by `path`
// without its leading "/".
std::string local_page_url(std::string_view path);

// Whether `url` is on the local scheme.
bool is_local_url(std::string_view url);

// Registers the scheme with `web_context`, serving `assets` from then on. A
// second call replaces the assets. GUI thread.
void register_local_scheme(WebKitWebContext* web_context,
                           std::shared_ptr<const std::map<std::string, Asset>> assets);

}  // namespace framework
