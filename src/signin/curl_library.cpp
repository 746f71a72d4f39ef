#include "signin/curl_library.h"

#include <dlfcn.h>

#include <string>

#include "base/fatal.h"

namespace signin {

namespace {

// The name every libcurl since 7.16 is installed under.
constexpr char kCurlLibrary[] = "libcurl.so.4";

template <class Function>
void bind(void* library, const char* name, Function& function) {
  void* symbol = ::dlsym(library, name);
  if (!symbol) base::fatal(std::string("cannot load libcurl: ") + kCurlLibrary + " has no " + name);
  function = reinterpret_cast<Function>(symbol);
}

CurlLibrary open_curl() {
  void* library = ::dlopen(kCurlLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (!library) base::fatal(std::string("cannot load libcurl: ") + ::dlerror());
  CurlLibrary curl{};
  bind(library, "curl_global_init", curl.global_init);
  bind(library, "curl_easy_init", curl.easy_init);
  bind(library, "curl_easy_cleanup", curl.easy_cleanup);
  bind(library, "curl_easy_reset", curl.easy_reset);
  bind(library, "curl_easy_perform", curl.easy_perform);
  bind(library, "curl_easy_setopt", curl.easy_setopt);
  bind(library, "curl_easy_getinfo", curl.easy_getinfo);
  bind(library, "curl_slist_append", curl.slist_append);
  bind(library, "curl_slist_free_all", curl.slist_free_all);
  return curl;
}

}  // namespace

const CurlLibrary& curl_library() {
  static const CurlLibrary curl = open_curl();
  return curl;
}

}  // namespace signin
