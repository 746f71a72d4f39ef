/*
 * Answers repeated admission questions from a short list that belongs to one combination of labels
 * and page; a different combination empties the list before the lookup.
 */
#include "framework/admission_cache.h"

namespace framework {

bool AdmissionCache::admitted(std::string_view command, std::string_view window_label,
                              std::string_view webview_label, const CallingPage& page,
                              const AdmitFn& admit) {
  // Without a callback the request is refused and the stored decisions stay untouched.
  if (!admit) return false;
  if (m_window_label != window_label || m_webview_label != webview_label ||
      m_page.local != page.local || m_page.url != page.url) {
    m_window_label = window_label;
    m_webview_label = webview_label;
    m_page = page;
    m_decisions.clear();
  }
  for (const auto& [name, decision] : m_decisions)
    if (name == command) return decision;
  bool decision = admit(command, window_label, webview_label, page);
  if (m_decisions.size() < kMaxDecisions) m_decisions.emplace_back(std::string(command), decision);
  return decision;
}

}  // namespace framework
