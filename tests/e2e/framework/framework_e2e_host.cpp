// A small program on the framework and the real application context, for the
// framework's end-to-end tests. It opens one window and stands in for the
// shell's command handler with a few commands of the same names and
// arguments. What it sees goes to standard output, one line each:
//   handled: NAME            a command reached the handler
//   app-listener: PAYLOAD    the application's own listener heard "e2e-ping"
//   after-close: TEXT        what the web view said once its window was gone
//   exit: STATUS             the event loop ended with STATUS
// and the pages' console lines.
//
//   framework_e2e_host --label LABEL (--url URL | --local PATH) [--script FILE]
//                      [--close-probe 1]
//
// FILE is registered as the window's initialization script (top frame only).
// The tovri_window_ctl ops "open" {label} (another window on the same page
// and script) and "menu-bar" {label} (the texts of that window's menu bar
// items) serve the menu tests.
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <latch>
#include <thread>
#include <iostream>
#include <sstream>
#include <string>

#include <webkit2/webkit2.h>

#include "base/fatal.h"
#include "framework/application.h"
#include "framework/invoke.h"
#include "manifest/app_context.h"

namespace {

struct Options {
  std::string label = "main";
  framework::PageAddress address = framework::LocalPage{"index.html"};
  std::string script;
  bool wait_for_close_probe = false;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--label") {
      options.label = value;
    } else if (flag == "--url") {
      options.address = framework::ExternalUrl{value};
    } else if (flag == "--local") {
      options.address = framework::LocalPage{value};
    } else if (flag == "--close-probe") {
      options.wait_for_close_probe = value == "1";
    } else if (flag == "--script") {
      std::ifstream in(value);
      if (!in) base::fatal("cannot read " + value);
      std::stringstream text;
      text << in.rdbuf();
      options.script = text.str();
    } else {
      base::fatal("unknown option " + flag);
    }
  }
  return options;
}

// Counted down once the "close" probe has written its lines, so that the
// process does not end under it when the last window has gone.
std::latch close_probe_done(1);
Options g_options;

framework::WindowOptions window_options(const std::string& label) {
  framework::WindowOptions window;
  window.label = label;
  window.address = g_options.address;
  window.title = "framework e2e " + label;
  window.inner_size = framework::LogicalSize{800, 600};
  if (!g_options.script.empty()) window.initialization_scripts.push_back(g_options.script);
  return window;
}

// The item texts of the menu bar above the web view, if there is one.
base::Result<nlohmann::json> menu_bar_texts(GtkWindow* window) {
  nlohmann::json texts = nlohmann::json::array();
  GtkWidget* layout = gtk_bin_get_child(GTK_BIN(window));
  if (!GTK_IS_CONTAINER(layout)) return texts;
  GList* children = gtk_container_get_children(GTK_CONTAINER(layout));
  for (GList* child = children; child; child = child->next) {
    if (!GTK_IS_MENU_BAR(child->data)) continue;
    GList* items = gtk_container_get_children(GTK_CONTAINER(child->data));
    for (GList* item = items; item; item = item->next)
      texts.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)));
    g_list_free(items);
  }
  g_list_free(children);
  return texts;
}

base::Result<nlohmann::json> result_of(const base::Result<std::string>& text) {
  if (!text) return base::err(text.error());
  return nlohmann::json(*text);
}

void say(const std::string& line) {
  std::cout << line << std::endl;
}

// Stands in for the shell's handler: the same names and argument types.
bool handle(framework::Invoke& invoke) {
  const std::string& name = invoke.command();
  if (name == "tts_speak") {
    auto text = invoke.arg<std::string>("text");
    if (!text) return invoke.reject(text.error()), true;
    auto lang = invoke.arg<std::optional<std::string>>("lang");
    if (!lang) return invoke.reject(lang.error()), true;
    auto rate = invoke.arg<std::optional<double>>("rate");
    if (!rate) return invoke.reject(rate.error()), true;
    say("handled: " + name);
    return invoke.resolve(nullptr), true;
  }
  if (name == "tovri_update_begin") {
    auto filename = invoke.arg<std::string>("filename");
    if (!filename) return invoke.reject(filename.error()), true;
    auto total = invoke.arg<std::optional<uint64_t>>("total");
    if (!total) return invoke.reject(total.error()), true;
    say("handled: " + name);
    return invoke.resolve(total->value_or(0)), true;
  }
  if (name == "tovri_app_ready") {
    say("handled: " + name);
    return invoke.resolve(invoke.window().label()), true;
  }
  if (name == "tovri_window_ctl") {
    // Answered from the async runtime, as the shell does; the window and web
    // view are used from that worker thread.
    framework::Application app = invoke.app();
    app.runtime().spawn([invoke = std::move(invoke)]() mutable {
      auto op = invoke.arg<std::string>("op");
      if (!op) return invoke.reject(op.error());
      say("handled: tovri_window_ctl");
      framework::Window window = invoke.window();
      if (*op == "url") return invoke.respond(result_of(window.webview().url()));
      if (*op == "open" || *op == "menu-bar") {
        auto label = invoke.arg<std::string>("label");
        if (!label) return invoke.reject(label.error());
        if (*op == "open") {
          auto opened = framework::Application(invoke.app()).create_window(window_options(*label));
          if (!opened) return invoke.reject(opened.error());
          return invoke.resolve(nullptr);
        }
        auto target = invoke.app().window(*label);
        if (!target) return invoke.reject("no window " + *label);
        return invoke.respond(target->query<nlohmann::json>(menu_bar_texts));
      }
      if (*op == "size") {
        auto done = window.set_inner_size({640, 480});
        if (!done) return invoke.reject(done.error());
        base::Result<nlohmann::json> size = base::err("not resized");
        for (int i = 0; i < 100; ++i) {
          size = window.query<nlohmann::json>([](GtkWindow* gtk) -> base::Result<nlohmann::json> {
            int width = 0, height = 0;
            gtk_window_get_size(gtk, &width, &height);
            return nlohmann::json{width, height};
          });
          if (size && *size == nlohmann::json{640, 480}) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return invoke.respond(size);
      }
      if (*op == "close") {
        invoke.resolve(nullptr);
        auto closed = window.close();
        for (int i = 0; i < 100 && window.is_alive(); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto url = window.webview().url();
        say("after-close: " + (url ? *url : url.error()));
        auto shown = window.show();
        say("show-after-close: " + (shown ? std::string("ok") : shown.error()));
        close_probe_done.count_down();
        return;
      }
      invoke.resolve("async:" + *op);
    });
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  g_options = options;
  // The same display workarounds as the shell's start-up.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  auto app = framework::Application::build(
      manifest::build_app_context(), handle,
      [options](framework::Application& app) -> base::Result<void> {
        app.listen("e2e-ping", [](const nlohmann::json& payload) {
          say("app-listener: " + payload.dump());
        });
        framework::WindowOptions window = window_options(options.label);
        window.title = "framework e2e";
        auto created = app.create_window(std::move(window));
        if (!created) return base::err(created.error());
        // Page console lines end up in the captured output of the test.
        return created->webview().with_webview([](WebKitWebView* view) {
          webkit_settings_set_enable_write_console_messages_to_stdout(
              webkit_web_view_get_settings(view), TRUE);
        });
      });
  if (!app) base::fatal("error while running the e2e host: " + app.error());
  int status = app->run();
  say("exit: " + std::to_string(status));
  if (options.wait_for_close_probe) close_probe_done.wait();
  return status;
}
