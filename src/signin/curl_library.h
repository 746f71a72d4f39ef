#pragma once

// libcurl and the libraries it needs are opened on the first sign-on
// request, not with the program: a desktop start without a sign-on request
// then never waits for them to load.

#include <curl/curl.h>

namespace signin {

// The libcurl functions the sign-on client calls.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL* curl);
  void (*easy_reset)(CURL* curl);
  CURLcode (*easy_perform)(CURL* curl);
  CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// Opens libcurl on the first call, from any thread. Aborts with "cannot load
// libcurl: " and the reason when it cannot be opened, as a missing library
// of the program's would stop it.
const CurlLibrary& curl_library();

}  // namespace signin
