#pragma once

#include <map>
#include <string>

#include "framework/app_context.h"

namespace manifest {

// The local web content: exactly one page, "/index.html", still
// brotli-compressed; the framework decompresses it when it serves it. The
// table carries no content-security hashes.
std::map<std::string, framework::Asset> web_content();

}  // namespace manifest
