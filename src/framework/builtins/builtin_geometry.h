#pragma once

// JSON shapes shared by the window and web-view groups. Positions and sizes
// are physical pixels (logical pixels times the scale factor).

#include <nlohmann/json.hpp>

typedef struct _GdkMonitor GdkMonitor;

namespace framework {

inline nlohmann::json position_json(int x, int y) { return {{"x", x}, {"y", y}}; }
inline nlohmann::json size_json(int width, int height) {
  return {{"width", width}, {"height", height}};
}
// A monitor, or null for none.
nlohmann::json monitor_json(GdkMonitor* monitor);

}  // namespace framework
