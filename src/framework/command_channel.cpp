#include "framework/command_channel.h"

#include <webkit2/webkit2.h>

#include "framework/admission_cache.h"
#include "framework/app_core.h"
#include "framework/builtins/builtins.h"
#include "framework/channel_request.h"
#include "framework/gobject_ptr.h"
#include "framework/invoke.h"
#include "framework/js_value_json.h"
#include "framework/local_scheme.h"
#include "framework/page_api.h"
#include "framework/window_core.h"

namespace framework {

namespace {

// The WebKit side of one request's answer. Its references are given up on
// the GUI thread; once the loop has ended they are left alone.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, std::shared_ptr<GuiQueue> gui)
      : m_reply(webkit_script_message_reply_ref(reply)),
        m_context(JSC_CONTEXT(g_object_ref(context))),
        m_gui(std::move(gui)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  ~PendingReply() {
    if (m_gui->on_gui_thread()) {
      release(m_reply, m_context);
      return;
    }
    m_gui->post([reply = m_reply, context = m_context](Live live) {
      if (live == Live::Yes) release(reply, context);
    });
  }

  // Answers at once on the GUI thread, so a command answered inline costs
  // no trip through the main loop; from elsewhere the answer is posted.
  static void answer(const std::shared_ptr<PendingReply>& self, std::string text) {
    if (self->m_gui->on_gui_thread()) {
      self->send(text);
      return;
    }
    self->m_gui->post([self, text = std::move(text)](Live live) {
      if (live == Live::Yes) self->send(text);
    });
  }

 private:
  static void release(WebKitScriptMessageReply* reply, JSCContext* context) {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  void send(const std::string& text) const {
    GObjectPtr<JSCValue> value(jsc_value_new_string(m_context, text.c_str()), Adopt::Take);
    webkit_script_message_reply_return_value(m_reply, value.get());
  }

  WebKitScriptMessageReply* const m_reply;
  JSCContext* const m_context;
  const std::shared_ptr<GuiQueue> m_gui;
};

std::shared_ptr<ReplySink> reply_sink(WebKitScriptMessageReply* reply, JSCContext* context,
                                      std::shared_ptr<GuiQueue> gui) {
  auto pending = std::make_shared<PendingReply>(reply, context, std::move(gui));
  return std::make_shared<ReplySink>([pending = std::move(pending)](std::string text) {
    PendingReply::answer(pending, std::move(text));
  });
}

CallingPage calling_page(const char* uri) {
  std::string url = uri ? uri : "";
  bool local = is_local_url(url);
  return {local, std::move(url)};
}

// What the signal handler of one web view's channel holds.
struct Channel {
  std::weak_ptr<WindowCore> window;
  AdmissionCache admission;  // GUI thread
};

// The channel script sends a request as its JSON text or, when it is large
// and exactly the text JSON.stringify gives for its value, as that value, so
// that both forms read the same.
base::Result<ChannelRequest> read_request(JSCValue* message) {
  if (jsc_value_is_string(message)) {
    char* text = jsc_value_to_string(message);
    auto request = parse_channel_request(text);
    g_free(text);
    return request;
  }
  if (jsc_value_is_object(message) && !jsc_value_is_array(message)) {
    auto value = json_from_js_value(message);
    if (!value) return base::err("command request is not JSON");
    return channel_request_from_json(std::move(*value));
  }
  return base::err("command request is not a string");
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* channel = static_cast<Channel*>(data);
  auto window = channel->window.lock();
  if (!window || !window->alive) return FALSE;
  auto app = window->app.lock();
  if (!app) return FALSE;
  auto sink = reply_sink(reply, jsc_value_get_context(message), window->gui);

  auto request = read_request(message);
  if (!request) {
    sink->send(failure_reply(request.error()));
    return TRUE;
  }
  const char* uri = window->webview ? webkit_web_view_get_uri(window->webview) : nullptr;
  const CallingPage page = calling_page(uri);
  const AdmitFn& permission_set = app->context.admit;
  AdmitFn admit = [&](std::string_view command, std::string_view window_label,
                      std::string_view webview_label, const CallingPage& caller) {
    return channel->admission.admitted(command, window_label, webview_label, caller, permission_set);
  };
  // The invoke keeps the application, and so its handler and permission
  // set, alive.
  const CommandHandler& handler = app->handler;
  Invoke invoke(std::move(request->command), std::move(request->args), Window(std::move(window)),
                Application(std::move(app)), std::move(sink), page);
  dispatch_command(invoke, page, admit, handler);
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
      manager, signal.c_str(), G_CALLBACK(on_message), new Channel{window, {}},
      [](gpointer data, GClosure*) { delete static_cast<Channel*>(data); }, G_CONNECT_DEFAULT);
}

void dispatch_command(Invoke& invoke, const CallingPage& page, const AdmitFn& admit,
                      const CommandHandler& handler) {
  const std::string& label = invoke.window().label();
  if (!admit || !admit(invoke.command(), label, label, page)) {
    invoke.reject("Command " + invoke.command() + " not allowed by ACL");
    return;
  }
  // A copy: the handler may move the invoke away to answer it later.
  const std::string name = invoke.command();
  bool taken = is_builtin_command(name) ? run_builtin_command(invoke) : handler && handler(invoke);
  if (!taken) invoke.reject("Command " + name + " not found");
}

}  // namespace framework
