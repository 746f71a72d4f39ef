/*
 * Answers the event commands of a page by passing them to the application's event hub or its emit
 * methods. Page listeners are filed under the label of the calling web view, so a page adds and
 * removes only its own. A return of false means the name is unknown and nothing has been answered.
 */
#include "framework/builtins/builtins.h"
#include "framework/invoke.h"

namespace framework {

namespace {

// An emit_to target: a label, or an object with a "label".
base::Result<std::string> target_label(const Invoke& invoke) {
  auto target = invoke.arg<nlohmann::json>("target");
  if (!target) return base::err(target.error());
  if (target->is_string()) return target->get<std::string>();
  // contains() comes first because operator[] on a non-const object would insert a missing key.
  // Both "main" and {"label":"main"} give main.
  if (target->is_object() && target->contains("label") && (*target)["label"].is_string())
    return (*target)["label"].get<std::string>();
  return base::err("invalid args `target` for command `" + invoke.command() +
                   "`: the target must be a label or an object with a label");
}

}  // namespace

bool event_command(Invoke& invoke, std::string_view name) {
  // Read once for all the commands, but a failure is reported only inside a known one. An unknown
  // name must return false unanswered.
  auto event = invoke.arg<std::string>("event");
  if (name == "listen") {
    if (!event) return invoke.reject(event.error()), true;
    auto handler = invoke.arg<int64_t>("handler");
    if (!handler) return invoke.reject(handler.error()), true;
    invoke.app().event_hub().add_page_listener(invoke.webview().label(), *event, *handler);
    // The handler number doubles as the listener's id: the page sends it back as eventId to
    // unlisten.
    return invoke.resolve(*handler), true;
  }
  if (name == "unlisten") {
    if (!event) return invoke.reject(event.error()), true;
    auto id = invoke.arg<int64_t>("eventId");
    if (!id) return invoke.reject(id.error()), true;
    invoke.app().event_hub().remove_page_listener(invoke.webview().label(), *event, *id);
    return invoke.resolve(nullptr), true;
  }
  if (name == "emit" || name == "emit_to") {
    std::optional<std::string> target;
    if (name == "emit_to") {
      auto label = target_label(invoke);
      if (!label) return invoke.reject(label.error()), true;
      target = *label;
    }
    if (!event) return invoke.reject(event.error()), true;
    // An absent payload and an explicit null are treated alike, and both are sent as null.
    auto payload = invoke.arg<std::optional<nlohmann::json>>("payload");
    if (!payload) return invoke.reject(payload.error()), true;
    nlohmann::json body = payload->value_or(nullptr);
    Application app = invoke.app();
    auto sent = target ? app.emit_to(*target, *event, body) : app.emit(*event, body);
    if (!sent) return invoke.reject(sent.error()), true;
    return invoke.resolve(nullptr), true;
  }
  return false;
}

}  // namespace framework
