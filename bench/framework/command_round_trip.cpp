// Round trip of an admitted no-op command through window.__SHELL__.invoke,
// against a raw WebKit script message with reply, in the same window and the
// same run. Prints microseconds per call for each and their ratio.
//
//   bench_command_round_trip [CALLS_PER_ROUND] [ROUNDS]
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/fatal.h"
#include "framework/application.h"
#include "framework/invoke.h"
#include "framework/page_api.h"

namespace {

// "<!doctype html><p>hi</p>", brotli-compressed.
constexpr uint8_t kPage[] = {0x1f, 0x17, 0x00, 0xf8, 0x8d, 0x94, 0xa9, 0xeb, 0x53, 0xf2, 0xa0, 0xc1,
                             0x95, 0x4f, 0x5a, 0xa9, 0x22, 0x4c, 0x61, 0x90, 0xcc, 0xb0, 0x1e};

// Rounds alternate between the two ways so that drift hits both alike; the
// median round of each is reported.
std::string bench_script(int calls, int rounds) {
  return "const CALLS = " + std::to_string(calls) + ", ROUNDS = " + std::to_string(rounds) + ";\n" +
         R"js(
addEventListener('DOMContentLoaded', async () => {
  const raw = window.webkit.messageHandlers.bench_raw;
  const ways = {
    invoke: () => window.__SHELL__.invoke('bench_noop', {}),
    raw: () => raw.postMessage('{"cmd":"bench_noop","args":{}}'),
  };
  async function round(fn, n) {
    const start = performance.now();
    for (let i = 0; i < n; i++) await fn();
    return (performance.now() - start) * 1000 / n;
  }
  await round(ways.invoke, 200);
  await round(ways.raw, 200);
  const times = {invoke: [], raw: []};
  for (let r = 0; r < ROUNDS; r++) {
    times.raw.push(await round(ways.raw, CALLS));
    times.invoke.push(await round(ways.invoke, CALLS));
  }
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  window.webkit.messageHandlers.bench_done.postMessage(
      JSON.stringify({invoke: median(times.invoke), raw: median(times.raw)}));
});
)js";
}

gboolean on_raw(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), "null");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

gboolean on_done(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply*,
                 gpointer data) {
  auto* app = static_cast<framework::Application*>(data);
  char* text = jsc_value_to_string(message);
  auto result = nlohmann::json::parse(text);
  g_free(text);
  double invoke = result["invoke"], raw = result["raw"];
  std::printf("raw script message with reply:   %8.1f us per call\n", raw);
  std::printf("__SHELL__.invoke, admitted no-op: %8.1f us per call\n", invoke);
  std::printf("ratio invoke / raw:               %8.3f\n", invoke / raw);
  (void)app->exit(0);
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  int calls = argc > 1 ? std::atoi(argv[1]) : 400;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 25;
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);

  framework::AppContext context;
  context.config.global_page_api = true;
  context.global_scripts = {framework::global_page_api_script()};
  context.assets["/index.html"] = {kPage, "text/html"};
  context.admit = [](std::string_view, std::string_view, std::string_view,
                     const framework::CallingPage&) { return true; };

  auto handler = [](framework::Invoke& invoke) {
    if (invoke.command() != "bench_noop") return false;
    invoke.resolve(nullptr);
    return true;
  };
  auto setup = [calls, rounds](framework::Application& app) -> base::Result<void> {
    framework::WindowOptions options;
    options.label = "main";
    options.title = "command round trip";
    options.inner_size = framework::LogicalSize{640, 480};
    options.initialization_scripts.push_back(bench_script(calls, rounds));
    auto window = app.create_window(std::move(options));
    if (!window) return base::err(window.error());
    auto* keep = new framework::Application(app);
    return window->webview().with_webview([keep](WebKitWebView* view) {
      WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
      webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bench_raw",
                                                                             nullptr);
      g_signal_connect(manager, "script-message-with-reply-received::bench_raw", G_CALLBACK(on_raw),
                       nullptr);
      webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bench_done",
                                                                             nullptr);
      g_signal_connect(manager, "script-message-with-reply-received::bench_done",
                       G_CALLBACK(on_done), keep);
    });
  };
  auto app = framework::Application::build(std::move(context), handler, setup);
  if (!app) base::fatal("cannot start the benchmark: " + app.error());
  return app->run();
}
