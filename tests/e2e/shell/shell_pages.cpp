/*
 * Builds a test page by joining strings, so a body must not contain a closing script tag; it may
 * use await, since it runs inside an async DOMContentLoaded listener.
 */
#include "shell_pages.h"

#include "e2e/fake_platform.h"

namespace shell_e2e {

std::string probe_page(const std::string& body) {
  return std::string("<!doctype html><meta charset=utf-8><title>probe</title><script>") +
         e2e::kReportScript +
         "\nasync function call(name, args) {\n"
         "  try { return {ok: await window.__SHELL__.invoke(name, args || {})}; }\n"
         "  catch (e) { return {error: String(e)}; }\n"
         "}\n"
         "function report(value) { return window.__e2eReport(value); }\n"
         "addEventListener('DOMContentLoaded', async () => {\n" +
         body + "\n});\n</script><body><p>probe</p></body>";
}

}  // namespace shell_e2e
