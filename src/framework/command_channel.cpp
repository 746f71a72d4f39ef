#include "framework/command_channel.h"

#include <webkit2/webkit2.h>

#include "framework/app_core.h"
#include "framework/builtins.h"
#include "framework/channel_request.h"
#include "framework/gobject_ptr.h"
#include "framework/invoke.h"
#include "framework/local_scheme.h"
#include "framework/page_api.h"
#include "framework/window_core.h"

namespace framework {

namespace {

using WeakWindow = std::weak_ptr<WindowCore>;

// The WebKit side of one request's answer. Its references are given up on
// the GUI thread; once the loop has ended they are left alone.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

std::shared_ptr<ReplySink> reply_sink(WebKitScriptMessageReply* reply, JSCContext* context,
                                      std::shared_ptr<GuiQueue> gui) {
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  auto release = [](PendingReply* pending) {
    webkit_script_message_reply_unref(pending->reply);
    g_object_unref(pending->context);
    delete pending;
  };
  std::shared_ptr<PendingReply> holder(new PendingReply{reply, context}, [gui, release](PendingReply* p) {
    if (gui->on_gui_thread()) return release(p);
    gui->post([p, release](Live live) {
      if (live == Live::Yes) release(p);
    });
  });
  return std::make_shared<ReplySink>([holder, gui](std::string text) {
    auto answer = [holder, text = std::move(text)] {
      GObjectPtr<JSCValue> value(jsc_value_new_string(holder->context, text.c_str()), Adopt::Take);
      webkit_script_message_reply_return_value(holder->reply, value.get());
    };
    if (gui->on_gui_thread()) return answer();
    gui->post([answer](Live live) {
      if (live == Live::Yes) answer();
    });
  });
}

CallingPage calling_page(WebKitWebView* webview) {
  const char* uri = webview ? webkit_web_view_get_uri(webview) : nullptr;
  std::string url = uri ? uri : "";
  if (is_local_url(url)) return {true, url};
  return {false, url};
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto window = static_cast<WeakWindow*>(data)->lock();
  if (!window || !window->alive) return FALSE;
  auto app = window->app.lock();
  if (!app) return FALSE;
  auto sink = reply_sink(reply, jsc_value_get_context(message), window->gui);

  if (!jsc_value_is_string(message)) {
    sink->send(failure_reply("command request is not a string"));
    return TRUE;
  }
  char* text = jsc_value_to_string(message);
  auto request = parse_channel_request(text);
  g_free(text);
  if (!request) {
    sink->send(failure_reply(request.error()));
    return TRUE;
  }
  Invoke invoke(request->command, std::move(request->args), Window(window), Application(app),
                std::move(sink));
  dispatch_command(invoke, calling_page(window->webview), app->context.admit, app->handler);
  return TRUE;
}

}  // namespace

void install_command_channel(WebKitUserContentManager* manager,
                             const std::shared_ptr<WindowCore>& window) {
  std::string script(channel::world_script());
  WebKitUserScript* user_script = webkit_user_script_new_for_world(
      script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, channel::kWorldName, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, user_script);
  webkit_user_script_unref(user_script);

  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, channel::kHandlerName, channel::kWorldName);
  std::string signal = std::string("script-message-with-reply-received::") + channel::kHandlerName;
  g_signal_connect_data(
      manager, signal.c_str(), G_CALLBACK(on_message), new WeakWindow(window),
      [](gpointer data, GClosure*) { delete static_cast<WeakWindow*>(data); }, G_CONNECT_DEFAULT);
}

void dispatch_command(Invoke& invoke, const CallingPage& page, const AdmitFn& admit,
                      const CommandHandler& handler) {
  const std::string name = invoke.command();
  const std::string label = invoke.window().label();
  if (!admit || !admit(name, label, label, page)) {
    invoke.reject("Command " + name + " not allowed by ACL");
    return;
  }
  bool taken = is_builtin_command(name) ? run_builtin_command(invoke) : handler && handler(invoke);
  if (!taken) invoke.reject("Command " + name + " not found");
}

}  // namespace framework
