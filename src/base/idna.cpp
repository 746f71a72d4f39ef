#include "base/idna.h"

#include <unicode/uidna.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "base/fatal.h"

namespace base {
namespace {

struct UidnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// ICU reports the checks that the URL Standard turns off as errors too, so
// these bits are ignored rather than failing the domain.
constexpr uint32_t kIgnoredErrors =
    // VerifyDnsLength is false.
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    // CheckHyphens is false.
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// One converter for the whole process: uidna_nameToUTF8 is thread-safe on a
// shared instance, and opening one loads ICU's mapping data.
const UIDNA* converter() {
  static const std::unique_ptr<UIDNA, UidnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* opened = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                        UIDNA_NONTRANSITIONAL_TO_ASCII |
                                        UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                    &status);
    if (U_FAILURE(status)) fatal(std::string("uidna_openUTS46 failed: ") + u_errorName(status));
    return std::unique_ptr<UIDNA, UidnaCloser>(opened);
  }();
  return idna.get();
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  // 1. Let result be the result of running Unicode ToASCII with domain_name
  //    set to domain, CheckHyphens set to beStrict, CheckBidi set to true,
  //    CheckJoiners set to true, UseSTD3ASCIIRules set to beStrict,
  //    Transitional_Processing set to false, VerifyDnsLength set to beStrict,
  //    and IgnoreInvalidPunycode set to false.
  // ICU measures text in int32_t; a longer domain is no domain at all.
  if (domain.size() > static_cast<size_t>(INT32_MAX) / 8) return std::nullopt;
  std::string result(domain.size() * 4 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(converter(), domain.data(), static_cast<int32_t>(domain.size()),
                               result.data(), static_cast<int32_t>(result.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      result.resize(static_cast<size_t>(length));
      continue;
    }
    // 2. If result is a failure value, domain-to-ASCII validation error,
    //    return failure.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
    result.resize(static_cast<size_t>(length));
    // 3. If result is the empty string, domain-to-ASCII validation error,
    //    return failure.
    if (result.empty()) return std::nullopt;
    // 4. Return result.
    return result;
  }
  return std::nullopt;
}

}  // namespace base
