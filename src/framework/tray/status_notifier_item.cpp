#include "framework/tray/status_notifier_item.h"

#include <unistd.h>

#include <atomic>
#include <iostream>

#include "framework/tray/dbus_interface.h"
#include "framework/tray/dbus_menu_exporter.h"

namespace framework {

namespace {

constexpr char kInterface[] = "org.kde.StatusNotifierItem";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr int kWatcherTimeoutMs = 5000;

constexpr char kIntrospection[] = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* interface_info() {
  static GDBusInterfaceInfo* info = parse_interface(kIntrospection);
  return info;
}

std::string next_bus_name() {
  static std::atomic<unsigned> counter{0};
  return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
         std::to_string(++counter);
}

GVariant* pixmaps(const TrayPixmap& pixmap) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  if (!pixmap.argb.empty())
    g_variant_builder_add(&builder, "(ii@ay)", pixmap.width, pixmap.height,
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(),
                                                    pixmap.argb.size(), 1));
  return g_variant_builder_end(&builder);
}

// What the GLib callbacks hold: the item, while it lives.
using Weak = std::weak_ptr<StatusNotifierItem*>;

StatusNotifierItem* item_of(gpointer data) {
  auto self = static_cast<Weak*>(data)->lock();
  return self ? *self : nullptr;
}

gpointer hold(const std::shared_ptr<StatusNotifierItem*>& alive) { return new Weak(alive); }
void drop(gpointer data) { delete static_cast<Weak*>(data); }

}  // namespace

StatusNotifierItem::StatusNotifierItem(std::string id, std::string title, Handlers handlers)
    : m_id(std::move(id)),
      m_title(std::move(title)),
      m_handlers(std::move(handlers)),
      m_connecting(g_cancellable_new(), Adopt::Take),
      m_bus_name(next_bus_name()),
      m_alive(std::make_shared<StatusNotifierItem*>(this)) {
  GError* error = nullptr;
  char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!address) {
    std::cerr << "tray: no session bus: " << error->message << std::endl;
    g_error_free(error);
    return;
  }
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  g_dbus_connection_new_for_address(address, flags, nullptr, m_connecting.get(), on_connected,
                                    hold(m_alive));
  g_free(address);
}

StatusNotifierItem::~StatusNotifierItem() {
  g_cancellable_cancel(m_connecting.get());
  if (m_watcher_watch) g_bus_unwatch_name(m_watcher_watch);
  unpublish();
  m_exporter.reset();
  if (m_registration) g_dbus_connection_unregister_object(m_connection.get(), m_registration);
  // Closing drops the connection's names at once, so hosts forget the item
  // now rather than when the last reference goes.
  if (m_connection) g_dbus_connection_close(m_connection.get(), nullptr, nullptr, nullptr);
}

void StatusNotifierItem::on_connected(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
  StatusNotifierItem* self = item_of(data);
  drop(data);
  if (!connection) {
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      std::cerr << "tray: cannot connect to the session bus: " << error->message << std::endl;
    g_error_free(error);
    return;
  }
  if (!self) {
    g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
    g_object_unref(connection);
    return;
  }
  self->connected(connection);
}

void StatusNotifierItem::connected(GDBusConnection* connection) {
  m_connection = GObjectPtr<GDBusConnection>(connection, Adopt::Take);
  static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
  GError* error = nullptr;
  m_registration = g_dbus_connection_register_object(connection, kStatusNotifierItemPath,
                                                     interface_info(), &vtable, this, nullptr, &error);
  if (!m_registration) {
    std::cerr << "tray: cannot export the tray icon: " << error->message << std::endl;
    g_error_free(error);
    return;
  }
  auto exporter = DbusMenuExporter::create(connection, kTrayMenuPath, m_menu);
  if (!exporter) {
    std::cerr << "tray: cannot export the tray menu: " << exporter.error() << std::endl;
  } else {
    m_exporter = std::move(exporter).value();
  }
  m_watcher_watch = g_bus_watch_name_on_connection(
      connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const char*, const char*, gpointer data) {
        if (StatusNotifierItem* self = item_of(data)) {
          self->m_watcher_present = true;
          self->register_with_watcher();
        }
      },
      [](GDBusConnection*, const char*, gpointer data) {
        if (StatusNotifierItem* self = item_of(data)) self->m_watcher_present = false;
      },
      hold(m_alive), drop);
  if (m_visibility == Visibility::Shown) publish();
}

void StatusNotifierItem::publish() {
  if (!m_connection || m_name_owner) return;
  m_name_owner = g_bus_own_name_on_connection(
      m_connection.get(), m_bus_name.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      [](GDBusConnection*, const char*, gpointer data) {
        if (StatusNotifierItem* self = item_of(data)) {
          self->m_name_acquired = true;
          self->register_with_watcher();
        }
      },
      [](GDBusConnection*, const char* name, gpointer data) {
        StatusNotifierItem* self = item_of(data);
        if (self && self->m_name_owner) {
          self->m_name_acquired = false;
          std::cerr << "tray: the bus name " << name << " is not ours" << std::endl;
        }
      },
      hold(m_alive), drop);
}

void StatusNotifierItem::unpublish() {
  if (!m_name_owner) return;
  g_bus_unown_name(std::exchange(m_name_owner, 0));
  m_name_acquired = false;
}

void StatusNotifierItem::register_with_watcher() {
  if (!m_connection || !m_name_acquired || !m_watcher_present) return;
  g_dbus_connection_call(
      m_connection.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", m_bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
      kWatcherTimeoutMs, m_connecting.get(),
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
          g_variant_unref(reply);
          return;
        }
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
          std::cerr << "tray: the tray host did not take the icon: " << error->message << std::endl;
        g_error_free(error);
      },
      nullptr);
}

void StatusNotifierItem::republish_if_shown() {
  if (!m_name_owner) return;
  unpublish();
  publish();
}

void StatusNotifierItem::emit(const char* signal, GVariant* parameters) {
  if (!m_registration) {
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return;
  }
  g_dbus_connection_emit_signal(m_connection.get(), nullptr, kStatusNotifierItemPath, kInterface,
                                signal, parameters, nullptr);
}

void StatusNotifierItem::set_title(std::string title) {
  m_title = std::move(title);
  emit("NewTitle");
}

void StatusNotifierItem::set_tooltip(std::string tooltip) {
  m_tooltip = std::move(tooltip);
  emit("NewToolTip");
}

void StatusNotifierItem::set_icon(TrayIconPicture picture) {
  m_picture = std::move(picture);
  emit("NewIcon");
}

void StatusNotifierItem::set_menu(std::shared_ptr<ExportedMenu> view) {
  bool had_menu = m_menu != nullptr, was_menu = item_is_menu();
  m_menu = std::move(view);
  if (m_exporter) m_exporter->set_view(m_menu);
  if (had_menu != (m_menu != nullptr) || was_menu != item_is_menu()) republish_if_shown();
}

void StatusNotifierItem::set_menu_on_left_click(bool on_left_click) {
  bool was_menu = item_is_menu();
  m_menu_on_left_click = on_left_click;
  if (was_menu != item_is_menu()) republish_if_shown();
}

void StatusNotifierItem::set_visibility(Visibility visibility) {
  m_visibility = visibility;
  if (visibility == Visibility::Shown)
    publish();
  else
    unpublish();
}

GVariant* StatusNotifierItem::property(std::string_view name) const {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(m_id.c_str());
  if (name == "Title") return g_variant_new_string(m_title.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "IconName") return g_variant_new_string(m_picture.name.c_str());
  if (name == "IconPixmap") return pixmaps(m_picture.pixmap);
  if (name == "IconThemePath") return g_variant_new_string(m_picture.theme_path.c_str());
  if (name == "ToolTip")
    return g_variant_new("(s@a(iiay)ss)", "", pixmaps({}), m_tooltip.c_str(), "");
  if (name == "Menu") return g_variant_new_object_path(m_menu ? kTrayMenuPath : "/");
  if (name == "ItemIsMenu") return g_variant_new_boolean(item_is_menu());
  return nullptr;
}

GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const char*, const char*,
                                              const char*, const char* name, GError** error,
                                              gpointer self) {
  GVariant* value = static_cast<StatusNotifierItem*>(self)->property(name);
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
  return value;
}

void StatusNotifierItem::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method_name, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer data) {
  // Copied before answering: a handler may drop the item.
  Handlers handlers = static_cast<StatusNotifierItem*>(data)->m_handlers;
  std::string_view method = method_name;
  // The parameters belong to the invocation, which answering gives up.
  int32_t x = 0, y = 0;
  std::string orientation;
  if (method == "Scroll") {
    const char* text = nullptr;
    g_variant_get(parameters, "(i&s)", &x, &text);
    orientation = text;
  } else {
    g_variant_get(parameters, "(ii)", &x, &y);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (method == "Scroll") {
    if (handlers.scroll) handlers.scroll(x, orientation);
    return;
  }
  auto& handler = method == "Activate"            ? handlers.activate
                  : method == "SecondaryActivate" ? handlers.secondary_activate
                                                  : handlers.context_menu;
  if (handler) handler(x, y);
}

}  // namespace framework
