#pragma once

// What happened to a window, as its listeners are told.

#include <functional>

namespace framework {

enum class WindowEventKind {
  Focused,         // `focused` tells whether the window gained or lost the focus
  Moved,
  Resized,
  CloseRequested,
  ScaleFactorChanged,
  ThemeChanged,
  Destroyed,
};

struct WindowEvent {
  WindowEventKind kind;
  bool focused = false;  // for Focused
  int x = 0, y = 0;      // for Moved (logical pixels)
  int width = 0, height = 0;  // for Resized (logical pixels)
};

using WindowEventListener = std::function<void(const WindowEvent&)>;

}  // namespace framework
