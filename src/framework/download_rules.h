#pragma once

// The rules of the download policy that need no web view.

#include <string_view>

#include "framework/app_context.h"

namespace framework {

// Whether a response with this Content-Disposition value is one WebKit
// downloads rather than shows: its type, before any ";" and without the
// surrounding ASCII whitespace, is "attachment" in any case.
bool is_attachment(std::string_view content_disposition);

// The page a download's address counts as for admission. A blob: address
// belongs to the origin it was made on, the address after "blob:"; every
// other address is itself (data: and the like have no origin any grant
// names).
CallingPage download_source(std::string_view address);

}  // namespace framework
