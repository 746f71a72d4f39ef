// A tray icon and its menu on a private session bus, seen from a fake tray
// host: the watcher it registers with, the properties and methods hosts
// use, and the menu interface.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/tray/dbus_menu_exporter.h"
#include "framework/tray/status_notifier_item.h"
#include "tray/fake_watcher.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

// Runs the default main context until `done` or five seconds.
bool spin_until(const std::function<bool()>& done) {
  // The iteration does not block, and the 1 ms sleep keeps the loop from spinning hot. A blocking
  // iteration could sit past the deadline when no event arrives, so a failed wait would hang
  // instead of returning false.
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// Opens a connection of its own rather than taking the shared one from g_bus_get_sync, because
// TearDown closes it and the shared one must not be closed. MESSAGE_BUS_CONNECTION makes GDBus say
// Hello to the bus, which gives the connection its unique name. The caller owns the returned
// reference.
GDBusConnection* new_connection() {
  GError* error = nullptr;
  char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  g_assert_no_error(error);
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  GDBusConnection* connection =
      g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
  g_assert_no_error(error);
  g_free(address);
  return connection;
}

// FALSE turns type annotations off at the top level only; GLib still annotates whatever sits
// inside a nested variant. That is why an empty list reads "@av []" within <...> in the expected
// texts but plain "[]" in the AboutToShowGroup reply.
std::string print(GVariant* value) {
  gchar* text = g_variant_print(value, FALSE);
  std::string printed = text;
  g_free(text);
  return printed;
}

using tray_test::FakeWatcher;

// A menu as a plain tree, recording what was activated.
class TreeMenu : public ExportedMenu {
 public:
  explicit TreeMenu(std::vector<MenuEntry> entries) : m_entries(std::move(entries)) {}
  std::vector<MenuEntry> entries() const override { return m_entries; }
  // Accepts every id, known or not, so a refusal of an unknown id seen in a test comes from the
  // exporter and not from this menu.
  bool activate(int32_t id) override {
    activated.push_back(id);
    return true;
  }
  // Holds one callback; a later call replaces the earlier one.
  void observe(std::function<void()> changed) override { m_changed = std::move(changed); }
  void replace(std::vector<MenuEntry> entries) {
    // The entries are swapped before the callback runs, so an observer that calls entries() from
    // inside it already gets the new tree.
    m_entries = std::move(entries);
    if (m_changed) m_changed();
  }
  std::vector<int32_t> activated;

 private:
  std::vector<MenuEntry> m_entries;
  std::function<void()> m_changed;
};

// A local variable named item hides this function, which is why the menu test names its
// StatusNotifierItem tray.
MenuEntry item(int32_t id, std::string label) {
  MenuEntry entry;
  entry.id = id;
  entry.label = std::move(label);
  return entry;
}

// Gives each test a fresh connection that plays the tray host. The item under test lives in the
// same process and needs the main context to run, so requests to it go through call(), while
// questions to the bus itself may block.
class TrayBus : public ::testing::Test {
 protected:
  void SetUp() override { m_host = new_connection(); }
  void TearDown() override {
    g_dbus_connection_close_sync(m_host, nullptr, nullptr);
    g_object_unref(m_host);
  }

  bool has_owner(const std::string& name) {
    // A blocking call works here because the bus daemon answers it, not an object served by this
    // thread. It does not run the default main context, so the item makes progress only between
    // checks, in spin_until.
    GVariant* reply = g_dbus_connection_call_sync(
        m_host, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
  }

  // Calls `method` on `interface` at `path` of `service` while the main
  // context runs, so the item can answer; returns the reply or the error.
  std::string call(const std::string& service, const char* path, const char* interface,
                   const char* method, GVariant* parameters) {
    struct Outcome {
      bool done = false;
      std::string text;
    } outcome;
    // Keep the 3000 ms below the five seconds of spin_until. The callback writes through a pointer
    // to the local outcome, so a silent service has to end in a timeout error while that variable
    // still exists.
    g_dbus_connection_call(
        m_host, service.c_str(), path, interface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 3000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          GError* error = nullptr;
          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
          if (reply) {
            out->text = print(reply);
            g_variant_unref(reply);
          } else {
            // The remote name is read before stripping, since the prefix being stripped may be the
            // only place that holds it. The result has the form "error NAME: message"; a local
            // failure such as a timeout has no remote name, which leaves that part empty.
            gchar* remote = g_dbus_error_get_remote_error(error);
            g_dbus_error_strip_remote_error(error);
            out->text = std::string("error ") + (remote ? remote : "") + ": " + error->message;
            g_free(remote);
            g_error_free(error);
          }
          out->done = true;
        },
        &outcome);
    EXPECT_TRUE(spin_until([&] { return outcome.done; })) << method;
    return outcome.text;
  }

  // Get answers with a variant in a one-element tuple, so a title of Tip would print as
  // "(<'Tip'>,)", with the trailing comma GVariant text uses for such tuples.
  std::string item_property(const std::string& service, const char* name) {
    return call(service, kStatusNotifierItemPath, "org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
  }

  // Counts the signals named `member` from `path`.
  unsigned watch_signal(const char* path, const char* member, int* count) {
    // The null sender and interface match any, so path and member alone select the signal. The
    // handler runs from the main context, so the counter moves only while spin_until or call() is
    // running. The caller's int must outlive the subscription.
    unsigned id = g_dbus_connection_signal_subscribe(
        m_host, nullptr, nullptr, member, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
           gpointer data) { ++*static_cast<int*>(data); },
        count, nullptr);
    // The bus answers in order: once this is answered, the match is in place.
    has_owner("org.freedesktop.DBus");
    return id;
  }

  GDBusConnection* m_host = nullptr;
};

TEST_F(TrayBus, ItemMadeBeforeTheWatcherRegistersWhenItComesAndAgainWhenItReturns) {
  StatusNotifierItem item("early", "Early", {});
  // Waiting for the name proves that the item is on the bus before any watcher exists, which is
  // the order this test is about.
  ASSERT_TRUE(spin_until([&] { return has_owner(item.bus_name()); }));
  {
    // The inner scope destroys the first watcher before the second one is built, as a restarting
    // host would do.
    FakeWatcher watcher(m_host);
    ASSERT_TRUE(spin_until([&] { return !watcher.registered().empty(); }));
    EXPECT_EQ(watcher.registered(), std::vector<std::string>{item.bus_name()});
  }
  // A tray host that restarts gets the item again.
  spin_until([&] { return !has_owner("org.kde.StatusNotifierWatcher"); });
  FakeWatcher again(m_host);
  ASSERT_TRUE(spin_until([&] { return !again.registered().empty(); }));
  EXPECT_EQ(again.registered(), std::vector<std::string>{item.bus_name()});
}

TEST_F(TrayBus, HostReadsWhatThePageSetAndHearsOfChanges) {
  FakeWatcher watcher(m_host);
  StatusNotifierItem item("tray-7", "Title one", {});
  item.set_tooltip("Tip");
  TrayIconPicture picture;
  // One pixel of four bytes: 255, 1, 2, 3 must come back as 0xff, 0x01, 0x02, 0x03, so the test
  // also pins that the item does not reorder them.
  picture.pixmap = {1, 1, {255, 1, 2, 3}};
  picture.name = "icon-1";
  picture.theme_path = "/run/user/icons";
  item.set_icon(picture);
  ASSERT_TRUE(spin_until([&] { return !watcher.registered().empty(); }));
  const std::string service = watcher.registered()[0];

  EXPECT_EQ(item_property(service, "Id"), "(<'tray-7'>,)");
  EXPECT_EQ(item_property(service, "Title"), "(<'Title one'>,)");
  EXPECT_EQ(item_property(service, "Category"), "(<'ApplicationStatus'>,)");
  EXPECT_EQ(item_property(service, "Status"), "(<'Active'>,)");
  // The tooltip is a tuple of icon name, icon pictures, title and text. The page's text travels in
  // the title slot and the other three stay empty.
  EXPECT_EQ(item_property(service, "ToolTip"), "(<('', @a(iiay) [], 'Tip', '')>,)");
  EXPECT_EQ(item_property(service, "IconPixmap"), "(<[(1, 1, [byte 0xff, 0x01, 0x02, 0x03])]>,)");
  EXPECT_EQ(item_property(service, "IconName"), "(<'icon-1'>,)");
  EXPECT_EQ(item_property(service, "IconThemePath"), "(<'/run/user/icons'>,)");
  EXPECT_EQ(item_property(service, "Menu"), "(<objectpath '/'>,)");
  EXPECT_EQ(item_property(service, "ItemIsMenu"), "(<false>,)");

  // The counters are watched only after the first values were read, and each must reach exactly 1.
  // A setter that announced its change twice could push a counter past 1 and make the wait fail.
  int titles = 0, tooltips = 0, icons = 0;
  unsigned subscriptions[] = {watch_signal(kStatusNotifierItemPath, "NewTitle", &titles),
                              watch_signal(kStatusNotifierItemPath, "NewToolTip", &tooltips),
                              watch_signal(kStatusNotifierItemPath, "NewIcon", &icons)};
  item.set_title("Title two");
  item.set_tooltip("Tip two");
  // An empty picture clears the icon, which the host sees as an empty IconPixmap list and not as
  // an error.
  item.set_icon({});
  ASSERT_TRUE(spin_until([&] { return titles == 1 && tooltips == 1 && icons == 1; }));
  EXPECT_EQ(item_property(service, "Title"), "(<'Title two'>,)");
  EXPECT_EQ(item_property(service, "IconPixmap"), "(<@a(iiay) []>,)");
  for (unsigned id : subscriptions) g_dbus_connection_signal_unsubscribe(m_host, id);
}

TEST_F(TrayBus, ClicksAndScrollsReachTheHandlers) {
  FakeWatcher watcher(m_host);
  std::vector<std::string> heard;
  StatusNotifierItem::Handlers handlers;
  // The inner lambda copies what, because that parameter is gone once record returns, and refers
  // to heard, which lives until the test ends.
  auto record = [&](std::string what) {
    return [&heard, what](int32_t x, int32_t y) {
      heard.push_back(what + " " + std::to_string(x) + "," + std::to_string(y));
    };
  };
  handlers.activate = record("left");
  handlers.secondary_activate = record("middle");
  handlers.context_menu = record("right");
  handlers.scroll = [&](int32_t delta, const std::string& orientation) {
    heard.push_back("scroll " + std::to_string(delta) + " " + orientation);
  };
  // Declared after heard and handlers, so the item is destroyed first and no handler can be left
  // pointing at a dead vector.
  StatusNotifierItem item("clicks", "Clicks", handlers);
  ASSERT_TRUE(spin_until([&] { return !watcher.registered().empty(); }));
  const std::string service = watcher.registered()[0];
  const char* path = kStatusNotifierItemPath;
  const char* sni = "org.kde.StatusNotifierItem";
  EXPECT_EQ(call(service, path, sni, "Activate", g_variant_new("(ii)", 10, 20)), "()");
  EXPECT_EQ(call(service, path, sni, "SecondaryActivate", g_variant_new("(ii)", 1, 2)), "()");
  EXPECT_EQ(call(service, path, sni, "ContextMenu", g_variant_new("(ii)", 3, 4)), "()");
  EXPECT_EQ(call(service, path, sni, "Scroll", g_variant_new("(is)", -120, "vertical")), "()");
  // No extra wait is needed: call() returns only after the reply, and the test expects the handler
  // to have run by then.
  EXPECT_EQ(heard, (std::vector<std::string>{"left 10,20", "middle 1,2", "right 3,4",
                                             "scroll -120 vertical"}));
  // Arguments of the wrong type never reach a handler.
  EXPECT_EQ(call(service, path, sni, "Activate", g_variant_new("(ss)", "a", "b")).rfind("error ", 0), 0u);
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(TrayBus, HiddenOrDroppedItemsLeaveTheBus) {
  FakeWatcher watcher(m_host);
  // Held by pointer so that the test can destroy the item midway and then watch its name leave the
  // bus.
  auto item = std::make_unique<StatusNotifierItem>("going", "Going", StatusNotifierItem::Handlers{});
  ASSERT_TRUE(spin_until([&] { return watcher.registered().size() == 1; }));
  const std::string service = watcher.registered()[0];
  item->set_visibility(Visibility::Hidden);
  ASSERT_TRUE(spin_until([&] { return !has_owner(service); }));
  item->set_visibility(Visibility::Shown);
  // The watcher still lists the first registration, so showing the item again brings the count to
  // 2. The item must also own the same bus name as before, not a new one.
  ASSERT_TRUE(spin_until([&] { return watcher.registered().size() == 2; }));
  EXPECT_TRUE(has_owner(service));
  item.reset();
  ASSERT_TRUE(spin_until([&] { return !has_owner(service); }));
}

TEST_F(TrayBus, MenuIsExportedBesideTheItemAndClicksActivateItsEntries) {
  FakeWatcher watcher(m_host);
  auto menu = std::make_shared<TreeMenu>(std::vector<MenuEntry>{item(1, "Open"), item(2, "Quit")});
  StatusNotifierItem tray("menu", "Menu", {});
  tray.set_menu_on_left_click(true);
  tray.set_menu(menu);
  ASSERT_TRUE(spin_until([&] { return !watcher.registered().empty(); }));
  const std::string service = watcher.registered().back();
  EXPECT_EQ(item_property(service, "Menu"), "(<objectpath '/MenuBar'>,)");
  EXPECT_EQ(item_property(service, "ItemIsMenu"), "(<true>,)");

  const char* dbusmenu = "com.canonical.dbusmenu";
  // Asks for the root (id 0) at unlimited depth (-1) with an empty name list, which requests all
  // properties.
  auto layout = [&] {
    return call(service, kTrayMenuPath, dbusmenu, "GetLayout",
                g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  };
  std::string first = layout();
  // Searching for a fragment keeps the revision number and the root's own properties out of the
  // comparison.
  EXPECT_NE(first.find("<(1, {'label': <'Open'>}, @av [])>, <(2, {'label': <'Quit'>}, @av [])>"),
            std::string::npos)
      << first;
  EXPECT_EQ(call(service, kTrayMenuPath, dbusmenu, "Event",
                 g_variant_new("(isvu)", 2, "clicked", g_variant_new_int32(0), 0u)),
            "()");
  // Other event types are answered like a click but must not activate: the list below holds 2 and
  // no 1.
  EXPECT_EQ(call(service, kTrayMenuPath, dbusmenu, "Event",
                 g_variant_new("(isvu)", 1, "hovered", g_variant_new_int32(0), 0u)),
            "()");
  EXPECT_EQ(menu->activated, std::vector<int32_t>{2});

  // A change of the menu is announced, and the next layout shows it.
  int updates = 0;
  unsigned subscription = watch_signal(kTrayMenuPath, "LayoutUpdated", &updates);
  menu->replace({item(3, "Only")});
  ASSERT_TRUE(spin_until([&] { return updates == 1; }));
  g_dbus_connection_signal_unsubscribe(m_host, subscription);
  // The brackets on both sides make sure that entry 3 is the only child, with nothing left of the
  // old menu.
  EXPECT_NE(layout().find("[<(3, {'label': <'Only'>}, @av [])>]"), std::string::npos);

  // The parameters are floating references that the call consumes, so each row can be sent just
  // once.
  struct Row {
    const char* method;
    GVariant* parameters;
    std::string reply;
  };
  GVariantBuilder many;
  g_variant_builder_init(&many, G_VARIANT_TYPE("a(isvu)"));
  // The <= adds one event more than the limit, 257 for a limit of 256. The whole group must be
  // refused, or the final list of activations would hold many more 3s.
  for (size_t i = 0; i <= kMaxEventGroup; ++i)
    g_variant_builder_add(&many, "(isvu)", 3, "clicked", g_variant_new_int32(0), 0u);
  GVariantBuilder mixed;
  g_variant_builder_init(&mixed, G_VARIANT_TYPE("a(isvu)"));
  g_variant_builder_add(&mixed, "(isvu)", 3, "clicked", g_variant_new_int32(0), 0u);
  g_variant_builder_add(&mixed, "(isvu)", 42, "clicked", g_variant_new_int32(0), 0u);
  // Id 3 exists and 99 does not. GetGroupProperties leaves the unknown id out of its reply, while
  // AboutToShowGroup returns it in its list of errors.
  const int32_t some[] = {3, 99};
  Row rows[] = {
      {"Event", g_variant_new("(isvu)", 1, "clicked", g_variant_new_int32(0), 0u),
       "error org.freedesktop.DBus.Error.InvalidArgs: no menu item with id 1"},
      {"GetLayout", g_variant_new("(ii@as)", 77, -1, g_variant_new_strv(nullptr, 0)),
       "error org.freedesktop.DBus.Error.InvalidArgs: no menu item with id 77"},
      {"GetProperty", g_variant_new("(is)", 3, "label"), "(<'Only'>,)"},
      {"GetProperty", g_variant_new("(is)", 3, "icon-data"),
       "error org.freedesktop.DBus.Error.InvalidArgs: menu item 3 has no property icon-data"},
      {"GetGroupProperties", g_variant_new("(@ai@as)", g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, some, 2, 4),
                                           g_variant_new_strv(nullptr, 0)),
       "([(3, {'label': <'Only'>})],)"},
      {"AboutToShow", g_variant_new("(i)", 0), "(false,)"},
      {"AboutToShowGroup", g_variant_new("(@ai)", g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, some, 2, 4)),
       "([], [99])"},
      {"EventGroup", g_variant_new("(@a(isvu))", g_variant_builder_end(&mixed)), "([42],)"},
      {"EventGroup", g_variant_new("(@a(isvu))", g_variant_builder_end(&many)),
       "error org.freedesktop.DBus.Error.LimitsExceeded: more than 256 events in one group"},
  };
  for (Row& row : rows)
    EXPECT_EQ(call(service, kTrayMenuPath, dbusmenu, row.method, row.parameters), row.reply) << row.method;
  // Only the one valid click of the mixed group went through.
  EXPECT_EQ(menu->activated, (std::vector<int32_t>{2, 3}));

  // Without a menu the host is told there is none.
  tray.set_menu(nullptr);
  // Dropping the menu is expected to make the item register once more, so the wait is for a second
  // entry before the properties are read again.
  ASSERT_TRUE(spin_until([&] { return watcher.registered().size() >= 2; }));
  EXPECT_EQ(item_property(service, "Menu"), "(<objectpath '/'>,)");
  // The left-click setting is still true, but without a menu it must not show.
  EXPECT_EQ(item_property(service, "ItemIsMenu"), "(<false>,)");
}

}  // namespace
}  // namespace framework
