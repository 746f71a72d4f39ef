/*
 * Works on POSIX paths as plain text. normalize, join and resolve cut the path into cleaned
 * segments and put them together again, while basename and dirname look for the last slash and
 * extname builds on basename. The inner helpers pass string views into existing text; the public
 * functions that give back a path or name return strings of their own.
 */
#include "framework/path_ops.h"

namespace framework::path_ops {

namespace {

std::string_view strip_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// The segments of `path` with "." and ".." applied; ".." above the root of
// an absolute path is dropped, above the start of a relative one kept.
std::vector<std::string_view> clean_segments(std::string_view path, bool absolute) {
  // These views point into `path`, so its text has to outlive them.
  std::vector<std::string_view> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // A kept ".." can't be cancelled by the next one. With "a/../../b", "a" is popped and the
      // second ".." finds nothing and is kept, giving "../b"; in "/a/../../b" it is dropped,
      // giving "/b".
      if (!segments.empty() && segments.back() != "..")
        segments.pop_back();
      else if (!absolute)
        segments.push_back(segment);
      continue;
    }
    segments.push_back(segment);
  }
  return segments;
}

std::string assemble(const std::vector<std::string_view>& segments, bool absolute) {
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out += '/';
    out.append(segments[i]);
  }
  return out;
}

}  // namespace

std::string basename(std::string_view path, std::optional<std::string_view> ext) {
  path = strip_trailing_slashes(path);
  if (path == "/") return "";
  size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (ext && !ext->empty() && base.size() > ext->size() &&
      base.substr(base.size() - ext->size()) == *ext)
    base.remove_suffix(ext->size());
  return std::string(base);
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  path = strip_trailing_slashes(path);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // For "a//b" this is "a/", which the loop cuts to "a"; for "/a" it is empty, so the parent is
  // the root.
  std::string_view parent = path.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  if (parent.empty()) return "/";
  return std::string(parent);
}

std::string extname(std::string_view path) {
  std::string base = basename(path);
  size_t dot = base.rfind('.');
  // A leading dot starts a hidden name, not an extension; ".." needs its own test because its last
  // dot is at index 1.
  if (dot == std::string::npos || dot == 0 || base == "..") return "";
  return base.substr(dot);
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  bool absolute = is_absolute(path);
  bool trailing = path.back() == '/';
  std::string out = assemble(clean_segments(path, absolute), absolute);
  // Nothing is left of "a/..", which gives ".", or of "a/../", which gives "./".
  if (out.empty()) return absolute ? "/" : (trailing ? "./" : ".");
  if (trailing && out != "/") out += '/';
  return out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view cwd) {
  std::string resolved;
  bool absolute = false;
  // With parts "x", "/a", "..", "b" it builds "b", "../b" and "/a/../b", then stops, so "x" and
  // `cwd` don't count and the result is "/b".
  for (auto it = parts.rbegin(); it != parts.rend() && !absolute; ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
    absolute = is_absolute(*it);
  }
  if (!absolute) resolved = resolved.empty() ? std::string(cwd) : std::string(cwd) + "/" + resolved;
  // Assembled as absolute in every case, so even a relative `cwd` gives a leading slash.
  std::string out = assemble(clean_segments(resolved, true), true);
  return out;
}

}  // namespace framework::path_ops
