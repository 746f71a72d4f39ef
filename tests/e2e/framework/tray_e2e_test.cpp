// Tray icons of a page in the real program, seen by a fake tray host on the
// run's private session bus: it takes the item's registration, reads what
// hosts read, clicks, and sees the item go.
#include <gtest/gtest.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "e2e/command_outcome.h"
#include "framework_e2e_fixture.h"
#include "tray/fake_watcher.h"

namespace {

namespace fs = std::filesystem;

// The watcher side of a tray host, served from a thread of its own; calls
// to items are made synchronously from the test.
class FakeTrayHost {
 public:
  FakeTrayHost() {
    GError* error = nullptr;
    m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!m_bus) ADD_FAILURE() << "no session bus: " << error->message;
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    std::mutex started;
    started.lock();
    m_thread = std::thread([this, &started] {
      // GDBus delivers callbacks to the context that is thread-default when something is
      // registered, so the push has to come before serve(). In the other order, what the watcher
      // registers would wait on a context that this loop never runs.
      g_main_context_push_thread_default(m_context);
      serve();
      started.unlock();
      g_main_loop_run(m_loop);
      // The watcher ends on the thread that made it, while m_context is still that thread's
      // default. This line is reached only once the destructor has told the loop to quit.
      m_watcher.reset();
      g_main_context_pop_thread_default(m_context);
    });
    started.lock();
    started.unlock();
  }
  ~FakeTrayHost() {
    g_main_loop_quit(m_loop);
    m_thread.join();
    // The thread uses the loop and the context up to its last statement, so both are released only
    // after the join. The bus goes last because the watcher was built on it.
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
    g_object_unref(m_bus);
  }

  // The first item registered, once it is (empty after the time-out).
  std::string wait_for_item(std::chrono::seconds timeout = 30s) {
    // The watcher is asked every 20 ms. An item that is registered already comes back on the first
    // pass without a sleep, and a steady clock keeps the limit right if the system time is changed
    // meanwhile.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto registered = m_watcher->registered();
      if (!registered.empty()) return registered.front();
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }

  // A call to `service`: its printed reply, or "error: MESSAGE".
  std::string call(const std::string& service, const char* path, const char* interface,
                   const char* method, GVariant* parameters) {
    GError* error = nullptr;
    // The call takes over a floating `parameters`, so callers can pass a fresh g_variant_new() and
    // never release it. No reply type is given, so a reply of another shape is printed for the
    // test to compare. An item that does not answer within 5000 ms yields an error text.
    GVariant* reply = g_dbus_connection_call_sync(m_bus, service.c_str(), path, interface, method,
                                                  parameters, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                  5000, nullptr, &error);
    if (!reply) {
      // GDBus puts the remote error's D-Bus name in front of the message. Stripping it leaves just
      // the words that the service sent.
      g_dbus_error_strip_remote_error(error);
      std::string text = std::string("error: ") + error->message;
      g_error_free(error);
      return text;
    }
    // FALSE leaves type annotations out at the top level, but GLib still prints them inside a
    // nested variant. That is why expected texts hold `objectpath`, `byte` and `@a(iiay)`, and why
    // a tuple of one value ends in a comma, as in "(true,)".
    gchar* printed = g_variant_print(reply, FALSE);
    std::string text = printed;
    g_free(printed);
    g_variant_unref(reply);
    return text;
  }

  std::string property(const std::string& service, const char* name) {
    // Get answers with one variant in a tuple, so a string property prints as "(<'First'>,)". A
    // property the item lacks gives the "error: " text of call(), which a comparison then shows.
    return call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
  }

  // A property's value as a string (IconName, IconThemePath).
  std::string string_property(const std::string& service, const char* name) {
    std::string printed = property(service, name);
    // "(<'VALUE'>,)"
    if (printed.size() < 7) return printed;
    // Three characters stand before the value and four after it, seven in all. "(<'abc'>,)" has 10
    // characters, so substr(3, 3) gives "abc".
    return printed.substr(3, printed.size() - 7);
  }

  // The id of the first item of the menu an item exports, or -1.
  int32_t first_menu_item(const std::string& service) {
    // Parent 0 is the root of the menu, depth -1 asks for the whole tree, and the empty name list
    // asks for all properties. The reply is a revision number followed by the root, itself a tuple
    // of id, properties and children.
    GVariant* reply = g_dbus_connection_call_sync(
        m_bus, service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
        g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply) return -1;
    GVariant* root = g_variant_get_child_value(reply, 1);
    GVariant* children = g_variant_get_child_value(root, 2);
    int32_t id = -1;
    // An empty menu has no child 0 to fetch, so the count is checked first and id stays -1.
    if (g_variant_n_children(children) > 0) {
      GVariant* boxed = g_variant_get_child_value(children, 0);
      // Children travel as an array of variants, so the box has to be opened before the child's
      // own tuple can be read. Its field 0 is the numeric id that Event expects, not the text id
      // the page chose.
      GVariant* child = g_variant_get_variant(boxed);
      g_variant_get_child(child, 0, "i", &id);
      g_variant_unref(child);
      g_variant_unref(boxed);
    }
    // Every g_variant_get_child_value() and g_variant_get_variant() hands out a reference of its
    // own, so each needs its own unref. The id was copied out as a plain integer and outlives
    // them.
    g_variant_unref(children);
    g_variant_unref(root);
    g_variant_unref(reply);
    return id;
  }

  // Asks the bus itself, not the item, so the question can still be answered after the program has
  // dropped its name. Anything but "(true,)" counts as no owner.
  bool has_owner(const std::string& name) {
    return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", g_variant_new("(s)", name.c_str())) == "(true,)";
  }

 private:
  void serve() { m_watcher.emplace(m_bus); }

  GDBusConnection* m_bus = nullptr;
  GMainContext* m_context = nullptr;
  GMainLoop* m_loop = nullptr;
  // Optional so that it can be built in serve() and reset on the loop's thread, rather than
  // together with this object on the test's thread.
  std::optional<tray_test::FakeWatcher> m_watcher;
  std::thread m_thread;
};

// lstat does not follow a link, so a symbolic link in place of the file or directory would show
// its own mode. The mask keeps the set-id and sticky bits, so a match with 0700 also rules those
// out. A missing path gives 0, which no caller expects.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// The page makes an image and a tray icon with it, reports, and answers the
// host's clicks: after the first it changes the title, after the second it
// removes the icon.
const char kClickScript[] = R"js(
  addEventListener('DOMContentLoaded', async () => {
    const invoke = (cmd, args) => window.__SHELL__.invoke(cmd, args);
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    const clicks = [];
    const until = async (n) => { for (let i = 0; i < 600 && clicks.length < n; i++) await wait(50); };
    await window.__SHELL__.event.listen('tray-click', (e) => clicks.push(e.payload));
    const image = await invoke('image.new', {rgba: [255, 0, 0, 255, 0, 0, 255, 128], width: 2, height: 1});
    const tray = await invoke('tray.new', {id: 'e2e-tray', icon: image, tooltip: 'Tip', title: 'First',
                                           menuOnLeftClick: false});
    await __e2eSend({tag: 'created', tray, list: await invoke('tray.list'),
                     byId: await invoke('tray.get_by_id', {id: 'e2e-tray'})});
    await until(1);
    await invoke('tray.set_title', {rid: tray.rid, title: 'Second'});
    await __e2eSend({tag: 'clicked', clicks: clicks.slice()});
    await until(2);
    await invoke('tray.remove_by_id', {id: 'e2e-tray'});
    await __e2eSend({tag: 'removed', clicks, list: await invoke('tray.list'),
                     byId: await invoke('tray.get_by_id', {id: 'e2e-tray'})});
  });
)js";

TEST_F(FrameworkE2e, TrayIconIsReadAndClickedByTheTrayHostAndGoesWhenRemoved) {
  // The host is up before the program starts, so the item finds a watcher as soon as it is made.
  // TrayIconMadeBeforeAnyTrayHostAppearsWhenOneComes takes the opposite order.
  FakeTrayHost host;
  auto created = run("main", {"--url", kBase + "/app/e2e"}, report_function() + kClickScript, "created");
  ASSERT_TRUE(created);
  const json tray = (*created)["tray"];
  EXPECT_EQ(tray["id"], "e2e-tray");
  EXPECT_EQ((*created)["list"], json::array({tray}));
  EXPECT_EQ((*created)["byId"], tray);

  std::string service = host.wait_for_item();
  ASSERT_FALSE(service.empty()) << m_host->summary();
  EXPECT_EQ(host.property(service, "Id"), "(<'e2e-tray'>,)");
  EXPECT_EQ(host.property(service, "Title"), "(<'First'>,)");
  // The four parts are icon name, icon pixels, title and text. The page's tooltip arrives as the
  // title, and the other three stay empty.
  EXPECT_EQ(host.property(service, "ToolTip"), "(<('', @a(iiay) [], 'Tip', '')>,)");
  // The page gives RGBA and the item gives ARGB, alpha first. Red 255,0,0,255 becomes ff ff 00 00,
  // and half-clear blue 0,0,255,128 becomes 80 00 00 ff. The blue stays ff, so the colours are not
  // multiplied by alpha.
  EXPECT_EQ(host.property(service, "IconPixmap"),
            "(<[(2, 1, [byte 0xff, 0xff, 0x00, 0x00, 0x80, 0x00, 0x00, 0xff])]>,)");
  // The icon file for hosts that read names: a private directory of the
  // program's own, in the user's runtime directory.
  std::string directory = host.string_property(service, "IconThemePath");
  std::string file = directory + "/" + host.string_property(service, "IconName") + ".png";
  EXPECT_EQ(fs::path(directory).parent_path(), e2e::environment().root + "/runtime");
  EXPECT_EQ(mode_of(directory), 0700u) << directory;
  EXPECT_EQ(mode_of(file), 0600u) << file;

  // "()" is the empty reply of a method that succeeded. The 5 and 6 have to come out as the
  // position in the page's click event, which ties this call to the report below.
  EXPECT_EQ(host.call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                      g_variant_new("(ii)", 5, 6)),
            "()");
  auto clicked = m_platform.wait_for_report(
      [](const json& r) { return r.value("tag", "") == "clicked"; }, kReportTimeout);
  ASSERT_TRUE(clicked) << m_host->summary();
  // The whole array is compared, so a second event for the same click would fail the test. The rid
  // is taken from the created report and not assumed.
  EXPECT_EQ((*clicked)["clicks"],
            json::parse(R"([{"id": "e2e-tray", "rid": )" + tray["rid"].dump() +
                        R"(, "button": "left", "position": {"x": 5, "y": 6}}])"));
  // The page awaits set_title before it sends `clicked`, so the new title can be read at once
  // without polling.
  EXPECT_EQ(host.property(service, "Title"), "(<'Second'>,)");

  EXPECT_EQ(host.call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                      "SecondaryActivate", g_variant_new("(ii)", 0, 0)),
            "()");
  auto removed = m_platform.wait_for_report(
      [](const json& r) { return r.value("tag", "") == "removed"; }, kReportTimeout);
  ASSERT_TRUE(removed) << m_host->summary();
  // The page never clears its list, so entry 0 is still the left click and the secondary
  // activation is entry 1.
  EXPECT_EQ((*removed)["clicks"][1]["button"], "middle");
  EXPECT_EQ((*removed)["list"], json::array());
  EXPECT_EQ((*removed)["byId"], nullptr);
  // The page's report says that the command was answered, while the name leaves the bus on its own
  // time. The loop allows 100 times 50 ms, about 5 s, and the files are looked at only after it.
  for (int i = 0; i < 100 && host.has_owner(service); ++i) std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(host.has_owner(service));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(directory));
}

TEST_F(FrameworkE2e, TrayIconMadeBeforeAnyTrayHostAppearsWhenOneComes) {
  std::string script = report_function() + R"js(
    addEventListener('DOMContentLoaded', async () => {
      const tray = await window.__SHELL__.invoke('tray.new', {id: 'early'});
      await __e2eSend({tag: 'early', tray});
    });
  )js";
  // run() comes back with the `early` report, so the tray icon exists before any watcher does.
  // Building the host first would turn this into the ordinary case.
  auto created = run("main", {"--url", kBase + "/app/e2e"}, script, "early");
  ASSERT_TRUE(created);
  FakeTrayHost host;
  std::string service = host.wait_for_item();
  ASSERT_FALSE(service.empty()) << m_host->summary();
  EXPECT_EQ(host.property(service, "Id"), "(<'early'>,)");
  // The page passed no title, so this is the default one that the item shows.
  EXPECT_EQ(host.property(service, "Title"), "(<'Tovri-merovane'>,)");
}

TEST_F(FrameworkE2e, TrayMenuIsReadByTheTrayHostAndItsItemsReachThePage) {
  FakeTrayHost host;
  std::string script = report_function() + R"js(
    addEventListener('DOMContentLoaded', async () => {
      const invoke = (cmd, args) => window.__SHELL__.invoke(cmd, args);
      const wait = (ms) => new Promise((r) => setTimeout(r, ms));
      const picked = [];
      await window.__SHELL__.event.listen('menu-event', (e) => picked.push(e.payload));
      const hello = await invoke('menu.new', {kind: 'MenuItem', options: {id: 'hello', text: 'Hello'}});
      const mute = await invoke('menu.new', {kind: 'Check', options: {id: 'mute', text: 'Mute'}});
      const menu = await invoke('menu.new', {kind: 'Menu', options: {items: [hello.rid, mute.rid]}});
      const tray = await invoke('tray.new', {id: 'with-menu', menu: menu.rid});
      await __e2eSend({tag: 'menu-created', tray});
      for (let i = 0; i < 600 && picked.length < 1; i++) await wait(50);
      await __e2eSend({tag: 'picked', picked});
    });
  )js";
  auto created = run("main", {"--url", kBase + "/app/e2e"}, script, "menu-created");
  ASSERT_TRUE(created);
  std::string service = host.wait_for_item();
  ASSERT_FALSE(service.empty()) << m_host->summary();
  EXPECT_EQ(host.property(service, "Menu"), "(<objectpath '/MenuBar'>,)");
  // The page gave a menu and left menuOnLeftClick out. The item then tells hosts that it is mainly
  // a menu.
  EXPECT_EQ(host.property(service, "ItemIsMenu"), "(<true>,)");
  std::string layout = host.call(service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                 g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  // Only fragments are matched, because the numeric ids around them are the program's choice. The
  // order of the properties inside a fragment does count. Mute was made without a checked state
  // and so shows toggle-state 0.
  EXPECT_NE(layout.find("{'label': <'Hello'>}"), std::string::npos) << layout;
  EXPECT_NE(layout.find("{'label': <'Mute'>, 'toggle-type': <'checkmark'>, 'toggle-state': <0>}"),
            std::string::npos)
      << layout;
  int32_t hello = host.first_menu_item(service);
  // Id 0 is the root and -1 means that no item was found, so a usable item has to be above 0.
  ASSERT_GT(hello, 0) << layout;
  // The arguments are item id, event name, event data and timestamp. Hello is the first item
  // because the page listed its rid first, so this click must reach the page as `hello`.
  EXPECT_EQ(host.call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                      g_variant_new("(isvu)", hello, "clicked", g_variant_new_int32(0), 0u)),
            "()");
  auto picked = m_platform.wait_for_report(
      [](const json& r) { return r.value("tag", "") == "picked"; }, kReportTimeout);
  ASSERT_TRUE(picked) << m_host->summary();
  EXPECT_EQ((*picked)["picked"], json::parse(R"([{"id": "hello"}])"));
}

TEST_F(FrameworkE2e, TrayBadInputsFromARemotePage) {
  // json::array is needed here: nlohmann reads a plain list of pairs that begin with strings as an
  // object, and the repeated `tray.new` rows would fall together under one key. Rows build on each
  // other: the image takes rid 1 and tray `a` takes rid 2, and later rows use those numbers.
  json plan = json::array({
      {"image.new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}},
      {"tray.new", {{"id", "a"}}},
      {"tray.new", {{"id", "a"}}},
      {"tray.new", {{"id", 5}}},
      {"tray.new", {{"icon", 999}}},
      {"tray.new", {{"icon", 2}}},
      {"tray.new", {{"icon", -1}}},
      {"tray.new", {{"menuOnLeftClick", "yes"}}},
      {"tray.set_title", {{"rid", 1}, {"title", "x"}}},
      {"tray.set_title", {{"rid", 2}, {"title", 7}}},
      {"tray.set_visible", {{"rid", 2}}},
      {"tray.set_icon", {{"rid", 99999999999LL}, {"icon", 1}}},
      {"tray.remove_by_id", {{"id", "nope"}}},
      {"tray.get_by_id", {{"id", "nope"}}},
      {"tray.set_temp_dir_path", {{"path", "/tmp"}}},
      {"tray.set_menu", {{"rid", 2}, {"menu", 1}}},
      {"menu.new", {{"kind", "MenuItem"}, {"options", {{"id", "leaf"}}}}},
      {"tray.set_menu", {{"rid", 2}, {"menu", 3}}},
      {"tray.set_menu", {{"rid", 2}, {"menu", nullptr}}},
      {"tray.set_icon", {{"rid", 2}, {"icon", 1}}},
      {"tray.set_icon_as_template", {{"rid", 2}, {"asTemplate", true}}},
      {"tray.list", {}},
  });
  auto report = run("main", {"--url", kBase + "/app/e2e"}, plan_script("tray-bad", plan), "tray-bad");
  ASSERT_TRUE(report);
  std::vector<std::string> got;
  for (const json& result : (*report)["results"]) got.push_back(e2e::outcome(result));
  // Results stand in the order of the plan. Refused calls use up no resource id, so `leaf` gets 3
  // straight after the tray's 2, and the final list shows that no refused tray.new left an icon
  // behind. The id 99999999999 does not fit in 32 bits, where it would be cut to 1215752191, so
  // the message proves that it is kept whole.
  EXPECT_EQ(got, (std::vector<std::string>{
      "ok: 1",
      "ok: {\"id\":\"a\",\"rid\":2}",
      "error: a tray icon with id `a` exists already",
      "error: invalid args `id` for command `tray.new`: [json.exception.type_error.302] type must be string, but is number",
      "error: resource id 999 is not open",
      "error: resource id 2 is a tray icon, not an image",
      "error: invalid args `icon` for command `tray.new`: type must be an unsigned integer, but is a negative number",
      "error: invalid args `menuOnLeftClick` for command `tray.new`: [json.exception.type_error.302] type must be boolean, but is string",
      "error: resource id 1 is an image, not a tray icon",
      "error: invalid args `title` for command `tray.set_title`: [json.exception.type_error.302] type must be string, but is number",
      "error: invalid args `visible` for command `tray.set_visible`: command tray.set_visible missing required key visible",
      "error: resource id 99999999999 is not open",
      "error: no tray icon with id `nope`",
      "ok: null",
      "error: tray.set_temp_dir_path is answered only for the application's own local pages",
      "error: resource id 1 is an image, not a menu",
      "ok: {\"id\":\"leaf\",\"kind\":\"MenuItem\",\"rid\":3}",
      "error: menu item `leaf` is not a menu or submenu",
      "ok: null",
      "ok: null",
      "ok: null",
      "ok: [{\"id\":\"a\",\"rid\":2}]",
  }));
}

TEST_F(FrameworkE2e, TrayTempDirChosenByTheOwnPageOnlyWhenPrivate) {
  const std::string root = e2e::environment().root;
  const std::string open_dir = root + "/open", link = root + "/link", own = root + "/own";
  fs::create_directory(open_dir);
  // create_directory is subject to the umask, so the modes are set explicitly: 0777 here and 0700
  // for `own`.
  fs::permissions(open_dir, fs::perms::all);
  fs::create_directory(own);
  fs::permissions(own, fs::perms::owner_all);
  // The link leads to the directory that is accepted further on, so its refusal can only come from
  // its being a link. The relative "own" in the plan likewise borrows a good directory's name.
  fs::create_directory_symlink(own, link);
  json plan = json::array({
      {"tray.set_temp_dir_path", {{"path", open_dir}}},
      {"tray.set_temp_dir_path", {{"path", link}}},
      {"tray.set_temp_dir_path", {{"path", "own"}}},
      {"tray.set_temp_dir_path", {{"path", own}}},
      {"image.new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}},
      {"tray.new", {{"id", "local"}, {"icon", 1}}},
  });
  // The page is local this time. TrayBadInputsFromARemotePage shows the same command refused to a
  // remote page before its path matters.
  auto report = run("main", {"--local", "index.html"}, plan_script("tray-dir", plan), "tray-dir");
  ASSERT_TRUE(report);
  std::vector<std::string> got;
  for (const json& result : (*report)["results"]) got.push_back(e2e::outcome(result));
  EXPECT_EQ(got, (std::vector<std::string>{
      "error: the temp dir path is writable by other users: " + open_dir,
      "error: the temp dir path is not a directory (or is a symbolic link): " + link,
      "error: the temp dir path must be absolute",
      "ok: null",
      "ok: 1",
      "ok: {\"id\":\"local\",\"rid\":2}",
  }));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(own)) files.push_back(entry.path().extension());
  // The iterator does not descend, so the one .png lies directly in the chosen directory. open_dir
  // must stay empty, as a refused path may not be used.
  EXPECT_EQ(files, std::vector<std::string>{".png"});
  EXPECT_TRUE(fs::is_empty(open_dir));
}

}  // namespace
