#include "shell/context_thread.h"

#include <cstring>
#include <string>
#include <utility>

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

// `body` must outlive the thread.
pthread_t start_context_thread(const std::function<void()>& body) {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes)) cannot_create(code);
  int code = pthread_attr_setstacksize(&attributes, kContextThreadStack);
  pthread_t thread;
  if (code == 0)
    code = pthread_create(&thread, &attributes, context_thread_main,
                          const_cast<std::function<void()>*>(&body));
  pthread_attr_destroy(&attributes);
  if (code != 0) cannot_create(code);
  return thread;
}

void join_context_thread(pthread_t thread) {
  if (int joined = pthread_join(thread, nullptr))
    base::fatal(std::string("cannot join the context thread: ") + std::strerror(joined));
}

}  // namespace

void run_on_context_thread(const std::function<void()>& body) {
  join_context_thread(start_context_thread(body));
}

struct PendingContext::Build {
  std::function<void()> body;
  std::optional<framework::AppContext> context;
  std::optional<pthread_t> thread;
};

PendingContext::PendingContext(std::unique_ptr<Build> build) : m_build(std::move(build)) {}
PendingContext::PendingContext(PendingContext&&) noexcept = default;

PendingContext::~PendingContext() {
  if (m_build && m_build->thread) join_context_thread(*m_build->thread);
}

PendingContext PendingContext::start() {
  auto build = std::make_unique<Build>();
  Build& state = *build;
  state.body = [&state] { state.context = manifest::build_context_thread(); };
  state.thread = start_context_thread(state.body);
  return PendingContext(std::move(build));
}

framework::AppContext PendingContext::take() {
  join_context_thread(*std::exchange(m_build->thread, std::nullopt));
  return std::move(*m_build->context);
}

framework::AppContext build_context_on_context_thread() { return PendingContext::start().take(); }

}  // namespace shell
