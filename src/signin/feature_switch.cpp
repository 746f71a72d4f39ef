#include "signin/feature_switch.h"

#include <cstdlib>
#include <string_view>

#include "base/unicode.h"

namespace signin {

bool shared_signin_enabled() {
  const char* value = std::getenv("TOVRI_SHARED_SIGNIN");
  if (!value || !base::is_valid_utf8(value)) return true;
  return base::trim_white_space(value) != "0";
}

}  // namespace signin
