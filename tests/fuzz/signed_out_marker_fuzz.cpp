// The signed-out marker's text on any bytes: a value read is the one its
// own decimal form reads as.

#include <string>

#include "fuzz_input.h"
#include "signin/signed_out_marker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int64_t value = signin::parse_signed_out_at(fuzz::as_text(data, size));
  const std::string written = std::to_string(value) + "\n";
  fuzz::check(signin::parse_signed_out_at(written) == value,
              "a marker value does not read back from its own text", written);
  return 0;
}
