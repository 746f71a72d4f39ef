/*
 * Follows one command at a time from the admission check through the built-in groups to the
 * application's handler. The fixture's send records what admission was shown, captures the reply
 * text and returns it parsed, so that tests can compare whole envelopes. Admission refuses names
 * containing "refused"; what it accepts goes to a built-in group or to m_handler. Tests set
 * m_handler before sending and read seen and handled afterwards.
 */
#include <gtest/gtest.h>

#include "framework/app_core.h"
#include "framework/command_channel.h"
#include "framework/invoke.h"

namespace framework {
namespace {

// One request through admission and routing, with the reply captured; no
// window system is involved (the groups used here touch no window).
class Dispatch : public ::testing::Test {
 protected:
  // Admission receives string views, so the record keeps its own copies that outlive the call.
  struct Seen {
    std::string command, window, webview;
    CallingPage page;
  };

  Dispatch() : m_core(std::make_shared<AppCore>()) {
    m_core->gui = GuiQueue::create();
    // These values are what the app.* commands are expected to answer with.
    m_core->context.package.name = "Tovri-merovane";
    m_core->context.config.version = "1.0.0";
    m_core->context.config.identifier = "io.tovri.desktop.merovane";
    m_window = std::make_shared<WindowCore>("main", m_core->gui, m_core);
  }

  // Sends `command` with `args`; returns the reply envelope.
  nlohmann::json send(const std::string& command, nlohmann::json args = nlohmann::json::object(),
                      CallingPage page = {false, "https://web.tovri.ir/app"}) {
    std::string reply = "<none>";
    // The sink writes to a local of this function, so send suits commands that answer before
    // dispatch_command returns; a reply from a worker needs the waiting kind of fixture in
    // command_fixture.h.
    auto sink = std::make_shared<ReplySink>([&](std::string text) { reply = std::move(text); });
    Invoke invoke(command, Args::from_json(command, std::move(args)), Window(m_window),
                  Application(m_core), sink);
    AdmitFn admit = [this](std::string_view c, std::string_view w, std::string_view v,
                           const CallingPage& p) {
      seen.push_back({std::string(c), std::string(w), std::string(v), p});
      // The call is recorded before the verdict, so refused commands appear in seen as well.
      return c.find("refused") == std::string_view::npos;
    };
    dispatch_command(invoke, page, admit, m_handler);
    return reply == "<none>" ? nlohmann::json("<none>") : nlohmann::json::parse(reply);
  }

  static nlohmann::json error(std::string text) { return {{"ok", false}, {"error", text}}; }
  static nlohmann::json value(nlohmann::json v) { return {{"ok", true}, {"value", v}}; }

  std::shared_ptr<AppCore> m_core;
  std::shared_ptr<WindowCore> m_window;
  CommandHandler m_handler;
  std::vector<Seen> seen;
  std::vector<std::string> handled;
};

TEST_F(Dispatch, AdmissionSeesTheCallerAndRefusesBeforeAnyHandler) {
  m_handler = [&](Invoke& invoke) {
    handled.push_back(invoke.command());
    return false;
  };
  EXPECT_EQ(send("tovri_refused_cmd"), error("Command tovri_refused_cmd not allowed by ACL"));
  // A dotted name is refused with the same text as a plain one, so admission comes before the
  // choice between built-in groups and handler.
  EXPECT_EQ(send("window.refused_setter"), error("Command window.refused_setter not allowed by ACL"));
  EXPECT_TRUE(handled.empty());

  send("x", {}, {true, "tovri://localhost/index.html"});
  // Three calls reached admission, two refused and one admitted, which is why the local page's
  // call is at index 2.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].command, "x");
  EXPECT_EQ(seen[2].window, "main");
  // The webview is reported under the same label as its window.
  EXPECT_EQ(seen[2].webview, "main");
  EXPECT_TRUE(seen[2].page.local);
  EXPECT_EQ(seen[0].page.url, "https://web.tovri.ir/app");
}

TEST_F(Dispatch, NamesThatNobodyTakesAreNotFound) {
  m_handler = [&](Invoke& invoke) {
    handled.push_back(invoke.command());
    // Returning false says the handler did not take the command, and the dispatcher then answers
    // "not found"; returning true means the handler has dealt with it.
    if (invoke.command() != "tovri_app_ready") return false;
    invoke.resolve(nullptr);
    return true;
  };
  EXPECT_EQ(send("tovri_app_ready"), value(nullptr));
  EXPECT_EQ(send("zolv_private_window"), error("Command zolv_private_window not found"));
  // Built-in groups never fall through to the application's handler.
  for (const char* name : {"webview.toggle_devtools", "tray.nothing",
                           "window.set_size", "app.nothing"})
    EXPECT_EQ(send(name), error(std::string("Command ") + name + " not found")) << name;
  // A dotted name outside the built-in groups is the application's.
  EXPECT_EQ(send("speech.say"), error("Command speech.say not found"));
  // The four names in built-in groups are absent here, which proves they were answered without
  // asking the handler; the same error text alone could not show that.
  EXPECT_EQ(handled, (std::vector<std::string>{"tovri_app_ready", "zolv_private_window", "speech.say"}));
}

TEST_F(Dispatch, NoHandlerAndNoPermissionSetRefuseSafely) {
  // m_handler is still an empty function here, and dispatch must answer rather than call it, since
  // calling an empty std::function throws.
  EXPECT_EQ(send("anything"), error("Command anything not found"));
  std::string reply;
  auto sink = std::make_shared<ReplySink>([&](std::string text) { reply = std::move(text); });
  Invoke invoke("app.name", Args::from_json("app.name", {}), Window(m_window), Application(m_core), sink);
  // An empty admission function counts as a refusal, even for app.name, which would otherwise be
  // answered from the context.
  dispatch_command(invoke, {}, AdmitFn{}, m_handler);
  EXPECT_EQ(nlohmann::json::parse(reply), error("Command app.name not allowed by ACL"));
}

TEST_F(Dispatch, BuiltinGroupsAnswerFromTheContext) {
  EXPECT_EQ(send("app.name"), value("Tovri-merovane"));
  EXPECT_EQ(send("app.version"), value("1.0.0"));
  EXPECT_EQ(send("app.identifier"), value("io.tovri.desktop.merovane"));
  EXPECT_EQ(send("path.basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}), value("b"));
  // The joined path is normalised: "/a" followed by "../b" steps back out of "a" and gives "/b".
  EXPECT_EQ(send("path.join", {{"paths", {"/a", "../b"}}}), value("/b"));
  // The text after the colon is nlohmann's own type error, so a change in that library's wording
  // would show up in this test.
  EXPECT_EQ(send("path.basename", {{"path", 3}}),
            error("invalid args `path` for command `path.basename`: [json.exception.type_error.302] "
                  "type must be string, but is number"));
  // The second element is the wrong one, yet the error names the whole `paths` argument and not an
  // index.
  EXPECT_EQ(send("path.join", {{"paths", {"a", 1}}}),
            error("invalid args `paths` for command `path.join`: [json.exception.type_error.302] "
                  "type must be string, but is number"));
  EXPECT_EQ(send("resources.close", {{"rid", 9}}), error("resource id 9 is not open"));
}

TEST_F(Dispatch, PageEventListenersAreKeptPerWebView) {
  EXPECT_EQ(send("event.listen", {{"event", "ping"}, {"handler", 4}}), value(4));
  // The map goes from webview label to handler ids. Passing nullopt asks for every webview that
  // listens; the sending window is "main", so the id is filed under that label.
  EXPECT_EQ(m_core->events.page_handlers("ping", std::nullopt),
            (std::map<std::string, std::vector<int64_t>>{{"main", {4}}}));
  EXPECT_EQ(send("event.unlisten", {{"event", "ping"}, {"eventId", 4}}), value(nullptr));
  EXPECT_TRUE(m_core->events.page_handlers("ping", std::nullopt).empty());
  // A missing argument is worded differently from one with the wrong type, though both start by
  // naming the argument and the command.
  EXPECT_EQ(send("event.listen", {{"event", "ping"}}),
            error("invalid args `handler` for command `event.listen`: command event.listen missing "
                  "required key handler"));
}

TEST_F(Dispatch, AnInvokeIsAnsweredOnce) {
  m_handler = [&](Invoke& invoke) {
    invoke.resolve(1);
    invoke.reject("second answer");
    // Copies share the answered state: the copy already counts as answered, and its resolve(2) is
    // dropped like the reject before it. The page gets 1, the first answer.
    Invoke copy = invoke;
    copy.resolve(2);
    EXPECT_TRUE(copy.answered());
    return true;
  };
  EXPECT_EQ(send("twice"), value(1));
}

}  // namespace
}  // namespace framework
