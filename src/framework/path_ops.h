#pragma once

// POSIX path text operations of the path command group. Pure text: nothing
// touches the file system, and every function accepts any input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::path_ops {

// "/a/b/" -> "b"; with `ext` ".txt", "x.txt" -> "x" (but ".txt" stays).
std::string basename(std::string_view path, std::optional<std::string_view> ext = std::nullopt);
// "/a/b/" -> "/a"; "a" -> "."; "/" -> "/".
std::string dirname(std::string_view path);
// "a.tar.gz" -> ".gz"; ".bashrc" -> ""; "a." -> ".".
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);
// Resolves "." and ".." and repeated "/"; keeps a trailing "/"; "" -> ".".
std::string normalize(std::string_view path);
// Joins the non-empty parts with "/" and normalizes; no parts -> ".".
std::string join(const std::vector<std::string>& parts);
// From right to left until an absolute path is formed, then from `cwd`;
// normalized, without a trailing "/".
std::string resolve(const std::vector<std::string>& parts, std::string_view cwd);

}  // namespace framework::path_ops
