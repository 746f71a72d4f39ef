#pragma once

// The admission decisions of one web view, kept while it shows one address.
// The permission set is a fixed function of the command name, the two labels
// and the calling page, so a decision stays valid until one of those changes.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/app_context.h"

namespace framework {

class AdmissionCache {
 public:
  // The decision of `admit` for this request; `admit` is asked only for a
  // command not seen since the caller (labels and page) last changed.
  bool admitted(std::string_view command, std::string_view window_label,
                std::string_view webview_label, const CallingPage& page, const AdmitFn& admit);

 private:
  // Names come from the page; a few are enough for the commands it really
  // uses, and the rest are simply asked every time.
  static constexpr size_t kMaxDecisions = 32;

  std::string m_window_label, m_webview_label;
  CallingPage m_page;
  std::vector<std::pair<std::string, bool>> m_decisions;
};

}  // namespace framework
