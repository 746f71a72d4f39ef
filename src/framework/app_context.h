#pragma once

// The application context: the fixed description from which the framework
// builds the application. The manifest layer fills it in; the framework only
// reads it. Nothing here changes after it was built.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace framework {

struct SemanticVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::string pre_release;  // empty when absent
  std::string build;        // empty when absent
};

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<std::string> windows;  // labels the framework creates itself
  bool global_page_api = true;
  bool gtk_application_id = false;   // register without an application id
  std::optional<std::string> content_security_policy;
  std::string web_content_folder;
  std::vector<std::string> bundle_icons;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string code_name;
};

// Raw, non-premultiplied RGBA pixels, referring to data built into the
// program (not copied).
struct Icon {
  std::span<const uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
};

// One file of the local web content, stored brotli-compressed.
struct Asset {
  std::span<const uint8_t> brotli;
  std::string mime_type;
};

// Where a command call comes from: one of the application's own local pages
// (served on the framework's local scheme, "tovri://localhost/..."), or a
// remote page. `url` is the calling web view's current address either way.
struct CallingPage {
  bool local = false;
  std::string url;
};

// Admission of one command call by the permission set. Returns true when at
// least one grant matches.
using AdmitFn = std::function<bool(std::string_view command, std::string_view window_label,
                                   std::string_view webview_label, const CallingPage& page)>;

// Whether the permission set grants anything at all to `page` in the window
// and web view of those labels: the pages a download may come from.
using AdmitPageFn = std::function<bool(std::string_view window_label,
                                       std::string_view webview_label, const CallingPage& page)>;

struct AppContext {
  Config config;
  PackageInfo package;
  Icon default_window_icon;
  AdmitFn admit;                          // the command permission set
  AdmitPageFn admit_page;                 // the same set, for any of its commands
  std::map<std::string, Asset> assets;    // keyed by path, e.g. "/index.html"
  std::vector<std::string_view> global_scripts;  // injected at document start
};

}  // namespace framework
