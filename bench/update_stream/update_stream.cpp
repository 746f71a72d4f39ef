// Streams an installer of MIB mebibytes in 1 MiB pieces, base64-encoded,
// from the panel page in the main window through tovri_update_chunk (the
// shell's own command handler, own-page test, decoding, append and progress
// event), and the same chunks through a raw WebKit script message with reply
// that only takes the text, in the same window and the same run. Rounds
// alternate between the two; the median of each is reported in MB/s with
// their ratio, and the peak resident memory of this process after 1/8, 1/4,
// 1/2 and all of the first streamed installer.
//
//   run-e2e -- bench_update_stream [MIB] [ROUNDS]
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/fatal.h"
#include "e2e/fake_platform.h"
#include "framework/application.h"
#include "framework/invoke.h"
#include "framework/page_api.h"
#include "framework/webview.h"
#include "shell/invoke_handler.h"
#include "shell/panel_address.h"
#include "shell/setup_app.h"

namespace {

// The page runs the whole measurement and each send awaits its reply, so one chunk is in flight at
// a time. Random bytes are drawn 65536 at a time, the most getRandomValues accepts, and turned to
// text in slices of 0x8000 because apply takes a limited number of arguments. One chunk of 1048576
// bytes becomes 1398104 base64 characters. Four untimed chunks go each way first; the clock of a
// command round starts after tovri_update_begin has answered.
std::string bench_page(int mib, int rounds) {
  return "<!doctype html><meta charset=utf-8><script>const MIB = " + std::to_string(mib) +
         ", ROUNDS = " + std::to_string(rounds) + ";\n" + R"js(
addEventListener('DOMContentLoaded', async () => {
  const handlers = window.webkit.messageHandlers;
  const bytes = new Uint8Array(1 << 20);
  for (let i = 0; i < bytes.length; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  const chunk = btoa(binary);
  let events = 0;
  await window.__SHELL__.event.listen('tovri://update-progress', () => { events++; });

  async function raw(n) {
    const start = performance.now();
    for (let i = 0; i < n; i++) await handlers.bench_raw.postMessage(chunk);
    return performance.now() - start;
  }
  async function command(n, sample) {
    await window.__SHELL__.invoke('tovri_update_begin',
                                  {filename: 'bench.AppImage', total: n * bytes.length});
    const start = performance.now();
    for (let i = 0; i < n; i++) {
      await window.__SHELL__.invoke('tovri_update_chunk', {data: chunk});
      if (sample && [n / 8, n / 4, n / 2, n].includes(i + 1))
        await handlers.bench_memory.postMessage(String(i + 1));
    }
    return performance.now() - start;
  }
  await raw(4);
  await command(4, false);
  const times = {raw: [], command: []};
  for (let r = 0; r < ROUNDS; r++) {
    times.raw.push(await raw(MIB));
    times.command.push(await command(MIB, r === 0));
  }
  const median = xs => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  handlers.bench_done.postMessage(JSON.stringify(
      {raw: median(times.raw), command: median(times.command), events}));
});
</script>)js";
}

// Set once in main before the page text is built from it. on_done divides by it, so it has to
// equal the page's MIB.
int g_mib = 64;
// Time spent in the shell's command handler for tovri_update_chunk (own-page
// test, argument, decoding, append, progress event), GUI thread only.
std::chrono::steady_clock::duration g_handler_time{};
// Counts the four warm-up chunks too: 64 MiB in 3 rounds gives 4 + 3 * 64 = 196 calls.
int g_handler_calls = 0;

// Covers this process alone, not the web processes. The peak is that of the process's whole life,
// so it includes the raw round that runs before the first streamed installer. A field that is not
// found stays "?".
std::string peak_memory() {
  std::ifstream status("/proc/self/status");
  std::string line, peak = "?", now = "?";
  while (std::getline(status, line)) {
    // Six characters are the label with its colon; the kernel's padding and unit stay in the text,
    // which is why the return line adds no space.
    if (line.rfind("VmHWM:", 0) == 0) peak = line.substr(6);
    if (line.rfind("VmRSS:", 0) == 0) now = line.substr(6);
  }
  return "peak" + peak + ", now" + now;
}

gboolean on_raw(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                gpointer) {
  // A receiver has at least to take the text out of the page.
  char* text = jsc_value_to_string(message);
  // The length is taken here, while the text is still allocated; freeing it has to come after.
  JSCValue* answer = jsc_value_new_number(jsc_value_get_context(message),
                                          static_cast<double>(std::char_traits<char>::length(text)));
  g_free(text);
  webkit_script_message_reply_return_value(reply, answer);
  // The reply does not take over this reference, so it is dropped here for every message.
  g_object_unref(answer);
  return TRUE;
}

// The page awaits this reply between two chunks, so no chunk is under way while the memory is
// read. With 64 MiB it is called after chunks 8, 16, 32 and 64. The time it takes falls inside the
// first command round.
gboolean on_memory(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                   gpointer) {
  char* chunks = jsc_value_to_string(message);
  std::printf("after %3s MiB streamed: %s\n", chunks, peak_memory().c_str());
  g_free(chunks);
  JSCValue* answer = jsc_value_new_null(jsc_value_get_context(message));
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
  // MiB to MB, counting decoded bytes for both ways: 64 MiB is 67.1 MB, and a median round of 500
  // ms gives 134.2 MB/s.
  const double megabytes = g_mib * 1.048576;
  const double raw = megabytes / (result["raw"].get<double>() / 1000.0);
  const double command = megabytes / (result["command"].get<double>() / 1000.0);
  std::printf("raw script message, %d x 1 MiB:      %8.1f MB/s\n", g_mib, raw);
  std::printf("tovri_update_chunk, %d x 1 MiB:      %8.1f MB/s\n", g_mib, command);
  std::printf("ratio command / raw:                 %8.3f (aim: at least 0.8)\n", command / raw);
  std::printf("progress events heard by the page:   %d\n", result["events"].get<int>());
  // The first figure is a mean over all handler calls, warm-up included; the second is the median
  // round divided by its chunks.
  std::printf("in the command handler, per chunk:   %8.2f ms (of %.2f ms per command chunk)\n",
              std::chrono::duration<double, std::milli>(g_handler_time).count() / g_handler_calls,
              result["command"].get<double>() / g_mib);
  // Stdout is block buffered when it goes to a pipe or file, so the results are pushed out before
  // the exit is requested.
  std::fflush(stdout);
  (void)app->exit(0);
  return FALSE;
}

// The detail after "::" limits the callback to messages sent to this one name. The GCallback cast
// drops type checking, so each callback must have the signal's exact signature.
void register_reply_handler(WebKitUserContentManager* manager, const char* name, GCallback callback,
                            gpointer data) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, name, nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + name;
  g_signal_connect(manager, signal.c_str(), callback, data);
}

}  // namespace

int main(int argc, char** argv) {
  g_mib = argc > 1 ? std::atoi(argv[1]) : 64;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  // A multiple of 8 keeps n / 8, n / 4 and n / 2 whole, since the page compares them with a chunk
  // count: 12 / 8 = 1.5 would never match. Text that is no number reads as 0 and is refused as
  // well.
  if (g_mib < 8 || g_mib % 8 != 0 || rounds < 1) base::fatal("usage: bench_update_stream [MIB, a multiple of 8] [ROUNDS]");
  // The final 0 keeps a value the caller has already set. TMPDIR below is replaced regardless.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  setenv("TMPDIR", (std::string(std::getenv("E2E_ROOT") ? std::getenv("E2E_ROOT") : "/tmp")).c_str(), 1);

  // Declared before the application, so it is destroyed after it and can serve the page for the
  // whole run.
  e2e::FakePlatform platform;
  platform.serve("/app/merovane", bench_page(g_mib, rounds));
  if (auto started = platform.start(); !started.ok()) {
    base::fatal("cannot serve the panel page (run under run-e2e): " + started.error());
  }

  // Every command is admitted at once, so the command figure leaves out the cost of a real
  // permission check.
  framework::AppContext context;
  context.config.global_page_api = true;
  context.global_scripts = {framework::global_page_api_script()};
  context.admit = [](std::string_view, std::string_view, std::string_view,
                     const framework::CallingPage&) { return true; };

  // The update slot is managed before the window exists, so it is in place when the page sends its
  // first update command. The application copy is on the heap because on_done uses it long after
  // this function has returned.
  auto setup = [](framework::Application& app) -> base::Result<void> {
    app.manage<shell::UpdateSlotHandle>(std::make_shared<shell::UpdateSlot>());
    framework::WindowOptions options;
    options.label = "main";
    options.title = "update stream";
    options.address = framework::ExternalUrl{std::string(shell::PANEL_ADDRESS)};
    options.inner_size = framework::LogicalSize{640, 480};
    auto window = app.create_window(std::move(options));
    if (!window) return base::err(window.error());
    auto* keep = new framework::Application(app);
    return window->webview().with_webview([keep](WebKitWebView* view) {
      WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
      register_reply_handler(manager, "bench_raw", G_CALLBACK(on_raw), nullptr);
      register_reply_handler(manager, "bench_memory", G_CALLBACK(on_memory), nullptr);
      register_reply_handler(manager, "bench_done", G_CALLBACK(on_done), keep);
    });
  };
  // Only chunks are timed; tovri_update_begin and the page's other commands pass straight through.
  // The time ends when the handler returns, so script and message transport are not in it.
  auto handler = [](framework::Invoke& invoke) {
    if (invoke.command() != "tovri_update_chunk") return shell::invoke_handler(invoke);
    const auto start = std::chrono::steady_clock::now();
    const bool taken = shell::invoke_handler(invoke);
    g_handler_time += std::chrono::steady_clock::now() - start;
    ++g_handler_calls;
    return taken;
  };
  auto app = framework::Application::build(std::move(context), handler, setup);
  if (!app) base::fatal("cannot start the benchmark: " + app.error());
  // Printed before the main loop runs, as the figure to compare the later samples with.
  std::printf("before streaming: %s\n", peak_memory().c_str());
  return app->run();
}
