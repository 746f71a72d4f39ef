// Round trip of an admitted no-op command through window.__SHELL__.invoke,
// against a raw WebKit script message with reply, in the same window and the
// same run. Prints microseconds per call for each and their ratio.
//
//   bench_command_round_trip [CALLS_PER_ROUND] [ROUNDS]
//
// The window is the real "main" window of the application context, with its
// page API and permission set, showing a page on the panel origin (served
// from memory, no network), so each invoke pays the real admission of a
// remote page.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/fatal.h"
#include "base/settings.h"
#include "framework/application.h"
#include "framework/invoke.h"
#include "manifest/app_context.h"

namespace {

// Admitted for "main" on the panel origin, and answered by no handler of the
// program's own, so the benchmark's handler may answer it with null.
constexpr char kNoopCommand[] = "zolv_devtools";

constexpr char kPageHtml[] = "<!doctype html><p>command round trip</p>";

std::string page_url() { return std::string(base::settings::kBaseUrl) + "/bench/round-trip"; }

// Rounds alternate between the two ways so that drift hits both alike; the
// median round of each is reported. The script runs only on the benchmark's
// page, not on the local page the window opens with.
std::string bench_script(int calls, int rounds) {
  nlohmann::json settings{{"calls", calls},
                          {"rounds", rounds},
                          {"command", kNoopCommand},
                          {"origin", base::settings::kBaseUrl}};
  return "const BENCH = " + settings.dump() + ";\n" + R"js(
if (location.origin === BENCH.origin) addEventListener('DOMContentLoaded', async () => {
  const done = window.webkit.messageHandlers.bench_done;
  try {
    const raw = window.webkit.messageHandlers.bench_raw;
    const request = JSON.stringify({cmd: BENCH.command, args: {}});
    const ways = {
      invoke: () => window.__SHELL__.invoke(BENCH.command, {}),
      raw: () => raw.postMessage(request),
    };
    async function round(fn, n) {
      const start = performance.now();
      for (let i = 0; i < n; i++) await fn();
      return (performance.now() - start) * 1000 / n;
    }
    await round(ways.invoke, 200);
    await round(ways.raw, 200);
    const times = {invoke: [], raw: []};
    for (let r = 0; r < BENCH.rounds; r++) {
      times.raw.push(await round(ways.raw, BENCH.calls));
      times.invoke.push(await round(ways.invoke, BENCH.calls));
    }
    const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    done.postMessage(JSON.stringify({invoke: median(times.invoke), raw: median(times.raw)}));
  } catch (err) {
    done.postMessage(JSON.stringify({error: String(err)}));
  }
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
  if (result.contains("error")) {
    std::fprintf(stderr, "benchmark failed: %s\n", result["error"].get<std::string>().c_str());
    (void)app->exit(1);
    return FALSE;
  }
  double invoke = result["invoke"], raw = result["raw"];
  std::printf("page %s, command %s\n", page_url().c_str(), kNoopCommand);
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

  framework::AppContext context = manifest::build_app_context();
  auto handler = [](framework::Invoke& invoke) {
    if (invoke.command() != kNoopCommand) return false;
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
      // The page's address is on the panel origin, as WebKit reports it to
      // the channel, while its content comes from memory.
      const std::string url = page_url();
      webkit_web_view_load_html(view, kPageHtml, url.c_str());
    });
  };
  auto app = framework::Application::build(std::move(context), handler, setup);
  if (!app) base::fatal("cannot start the benchmark: " + app.error());
  return app->run();
}
