// A library preloaded into a program (LD_PRELOAD) to watch how it starts,
// from the outside and without changing it: it notes when main is entered,
// when the display variables are written and how many threads the process
// has then (and once the desktop module is loaded), and when the desktop
// module, the GTK start, the window, the web view and the first page load
// begin and end.
//
//   LD_PRELOAD=libtovri_start_probe.so TOVRI_START_PROBE_LOG=FILE program ...
//
// Each event is one line appended to FILE: its name, the CLOCK_MONOTONIC
// time in nanoseconds (std::chrono::steady_clock's clock) and, for some,
// one more word. Only the first process records: the probe takes its two
// variables out of the environment at once, so the web view's helper
// processes neither load it nor write to FILE.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

int g_log = -1;

long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void note(const char* event, const char* detail = nullptr) {
  if (g_log < 0) return;
  char line[256];
  const int length = std::snprintf(line, sizeof line, "%s %lld%s%s\n", event, now_ns(),
                                   detail ? " " : "", detail ? detail : "");
  if (length > 0) (void)!write(g_log, line, static_cast<size_t>(length));
}

// Notes `event` the first time only: later windows and loads are not part
// of the start.
void note_once(std::atomic<bool>& done, const char* event) {
  if (!done.exchange(true)) note(event);
}

int thread_count() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  int count = 0;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count;
}

__attribute__((constructor)) void open_log() {
  const char* path = std::getenv("TOVRI_START_PROBE_LOG");
  if (path && *path) g_log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  unsetenv("TOVRI_START_PROBE_LOG");
  unsetenv("LD_PRELOAD");
}

// The definition in `library`, which the program may have loaded into a
// scope of its own (a module opened with RTLD_LOCAL), where RTLD_NEXT does
// not look.
template <class Function>
Function real(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  void* symbol = handle ? dlsym(handle, name) : nullptr;
  if (!symbol) {
    std::fprintf(stderr, "start probe: %s has no %s\n", library, name);
    std::abort();
  }
  return reinterpret_cast<Function>(symbol);
}

template <class Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

constexpr char kGtk[] = "libgtk-3.so.0";
constexpr char kGio[] = "libgio-2.0.so.0";
constexpr char kGobject[] = "libgobject-2.0.so.0";
constexpr char kWebkit[] = "libwebkit2gtk-4.1.so.0";

using Main = int (*)(int, char**, char**);
Main g_main = nullptr;

int noted_main(int argc, char** argv, char** envp) {
  note("main");
  return g_main(argc, argv, envp);
}

}  // namespace

extern "C" {

// The C library calls main from here, after every library is loaded and
// initialised.
__attribute__((visibility("default"))) int __libc_start_main(
    Main main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtld_fini)(),
    void* stack_end) {
  using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  g_main = main;
  return next<Start>("__libc_start_main")(noted_main, argc, argv, init, fini, rtld_fini,
                                           stack_end);
}

__attribute__((visibility("default"))) int setenv(const char* name, const char* value,
                                                  int overwrite) {
  if (name && std::strncmp(name, "WEBKIT_DISABLE_", 15) == 0) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "%.120s threads=%d", name, thread_count());
    note("setenv", detail);
  }
  return next<int (*)(const char*, const char*, int)>("setenv")(name, value, overwrite);
}

__attribute__((visibility("default"))) void* dlopen(const char* file, int flags) {
  static const auto real_dlopen = next<void* (*)(const char*, int)>("dlopen");
  const bool module = file && std::strstr(file, "tovri-merovane-desktop");
  if (module) note("module-begin");
  void* handle = real_dlopen(file, flags);
  if (module) {
    char detail[32];
    std::snprintf(detail, sizeof detail, "threads=%d", thread_count());
    note("module-end", detail);
  }
  return handle;
}

__attribute__((visibility("default"))) int gtk_init_check(int* argc, char*** argv) {
  note("gtk-init-begin");
  const int opened = real<int (*)(int*, char***)>(kGtk, "gtk_init_check")(argc, argv);
  note("gtk-init-end");
  return opened;
}

__attribute__((visibility("default"))) void gtk_init(int* argc, char*** argv) {
  note("gtk-init-begin");
  real<void (*)(int*, char***)>(kGtk, "gtk_init")(argc, argv);
  note("gtk-init-end");
}

__attribute__((visibility("default"))) int g_application_run(void* application, int argc,
                                                             char** argv) {
  note("app-run");
  return real<int (*)(void*, int, char**)>(kGio, "g_application_run")(application, argc, argv);
}

__attribute__((visibility("default"))) void* gtk_window_new(int type) {
  static std::atomic<bool> begun, ended;
  note_once(begun, "window-begin");
  void* window = real<void* (*)(int)>(kGtk, "gtk_window_new")(type);
  note_once(ended, "window-end");
  return window;
}

// Web views are made with g_object_new, by webkit_web_view_new or directly.
__attribute__((visibility("default"))) void* g_object_new(unsigned long type, const char* first,
                                                          ...) {
  static const auto type_name = real<const char* (*)(unsigned long)>(kGobject, "g_type_name");
  static const auto new_valist =
      real<void* (*)(unsigned long, const char*, va_list)>(kGobject, "g_object_new_valist");
  static std::atomic<bool> begun, ended;
  const char* name = type_name(type);
  const bool webview = name && std::strcmp(name, "WebKitWebView") == 0;
  if (webview) note_once(begun, "webview-begin");
  va_list properties;
  va_start(properties, first);
  void* object = new_valist(type, first, properties);
  va_end(properties);
  if (webview) note_once(ended, "webview-end");
  return object;
}

__attribute__((visibility("default"))) void webkit_web_view_load_uri(void* view, const char* uri) {
  static std::atomic<bool> done;
  note_once(done, "load-uri");
  real<void (*)(void*, const char*)>(kWebkit, "webkit_web_view_load_uri")(view, uri);
}

}  // extern "C"
