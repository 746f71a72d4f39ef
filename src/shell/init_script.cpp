#include "shell/init_script.h"

#include "base/js_quote.h"

namespace shell {

namespace {

// Values enter the script only through the quoted form, never spliced in.
std::string page_global(std::string_view name, std::string_view value) {
  std::string line = "window.";
  line += name;
  line += '=';
  line += base::js_quote(value);
  line += ";\n";
  return line;
}

}  // namespace

std::string main_window_init_script(std::string_view panel_url, std::string_view boot_lang) {
  std::string script = page_global("__TQ_PANEL_URL", panel_url);
  script += page_global("__TQ_BOOT_LANG", boot_lang);
  script += BRIDGE_SCRIPT;
  return script;
}

std::string panel_window_init_script(std::string_view panel_url) {
  std::string script = page_global("__TQ_PANEL_URL", panel_url);
  script += BRIDGE_SCRIPT;
  return script;
}

}  // namespace shell
