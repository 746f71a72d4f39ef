#include "manifest/window_glob.h"

namespace manifest {

base::Result<WindowGlob> WindowGlob::compile(std::string_view source) {
  if (source.find_first_of("?[\\") != std::string_view::npos) {
    return base::err("window glob \"" + std::string(source) +
                     "\" uses pattern syntax other than \"*\"");
  }
  WindowGlob glob;
  glob.m_source = std::string(source);
  glob.m_open_start = source.starts_with('*');
  glob.m_open_end = source.ends_with('*');
  size_t start = 0;
  while (start <= source.size()) {
    const size_t star = source.find('*', start);
    const size_t end = star == std::string_view::npos ? source.size() : star;
    if (end > start) glob.m_parts.emplace_back(source.substr(start, end - start));
    if (star == std::string_view::npos) break;
    start = star + 1;
  }
  return glob;
}

bool WindowGlob::matches(std::string_view label) const {
  const bool has_star = m_open_start || m_open_end || m_parts.size() > 1;
  if (!has_star) return m_parts.empty() ? label.empty() : label == m_parts.front();

  size_t first = 0;
  size_t last = m_parts.size();
  // A fixed head and a fixed tail anchor the two ends; the head and tail may
  // not overlap.
  if (!m_open_start) {
    if (!label.starts_with(m_parts.front())) return false;
    label.remove_prefix(m_parts.front().size());
    ++first;
  }
  if (!m_open_end && first < last) {
    if (!label.ends_with(m_parts.back())) return false;
    label.remove_suffix(m_parts.back().size());
    --last;
  }
  // Between them each literal run takes its earliest place; taking the
  // earliest never loses a match that a later place would allow.
  for (size_t i = first; i < last; ++i) {
    const size_t at = label.find(m_parts[i]);
    if (at == std::string_view::npos) return false;
    label.remove_prefix(at + m_parts[i].size());
  }
  return true;
}

}  // namespace manifest
