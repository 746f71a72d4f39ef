#include "shell/child_process.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace shell {

namespace {

// argv as GLib wants it: NUL-terminated texts, then a null pointer. The
// texts point into `argv`, which has to outlive the result.
std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// A NUL would silently cut the argument short at the exec boundary, so it is
// refused the way the system refuses an argument it cannot pass.
base::Result<void> check_passable(const std::vector<std::string>& argv) {
  if (argv.empty()) return base::err(std::strerror(EINVAL));
  const bool has_nul = std::any_of(argv.begin(), argv.end(), [](const std::string& arg) {
    return arg.find('\0') != std::string::npos;
  });
  if (has_nul) return base::err(std::string(std::strerror(EINVAL)) + ": argument holds a NUL character");
  return {};
}

GSpawnFlags spawn_flags(ChildOutput output) {
  int flags = G_SPAWN_SEARCH_PATH | G_SPAWN_CHILD_INHERITS_STDIN;
  if (output == ChildOutput::Discard) flags |= G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL;
  return static_cast<GSpawnFlags>(flags);
}

std::string take_message(GError* error) {
  std::string message = error ? error->message : "the process could not be started";
  g_clear_error(&error);
  return message;
}

void reap_child(GPid pid, gint /*wait_status*/, gpointer /*data*/) { g_spawn_close_pid(pid); }

}  // namespace

bool run_and_wait(const std::vector<std::string>& argv, ChildOutput output) {
  if (!check_passable(argv).ok()) return false;
  std::vector<char*> args = c_argv(argv);
  gint wait_status = 0;
  GError* error = nullptr;
  const gboolean started = g_spawn_sync(nullptr, args.data(), nullptr, spawn_flags(output),
                                        nullptr, nullptr, nullptr, nullptr, &wait_status, &error);
  if (!started) {
    g_clear_error(&error);
    return false;
  }
  const gboolean succeeded = g_spawn_check_wait_status(wait_status, &error);
  g_clear_error(&error);
  return succeeded;
}

base::Result<void> start_detached(const std::vector<std::string>& argv, ChildOutput output) {
  if (auto passable = check_passable(argv); !passable.ok()) return passable;
  std::vector<char*> args = c_argv(argv);
  GPid pid = 0;
  GError* error = nullptr;
  const auto flags = static_cast<GSpawnFlags>(spawn_flags(output) | G_SPAWN_DO_NOT_REAP_CHILD);
  if (!g_spawn_async(nullptr, args.data(), nullptr, flags, nullptr, nullptr, &pid, &error)) {
    return base::err(take_message(error));
  }
  // The watch on the default main context owns the pid until the child ends.
  g_child_watch_add_full(G_PRIORITY_DEFAULT, pid, reap_child, nullptr, nullptr);
  return {};
}

}  // namespace shell
