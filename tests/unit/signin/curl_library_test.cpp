#include "signin/curl_library.h"

#include <gtest/gtest.h>

namespace signin {
namespace {

// Opened on demand, the library hands out working functions: a handle made,
// set up, read back and freed.
TEST(CurlLibrary, OpensLibcurlWithEveryFunctionTheClientCalls) {
  const CurlLibrary& curl = curl_library();
  EXPECT_EQ(curl.global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
  CURL* handle = curl.easy_init();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(curl.easy_setopt(handle, CURLOPT_URL, "https://example.invalid/"), CURLE_OK);
  curl.easy_reset(handle);
  long status = -1;
  EXPECT_EQ(curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
  EXPECT_EQ(status, 0);
  curl_slist* headers = curl.slist_append(nullptr, "Content-Type: application/json");
  ASSERT_NE(headers, nullptr);
  curl.slist_free_all(headers);
  curl.easy_cleanup(handle);
  EXPECT_EQ(&curl_library(), &curl);
}

}  // namespace
}  // namespace signin
