#pragma once

// How a window with its web view is created.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace framework {

// A page of the application's own local content, by path ("index.html").
struct LocalPage {
  std::string path;
};
// Any other address, loaded as it is.
struct ExternalUrl {
  std::string url;
};
using PageAddress = std::variant<LocalPage, ExternalUrl>;

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct WindowOptions {
  std::string label;
  PageAddress address = LocalPage{"index.html"};
  std::string title;
  std::optional<LogicalSize> inner_size;
  std::optional<LogicalSize> min_inner_size;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
  bool resizable = true;
  // Run at the start of every document of the top frame, after the global
  // page scripts and before any script of the page; sub-frames get none.
  // The framework adds no drag-and-drop handling of its own to any window.
  std::vector<std::string> initialization_scripts;
};

}  // namespace framework
