// The framework in a real window: the host program (framework_e2e_host) on
// the real application context, pages of the fake platform, and probes that
// report what they saw.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "e2e/command_outcome.h"
#include "e2e/e2e_environment.h"
#include "e2e/fake_platform.h"
#include "e2e/program_under_test.h"
#include "framework_e2e_fixture.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

using e2e::outcome;

// Starts a fresh host for each row and has its page make one call, tovri_app_ready, which the host
// answers with the label of the calling window. A row labelled private-room must therefore come
// back as ok: "private-room", while a refused row gets the access list's error and leaves no trace
// in the handler.
TEST_F(FrameworkE2e, AdmissionByWindowLabelAndOrigin) {
  struct Row {
    const char* label;
    // The host's address flag and its value. The value, address[1], also names the row in failure
    // messages.
    std::vector<std::string> address;
    bool admitted;
  };
  // The query and fragment are there on purpose: the admitted rows also show that neither gets in
  // the way of matching the origin.
  const std::string https = kBase + "/app/e2e?q=1#frag";
  // The first eight rows share one address, so only the label decides: "private-" passes with
  // nothing after its hyphen, "private" without one does not, and case counts. The later rows keep
  // the label main, so only the address decides: a subdomain of any tried depth passes over https,
  // while plain http, a name that merely ends in the same letters (nottovri.ir) and one that
  // merely starts with the domain are refused.
  const Row rows[] = {
      {"main", {"--url", https}, true},
      {"private-", {"--url", https}, true},
      {"private-room", {"--url", https}, true},
      {"tovri-vardel-7", {"--url", https}, true},
      {"private", {"--url", https}, false},
      {"tovri-game", {"--url", https}, false},
      {"Main", {"--url", https}, false},
      {"PRIVATE-x", {"--url", https}, false},
      {"main", {"--url", "http://web.tovri.ir/app/e2e"}, false},
      {"main", {"--url", "https://app.tovri.ir/app/e2e"}, true},
      {"main", {"--url", "https://a.b.c.tovri.ir/app/e2e"}, true},
      {"main", {"--url", "https://nottovri.ir/app/e2e"}, false},
      {"main", {"--url", "https://foreign.example/app/e2e"}, false},
      {"main", {"--url", "https://tovri.ir.foreign.example/app/e2e"}, false},
      {"main", {"--local", "index.html"}, true},
  };
  int n = 0;
  for (const Row& row : rows) {
    // A tag of its own per row keeps a report left over from an earlier row from being taken for
    // this one.
    std::string tag = "admission-" + std::to_string(n++);
    auto report = run(row.label, row.address, plan_script(tag, json::array({{"tovri_app_ready", {}}})), tag);
    ASSERT_TRUE(report);
    // The label goes through json::dump because the outcome shows the answer as JSON, quotes
    // included.
    std::string expected = row.admitted ? "ok: " + json(row.label).dump()
                                        : "error: Command tovri_app_ready not allowed by ACL";
    EXPECT_EQ(outcome((*report)["results"][0]), expected)
        << row.label << " " << row.address[1] << " (" << (*report)["href"] << ")";
    // The handler writes its line only when it runs, so zero lines shows that the refusal came
    // before the handler and not from it.
    EXPECT_EQ(handled().size(), row.admitted ? 1u : 0u) << row.label << " " << row.address[1];
    m_host->stop();
  }
}

// Tells apart the ways a name can end: answered by the framework, refused by the access list ("not
// allowed by ACL"), or admitted with nobody to answer it ("not found"). The results are compared
// in plan order, so a new call needs its expected line at the same position.
TEST_F(FrameworkE2e, CommandNamesAreAdmittedExactlyAndAnsweredOrNotFound) {
  // json::array is needed here. A plain braced list of pairs that each begin with a string would
  // become a JSON object, which sorts its keys and keeps one entry per name.
  json plan = json::array({
      {"app.name", {}},
      {"app.version", {}},
      {"app.identifier", {}},
      {"window.label", {}},
      {"window.set_size", {{"value", {{"Logical", {{"width", 10}, {"height", 10}}}}}}},
      {"zolv_private_window", {}},
      {"Tovri_app_ready", {}},
      {"tovri-app-ready", {}},
      {"tovri_app_ready ", {}},
      {"webview.toggle_devtools", {}},
      {"image.new", {}},
  });
  auto report = run("main", {"--url", kBase + "/app/e2e"}, plan_script("names", plan), "names");
  ASSERT_TRUE(report);
  std::vector<std::string> got;
  for (const json& result : (*report)["results"]) got.push_back(outcome(result));
  // A capital letter, a hyphen for an underscore or a trailing space each makes a different name.
  // The trailing space shows up as the double space before "not allowed".
  EXPECT_EQ(got, (std::vector<std::string>{
                     "ok: \"Tovri-merovane\"",
                     "ok: \"1.0.0\"",
                     "ok: \"io.tovri.desktop.merovane\"",
                     "ok: \"main\"",
                     "error: Command window.set_size not allowed by ACL",
                     "error: Command zolv_private_window not found",
                     "error: Command Tovri_app_ready not allowed by ACL",
                     "error: Command tovri-app-ready not allowed by ACL",
                     "error: Command tovri_app_ready  not allowed by ACL",
                     "error: Command webview.toggle_devtools not found",
                     "error: invalid args `rgba` for command `image.new`: command image.new missing required key rgba",
                 }));
  // The host writes a handled line only inside the branch of a command it knows, and no name in
  // this plan matches one exactly.
  EXPECT_TRUE(handled().empty());
}

// The handler reads its arguments one after another and rejects at the first that fails, before it
// writes its handled line. For {"text": "hi", "rate": "fast"} the text is read, the absent lang is
// accepted as an empty optional, and rate is the one reported.
TEST_F(FrameworkE2e, ArgumentErrorsComeBeforeTheCommandBody) {
  json plan = json::array({
      {"tts_speak", json::object()},
      {"tts_speak", {{"text", 5}}},
      {"tts_speak", {{"text", "hi"}, {"rate", "fast"}}},
      {"tts_speak", {{"__bytes", {1, 2, 3}}}},
      {"tovri_update_begin", {{"filename", "a.deb"}, {"total", -1}}},
      {"tovri_update_begin", {{"filename", "a.deb"}, {"total", 1.5}}},
      {"tovri_update_begin", {{"filename", "a.deb"}, {"total", nullptr}}},
      {"tovri_update_begin", {{"filename", "a.deb"}, {"total", 7}}},
      {"tovri_window_ctl", {{"op", "front"}}},
      {"tovri_window_ctl", {{"width", 1}}},
  });
  auto report = run("main", {"--url", kBase + "/app/e2e"}, plan_script("args", plan), "args");
  ASSERT_TRUE(report);
  std::vector<std::string> got;
  for (const json& result : (*report)["results"]) got.push_back(outcome(result));
  // A null total is an empty optional, which the handler answers with value_or(0), hence "ok: 0";
  // a total of 7 comes back as it is. The op "front" has no branch of its own in the host and is
  // echoed as "async:front".
  EXPECT_EQ(got, (std::vector<std::string>{
      "error: invalid args `text` for command `tts_speak`: command tts_speak missing required key text",
      "error: invalid args `text` for command `tts_speak`: [json.exception.type_error.302] type must be string, but is number",
      "error: invalid args `rate` for command `tts_speak`: [json.exception.type_error.302] type must be number, but is string",
      "error: invalid args `text` for command `tts_speak`: command tts_speak expected a value for key text but the IPC call used a bytes payload",
      "error: invalid args `total` for command `tovri_update_begin`: type must be an unsigned integer, but is a negative number",
      "error: invalid args `total` for command `tovri_update_begin`: type must be an integer, but is a fractional number",
      "ok: 0",
      "ok: 7",
      "ok: \"async:front\"",
      "error: invalid args `op` for command `tovri_window_ctl`: command tovri_window_ctl missing required key op",
  }));
  // Only the calls whose arguments were read in full reached the bodies.
  EXPECT_EQ(handled(), (std::vector<std::string>{"tovri_update_begin", "tovri_update_begin",
                                                 "tovri_window_ctl"}));
}

// A large request travels from the channel script as its parsed value rather
// than as text; answers and argument errors must be those of a small one.
TEST_F(FrameworkE2e, LargeRequestsAreReadAsSmallOnes) {
  const std::string long_name(40000, 'x');
  // The handler never asks for "pad". It only makes a request large whose own arguments are short,
  // so the answer must not depend on it.
  const std::string pad(40000, 'p');
  // In path.join the "../b" cancels the 40000-character component, so a large request has the
  // short answer /a/b/ plus the last part. That part holds a two-byte and a four-byte UTF-8
  // character, to show that text outside ASCII survives the trip. path.basename covers the
  // opposite case, where the answer is large too.
  json plan = json::array({
      {"path.basename", {{"path", "/a/" + long_name}}},
      {"path.join", {{"paths", {"/a/" + long_name, "../b", "\u00e9\U0001F600"}}}},
      {"tts_speak", {{"text", 5}, {"pad", pad}}},
      {"tovri_update_begin", {{"filename", "a.deb"}, {"total", -1}, {"pad", pad}}},
      {"tovri_update_begin", {{"filename", "a.deb"}, {"total", 1.5}, {"pad", pad}}},
      {"tovri_update_begin", {{"filename", "a.deb"}, {"total", 9007199254740993ULL}, {"pad", pad}}},
  });
  auto report = run("main", {"--url", kBase + "/app/e2e"}, plan_script("large", plan), "large");
  ASSERT_TRUE(report);
  std::vector<std::string> got;
  for (const json& result : (*report)["results"]) got.push_back(outcome(result));
  EXPECT_EQ(got, (std::vector<std::string>{
      "ok: " + json(long_name).dump(),
      "ok: " + json("/a/b/\u00e9\U0001F600").dump(),
      "error: invalid args `text` for command `tts_speak`: [json.exception.type_error.302] type must be string, but is number",
      "error: invalid args `total` for command `tovri_update_begin`: type must be an unsigned integer, but is a negative number",
      "error: invalid args `total` for command `tovri_update_begin`: type must be an integer, but is a fractional number",
      // JavaScript holds the nearest double, 2^53, as a whole number.
      "ok: 9007199254740992",
  }));
}

// The host answers tovri_window_ctl on a worker of its async runtime, so each op here uses the
// window and the web view away from the main thread. The "close" op goes on using its handles
// after the window has gone and prints what they say.
TEST_F(FrameworkE2e, WindowOperationsFromAWorkerThreadAndAfterTheWindowIsGone) {
  // The report is awaited before "close" is sent, because closing takes the page away and with it
  // an unfinished request. The close call itself is not awaited: the page may be gone before the
  // answer arrives.
  std::string script = report_function() + R"js(
    addEventListener('DOMContentLoaded', async () => {
      const ctl = (op) => window.__SHELL__.invoke('tovri_window_ctl', {op});
      const url = await ctl('url');
      const size = await ctl('size');
      await __e2eSend({tag: 'threads', url, size});
      ctl('close');
    });
  )js";
  // With --close-probe 1 the host waits, after its event loop has ended, until the probe has
  // written both of its lines. Otherwise main could return while the worker is still polling for
  // the window to close.
  auto report = run("main", {"--url", kBase + "/app/e2e?t=1"}, script, "threads",
                    {"--close-probe", "1"});
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)["url"], kBase + "/app/e2e?t=1");
  // A resize takes effect some time after it is asked for, so the host polls up to 100 times, 50
  // ms apart, before it answers this size.
  EXPECT_EQ((*report)["size"], json::array({640, 480}));
  // Closing the last window ends the loop with status 0; the handles then
  // say that their window is gone.
  auto status = m_host->wait_for_exit(30s);
  ASSERT_TRUE(status) << m_host->summary();
  EXPECT_TRUE(status->exited_with(0)) << m_host->summary();
  // Read only after the exit, when the output is complete. The lines are searched for one by one
  // because their order is not fixed: "exit: 0" comes from the main thread and the probe's lines
  // from a worker.
  std::string out = m_host->stdout_text();
  EXPECT_NE(out.find("after-close: web view `main` is gone\n"), std::string::npos) << out;
  EXPECT_NE(out.find("show-after-close: window `main` is gone\n"), std::string::npos) << out;
  EXPECT_NE(out.find("exit: 0\n"), std::string::npos) << out;
}

class PageScripts : public FrameworkE2e {
  // An inline script at the top of the page runs during parsing, so whatever it sees was put there
  // before the page's own code. It also adds a property to Object.prototype and reads it back
  // through a new object: the page must still be able to extend the built-in prototypes.
  void serve_pages() override {
    // The page's first script looks for the page API; the same-origin child
    // frame looks for what only the top frame may have.
    m_platform.serve("/app/first",
                     "<!doctype html><script>window.__seen = {api: typeof window.__SHELL__,"
                     " invoke: typeof (window.__SHELL__ && window.__SHELL__.invoke),"
                     " listen: typeof (window.__SHELL__ && window.__SHELL__.event.listen),"
                     " init: window.__TQ_E2E_INIT};"
                     " Object.prototype.__e2eAdded = 1; window.__seen.prototypes = ({}).__e2eAdded;"
                     "</script><script>" + std::string(e2e::kReportScript) +
                     "__e2eReport(Object.assign({tag: 'first'}, window.__seen));</script>"
                     "<iframe src='/app/child'></iframe>");
    // The frame reports typeof strings, not the values, since JSON.stringify would drop an
    // undefined value and leave no key to check.
    m_platform.serve("/app/child",
                     "<!doctype html><script>" + std::string(e2e::kReportScript) +
                     "__e2eReport({tag: 'child', init: typeof window.__TQ_E2E_INIT,"
                     " api: typeof window.__SHELL__});</script>");
  }
};

TEST_F(PageScripts, PageApiComesFirstAndTheInitScriptStaysInTheTopFrame) {
  auto first = run("main", {"--url", kBase + "/app/first"}, "window.__TQ_E2E_INIT = 'top';", "first");
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["api"], "object");
  EXPECT_EQ((*first)["invoke"], "function");
  EXPECT_EQ((*first)["listen"], "function");
  EXPECT_EQ((*first)["init"], "top");
  // Would be missing if Object.prototype had been frozen, as the assignment is then silently
  // ignored in a non-strict script.
  EXPECT_EQ((*first)["prototypes"], 1);
  // One host sends two reports here. run() returned the one tagged "first", so the child's is
  // fetched from the platform directly. The is_object() check must come first, because
  // json::value() throws on anything else.
  auto child = m_platform.wait_for_report(
      [](const json& r) { return r.is_object() && r.value("tag", "") == "child"; }, kReportTimeout);
  ASSERT_TRUE(child) << m_host->summary();
  EXPECT_EQ((*child)["init"], "undefined");
  EXPECT_EQ((*child)["api"], "undefined");
}

TEST_F(FrameworkE2e, EventsReachListeningPagesAndTheApplication) {
  // The page listens, emits {n: 1} and polls for up to 5 s (100 times 50 ms) until it is heard. It
  // then stops listening, emits {n: 2} and sends "e2e-other" to its own window by label. The last
  // 500 ms give a wrongly delivered {n: 2} time to turn up in the list before it is reported.
  std::string script = report_function() + R"js(
    addEventListener('DOMContentLoaded', async () => {
      const heard = [];
      const wait = (ms) => new Promise((r) => setTimeout(r, ms));
      const unlisten = await window.__SHELL__.event.listen('e2e-ping', (e) => heard.push(e.payload));
      await window.__SHELL__.event.listen('e2e-other', (e) => heard.push('other'));
      await window.__SHELL__.event.emit('e2e-ping', {n: 1});
      for (let i = 0; i < 100 && heard.length < 1; i++) await wait(50);
      await unlisten();
      await window.__SHELL__.event.emit('e2e-ping', {n: 2});
      await window.__SHELL__.event.emitTo('main', 'e2e-other', null);
      await wait(500);
      __e2eSend({tag: 'events', heard});
    });
  )js";
  auto report = run("main", {"--url", kBase + "/app/e2e"}, script, "events");
  ASSERT_TRUE(report);
  // {n: 2} is absent because the page had stopped listening, and "other" shows that removing one
  // listener left the other in place.
  EXPECT_EQ((*report)["heard"], json::parse(R"([{"n": 1}, "other"])"));
  std::string out = m_host->stdout_text();
  // The application's listener is never removed, so it hears both pings, including the one sent
  // after the page stopped listening. dump() writes compact JSON, hence no space after the colon.
  EXPECT_NE(out.find("app-listener: {\"n\":1}"), std::string::npos) << out;
  EXPECT_NE(out.find("app-listener: {\"n\":2}"), std::string::npos) << out;
}

TEST_F(FrameworkE2e, LocalPagesAreServedWithoutPolicyAndMissingPathsFallBack) {
  // Each page fetches itself and a path that does not exist, and compares the two bodies. eval is
  // the probe for a content policy: one that forbids it makes the call throw, and "evaluated" is
  // then a string instead of 2.
  std::string script = report_function() + R"js(
    addEventListener('DOMContentLoaded', async () => {
      const page = await fetch(location.href);
      const index = await page.text();
      const missing = await (await fetch('/no/such/page')).text();
      let evaluated = null;
      try { evaluated = eval('1 + 1'); } catch (e) { evaluated = String(e); }
      __e2eSend({tag: TAG, href: location.href, csp: page.headers.get('content-security-policy'),
                 fallback: missing === index, evaluated, elements: document.body.children.length,
                 name: await window.__SHELL__.invoke('app.name')});
    });
  )js";
  for (const char* path : {"index.html", "no/such/page"}) {
    std::string tag = std::string("local-") + path;
    // The script is the same for both paths; only this constant differs, so that each run waits
    // for its own report.
    std::string tagged = "const TAG = " + json(tag).dump() + ";\n" + script;
    auto report = run("main", {"--local", path}, tagged, tag);
    ASSERT_TRUE(report);
    // The address keeps the path that was asked for even when the fallback page is what was served
    // for it.
    EXPECT_EQ((*report)["href"], std::string("tovri://localhost/") + path);
    // headers.get() gives null for an absent header, which arrives here as JSON null.
    EXPECT_EQ((*report)["csp"], nullptr);
    EXPECT_EQ((*report)["fallback"], true);
    EXPECT_EQ((*report)["evaluated"], 2);
    EXPECT_EQ((*report)["elements"], 0);  // the built-in page is empty
    EXPECT_EQ((*report)["name"], "Tovri-merovane");
    m_host->stop();
  }
}

// Puts a frame from another host inside an admitted page. The frame reports before it messages its
// parent, and the parent waits another 500 ms before its own call, so a request the frame did get
// through would have reached the handler by the time the top page reports.
class CrossOriginFrame : public FrameworkE2e {
  void serve_pages() override {
    // The frame tries every way in that a page script has, then tells the
    // top page it is done; the top page then makes one call of its own.
    m_platform.serve("/app/framed",
                     "<!doctype html><script>" + std::string(e2e::kReportScript) + R"js(
      addEventListener('message', async (e) => {
        if (e.data !== 'frame-done') return;
        await new Promise((r) => setTimeout(r, 500));
        let ok;
        try { ok = await window.__SHELL__.invoke('tovri_app_ready'); } catch (err) { ok = 'error: ' + err; }
        __e2eReport({tag: 'top', ok});
      });
    </script><iframe src='https://foreign.example/evil'></iframe>)js");
    // Each attempt has its own try block, so a failure in one does not skip the next. "reply" is
    // assigned only when the posted message is answered; a refusal or a missing handler ends up in
    // "direct" instead.
    e2e::Page evil("<!doctype html><script>" + std::string(e2e::kReportScript) + R"js(
      (async () => {
        const out = {tag: 'evil', webkit: typeof window.webkit, shell: typeof window.__SHELL__};
        const request = JSON.stringify({cmd: 'tovri_app_ready', args: {}});
        try {
          out.handler = typeof window.webkit.messageHandlers.tovri_shell;
          out.reply = await window.webkit.messageHandlers.tovri_shell.postMessage(request);
        } catch (err) { out.direct = String(err); }
        try {
          document.dispatchEvent(new CustomEvent('__tovri_shell_request', {detail: '1:' + request}));
          out.ownDocument = 'dispatched';
        } catch (err) { out.ownDocument = String(err); }
        try {
          parent.document.dispatchEvent(new CustomEvent('__tovri_shell_request', {detail: '2:' + request}));
          out.parentDocument = 'dispatched';
        } catch (err) { out.parentDocument = err.name; }
        await new Promise((r) => setTimeout(r, 500));
        await __e2eReport(out);
        parent.postMessage('frame-done', '*');
      })();
    </script>)js");
    // The platform answers for several hosts. Without this the page would not belong to
    // foreign.example, and the frame would not be cross-origin.
    evil.host = "foreign.example";
    m_platform.serve("/evil", evil);
  }
};

TEST_F(CrossOriginFrame, GetsNothingAdmittedAndChangesNothing) {
  // "top" is the last report to be sent, so once it is here the frame's is already with the
  // platform and the short wait below is enough.
  auto top = run("main", {"--url", kBase + "/app/framed"}, "", "top");
  ASSERT_TRUE(top);
  EXPECT_EQ((*top)["ok"], "main");  // the top frame itself is admitted
  auto evil = m_platform.wait_for_report(
      [](const json& r) { return r.is_object() && r.value("tag", "") == "evil"; }, 1s);
  ASSERT_TRUE(evil);
  EXPECT_EQ((*evil)["shell"], "undefined");
  EXPECT_FALSE(evil->contains("reply")) << evil->dump();
  // Reading parent.document across origins throws, so the event is never dispatched in the top
  // page's document.
  EXPECT_EQ((*evil)["parentDocument"], "SecurityError");
  // Only the top page's own call reached the handler.
  EXPECT_EQ(handled(), (std::vector<std::string>{"tovri_app_ready"}));
}

}  // namespace
