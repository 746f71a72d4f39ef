#include "manifest/web_content.h"

#include "manifest/embedded_data.h"

namespace manifest {

std::map<std::string, framework::Asset> web_content() {
  std::map<std::string, framework::Asset> assets;
  assets.emplace("/index.html",
                 framework::Asset{
                     .brotli = {embedded::index_html_br, embedded::index_html_br_size},
                     .mime_type = "text/html",
                 });
  return assets;
}

}  // namespace manifest
