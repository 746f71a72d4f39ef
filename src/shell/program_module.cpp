#include "shell/program_module.h"

#include <dlfcn.h>

#include <filesystem>

#include "base/fatal.h"

namespace shell {

void* load_module_entry(const char* module_path, const char* symbol, const std::string& failure) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) base::fatal(failure + "cannot find the program's own file: " + error.message());
  const std::filesystem::path module = (self.parent_path() / module_path).lexically_normal();

  void* handle = ::dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) base::fatal(failure + ::dlerror());
  void* entry = ::dlsym(handle, symbol);
  if (!entry) base::fatal(failure + module.string() + " has no entry point " + symbol);
  return entry;
}

}  // namespace shell
