#include "framework/tray/dbus_menu_layout.h"

#include <algorithm>
#include <string_view>

#include "framework/tray/dbus_menu_exporter.h"

namespace framework {

namespace {

bool wanted(const PropertyNames& names, std::string_view name) {
  return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

const MenuEntry* find_below(const std::vector<MenuEntry>& entries, int32_t id, int depth) {
  if (depth > kMaxExportedDepth) return nullptr;
  for (const MenuEntry& entry : entries) {
    if (entry.id == id) return &entry;
    if (const MenuEntry* found = find_below(entry.children, id, depth + 1)) return found;
  }
  return nullptr;
}

GVariant* shortcut_variant(const std::vector<std::string>& keys) {
  GVariantBuilder outer;
  g_variant_builder_init(&outer, G_VARIANT_TYPE("aas"));
  g_variant_builder_open(&outer, G_VARIANT_TYPE("as"));
  for (const std::string& key : keys) g_variant_builder_add(&outer, "s", key.c_str());
  g_variant_builder_close(&outer);
  return g_variant_builder_end(&outer);
}

// `level` counts the children levels already below the requested parent.
GVariant* layout_of(int32_t id, const MenuEntry* entry, const std::vector<MenuEntry>& children,
                    int32_t depth, int level, const PropertyNames& names) {
  GVariant* properties;
  if (entry) {
    properties = menu_entry_properties(*entry, names);
  } else {
    GVariantBuilder root;
    g_variant_builder_init(&root, G_VARIANT_TYPE("a{sv}"));
    if (wanted(names, "children-display"))
      g_variant_builder_add(&root, "{sv}", "children-display", g_variant_new_string("submenu"));
    properties = g_variant_builder_end(&root);
  }
  GVariantBuilder nested;
  g_variant_builder_init(&nested, G_VARIANT_TYPE("av"));
  bool deeper = (depth < 0 || level < depth) && level < kMaxExportedDepth;
  if (deeper) {
    for (const MenuEntry& child : children)
      g_variant_builder_add(&nested, "v",
                            layout_of(child.id, &child, child.children, depth, level + 1, names));
  }
  return g_variant_new("(i@a{sv}@av)", id, properties,
                       g_variant_builder_end(&nested));
}

}  // namespace

const MenuEntry* find_menu_entry(const std::vector<MenuEntry>& entries, int32_t id) {
  return find_below(entries, id, 0);
}

GVariant* menu_entry_properties(const MenuEntry& entry, const PropertyNames& names) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  auto add = [&](const char* name, GVariant* value) {
    if (wanted(names, name))
      g_variant_builder_add(&builder, "{sv}", name, value);
    else
      g_variant_unref(g_variant_ref_sink(value));
  };
  if (entry.kind == MenuEntry::Kind::Separator) {
    add("type", g_variant_new_string("separator"));
    return g_variant_builder_end(&builder);
  }
  add("label", g_variant_new_string(entry.label.c_str()));
  if (!entry.enabled) add("enabled", g_variant_new_boolean(FALSE));
  if (entry.kind == MenuEntry::Kind::Check) {
    add("toggle-type", g_variant_new_string("checkmark"));
    add("toggle-state", g_variant_new_int32(entry.checked ? 1 : 0));
  }
  if (entry.kind == MenuEntry::Kind::Submenu) add("children-display", g_variant_new_string("submenu"));
  if (!entry.icon_png.empty())
    add("icon-data", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, entry.icon_png.data(),
                                               entry.icon_png.size(), 1));
  if (!entry.shortcut.empty()) add("shortcut", shortcut_variant(entry.shortcut));
  return g_variant_builder_end(&builder);
}

GVariant* menu_layout(const std::vector<MenuEntry>& entries, int32_t parent, int32_t depth,
                      const PropertyNames& names) {
  if (parent == 0) return layout_of(0, nullptr, entries, depth, 0, names);
  const MenuEntry* entry = find_menu_entry(entries, parent);
  if (!entry) return nullptr;
  return layout_of(parent, entry, entry->children, depth, 0, names);
}

}  // namespace framework
