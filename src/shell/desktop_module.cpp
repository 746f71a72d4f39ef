#include "shell/desktop_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/fatal.h"

namespace shell {

namespace {

[[noreturn]] void fail(const std::string& why) {
  base::fatal("error while running tovri desktop shell: " + why);
}

}  // namespace

void run_desktop_module(int argc, char** argv) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) fail("cannot find the program's own file: " + error.message());
  const std::filesystem::path module =
      (self.parent_path() / TOVRI_DESKTOP_MODULE_PATH).lexically_normal();

  // Bound lazily, as the program's own libraries are: resolving every
  // symbol of the window libraries up front would slow the desktop start.
  void* handle = ::dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) fail(::dlerror());
  auto entry = reinterpret_cast<DesktopEntry>(::dlsym(handle, kDesktopEntrySymbol));
  if (!entry) fail(module.string() + " has no desktop entry point");
  std::exit(entry(argc, argv));
}

}  // namespace shell
