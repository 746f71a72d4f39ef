#include "framework/tray/dbus_menu_exporter.h"

#include <vector>

#include "framework/tray/dbus_interface.h"
#include "framework/tray/dbus_menu_layout.h"

namespace framework {

namespace {

constexpr char kInterface[] = "com.canonical.dbusmenu";

constexpr char kIntrospection[] = R"xml(
<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* interface_info() {
  static GDBusInterfaceInfo* info = parse_interface(kIntrospection);
  return info;
}

PropertyNames strings_of(GVariant* array) {
  PropertyNames names;
  GVariantIter iter;
  g_variant_iter_init(&iter, array);
  const char* name;
  while (g_variant_iter_next(&iter, "&s", &name)) names.emplace_back(name);
  return names;
}

std::vector<int32_t> ids_of(GVariant* array) {
  gsize count = 0;
  const auto* ids = static_cast<const int32_t*>(g_variant_get_fixed_array(array, &count, sizeof(int32_t)));
  return std::vector<int32_t>(ids, ids + count);
}

void collect_ids(const std::vector<MenuEntry>& entries, std::vector<int32_t>& ids, int depth) {
  if (depth > kMaxExportedDepth) return;
  for (const MenuEntry& entry : entries) {
    ids.push_back(entry.id);
    collect_ids(entry.children, ids, depth + 1);
  }
}

GVariant* int_array(const std::vector<int32_t>& ids) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids.data(), ids.size(), sizeof(int32_t));
}

void unknown_id(GDBusMethodInvocation* invocation, int32_t id) {
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                        "no menu item with id %d", id);
}

}  // namespace

base::Result<std::unique_ptr<DbusMenuExporter>> DbusMenuExporter::create(
    GDBusConnection* connection, std::string object_path, std::shared_ptr<ExportedMenu> view) {
  std::unique_ptr<DbusMenuExporter> exporter(new DbusMenuExporter(connection, std::move(object_path)));
  static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
  GError* error = nullptr;
  exporter->m_registration = g_dbus_connection_register_object(
      connection, exporter->m_path.c_str(), interface_info(), &vtable, exporter.get(), nullptr, &error);
  if (!exporter->m_registration) {
    std::string text = error->message;
    g_error_free(error);
    return base::err(text);
  }
  exporter->set_view(std::move(view));
  return exporter;
}

DbusMenuExporter::DbusMenuExporter(GDBusConnection* connection, std::string object_path)
    : m_connection(connection, Adopt::Ref),
      m_path(std::move(object_path)),
      m_alive(std::make_shared<DbusMenuExporter*>(this)) {}

DbusMenuExporter::~DbusMenuExporter() {
  if (m_view) m_view->observe(nullptr);
  if (m_registration) g_dbus_connection_unregister_object(m_connection.get(), m_registration);
}

void DbusMenuExporter::set_view(std::shared_ptr<ExportedMenu> view) {
  if (m_view) m_view->observe(nullptr);
  m_view = std::move(view);
  if (m_view) {
    std::weak_ptr<DbusMenuExporter*> alive = m_alive;
    m_view->observe([alive] {
      if (auto self = alive.lock()) (*self)->schedule_layout_changed();
    });
  }
  layout_changed();
}

void DbusMenuExporter::schedule_layout_changed() {
  if (m_update_pending) return;
  m_update_pending = true;
  using Weak = std::weak_ptr<DbusMenuExporter*>;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        if (auto self = static_cast<Weak*>(data)->lock()) {
          (*self)->m_update_pending = false;
          (*self)->layout_changed();
        }
        return G_SOURCE_REMOVE;
      },
      new Weak(m_alive), [](gpointer data) { delete static_cast<Weak*>(data); });
}

void DbusMenuExporter::layout_changed() {
  ++m_revision;
  g_dbus_connection_emit_signal(m_connection.get(), nullptr, m_path.c_str(), kInterface,
                                "LayoutUpdated", g_variant_new("(ui)", m_revision, 0), nullptr);
}

void DbusMenuExporter::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                      const char* method, GVariant* parameters,
                                      GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<DbusMenuExporter*>(self)->answer(method, parameters, invocation);
}

GVariant* DbusMenuExporter::on_get_property(GDBusConnection*, const char*, const char*,
                                            const char*, const char* property, GError** error,
                                            gpointer) {
  std::string_view name = property;
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

void DbusMenuExporter::answer(const char* method_name, GVariant* parameters,
                              GDBusMethodInvocation* invocation) {
  std::string_view method = method_name;
  // Held for the call: activating an item may drop this exporter.
  std::shared_ptr<ExportedMenu> view = m_view;
  std::vector<MenuEntry> entries = view ? view->entries() : std::vector<MenuEntry>{};

  if (method == "GetLayout") {
    int32_t parent = 0, depth = -1;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
    GVariant* layout = menu_layout(entries, parent, depth, strings_of(names));
    g_variant_unref(names);
    if (!layout) return unknown_id(invocation, parent);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", m_revision, layout));
    return;
  }
  if (method == "GetGroupProperties") {
    GVariant *ids_value = nullptr, *names_value = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids_value, &names_value);
    std::vector<int32_t> ids = ids_of(ids_value);
    PropertyNames names = strings_of(names_value);
    g_variant_unref(ids_value);
    g_variant_unref(names_value);
    if (ids.empty()) collect_ids(entries, ids, 0);
    GVariantBuilder result;
    g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
    for (int32_t id : ids) {
      if (const MenuEntry* entry = find_menu_entry(entries, id))
        g_variant_builder_add(&result, "(i@a{sv})", id, menu_entry_properties(*entry, names));
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&result)));
    return;
  }
  if (method == "GetProperty") {
    int32_t id = 0;
    const char* name = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &name);
    const MenuEntry* entry = find_menu_entry(entries, id);
    if (!entry) return unknown_id(invocation, id);
    GVariant* properties = g_variant_ref_sink(menu_entry_properties(*entry, {name}));
    GVariant* value = g_variant_lookup_value(properties, name, nullptr);
    g_variant_unref(properties);
    if (!value) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "menu item %d has no property %s", id, name);
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
    return;
  }
  if (method == "Event") {
    int32_t id = 0;
    const char* event = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    if (!find_menu_entry(entries, id)) return unknown_id(invocation, id);
    bool clicked = std::string_view(event) == "clicked";
    // Answered first: after the activation this exporter may be gone.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (clicked) view->activate(id);
    return;
  }
  if (method == "EventGroup") {
    GVariant* events = g_variant_get_child_value(parameters, 0);
    if (g_variant_n_children(events) > kMaxEventGroup) {
      g_variant_unref(events);
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_LIMITS_EXCEEDED,
                                            "more than %zu events in one group", kMaxEventGroup);
      return;
    }
    std::vector<int32_t> clicked, errors;
    GVariantIter iter;
    g_variant_iter_init(&iter, events);
    int32_t id = 0;
    const char* event = nullptr;
    while (g_variant_iter_next(&iter, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (!find_menu_entry(entries, id))
        errors.push_back(id);
      else if (std::string_view(event) == "clicked")
        clicked.push_back(id);
    }
    g_variant_unref(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", int_array(errors)));
    for (int32_t target : clicked) view->activate(target);
    return;
  }
  if (method == "AboutToShow") {
    int32_t id = 0;
    g_variant_get(parameters, "(i)", &id);
    if (id != 0 && !find_menu_entry(entries, id)) return unknown_id(invocation, id);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    return;
  }
  if (method == "AboutToShowGroup") {
    GVariant* ids_value = g_variant_get_child_value(parameters, 0);
    std::vector<int32_t> errors;
    for (int32_t id : ids_of(ids_value))
      if (id != 0 && !find_menu_entry(entries, id)) errors.push_back(id);
    g_variant_unref(ids_value);
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", int_array({}), int_array(errors)));
    return;
  }
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                        "no method %s", method_name);
}

}  // namespace framework
