#include "shell/context_thread.h"

#include <pthread.h>

#include <cstring>
#include <optional>
#include <string>

#include "base/fatal.h"
#include "manifest/app_context.h"

namespace shell {

namespace {

void* context_thread_main(void* body) {
  pthread_setname_np(pthread_self(), kContextThreadName);
  (*static_cast<const std::function<void()>*>(body))();
  return nullptr;
}

[[noreturn]] void cannot_create(int code) {
  base::fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(code));
}

}  // namespace

void run_on_context_thread(const std::function<void()>& body) {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes)) cannot_create(code);
  int code = pthread_attr_setstacksize(&attributes, kContextThreadStack);
  pthread_t thread;
  if (code == 0)
    code = pthread_create(&thread, &attributes, context_thread_main,
                          const_cast<std::function<void()>*>(&body));
  pthread_attr_destroy(&attributes);
  if (code != 0) cannot_create(code);
  if (int joined = pthread_join(thread, nullptr))
    base::fatal(std::string("cannot join the context thread: ") + std::strerror(joined));
}

framework::AppContext build_context_on_context_thread() {
  std::optional<framework::AppContext> context;
  run_on_context_thread([&context] { context = manifest::build_context_thread(); });
  return std::move(*context);
}

}  // namespace shell
