#include "signin/feature_switch.h"

#include <cstdlib>
#include <string_view>

#include "signin/text_rules.h"

namespace signin {

bool shared_signin_enabled() {
  const char* value = std::getenv("TOVRI_SHARED_SIGNIN");
  if (!value || !is_valid_utf8(value)) return true;
  return trim_white_space(value) != "0";
}

}  // namespace signin
