/*
 * Checks how a tree of menu entries is turned into the nested variant of a menu layout, by
 * comparing its printed text. The sample tree feeds the first two tests: one asks for everything,
 * the other narrows the answer by parent, depth and property names. The last test builds a very
 * deep chain to show that both the export and the lookup by id stop at the same bound.
 */
#include "framework/tray/dbus_menu_layout.h"

#include <gtest/gtest.h>

#include "framework/tray/dbus_menu_exporter.h"

namespace framework {
namespace {

using Kind = MenuEntry::Kind;

// Takes over the value: sinking a floating reference and then dropping it frees the variant, so
// callers must not use it afterwards. Null is printed as text so that a missing parent can be
// compared like other results.
std::string text_of(GVariant* value) {
  if (!value) return "(null)";
  g_variant_ref_sink(value);
  gchar* printed = g_variant_print(value, FALSE);
  std::string text = printed;
  g_free(printed);
  g_variant_unref(value);
  return text;
}

MenuEntry entry(int32_t id, Kind kind, std::string label, std::vector<MenuEntry> children = {}) {
  MenuEntry e;
  e.id = id;
  e.kind = kind;
  e.label = std::move(label);
  e.children = std::move(children);
  return e;
}

// The separator's label must never show up in a layout, and the disabled "Off" item is the one
// entry below the top level.
std::vector<MenuEntry> sample() {
  MenuEntry check = entry(2, Kind::Check, "Mute");
  check.checked = true;
  MenuEntry off = entry(4, Kind::Standard, "Off");
  off.enabled = false;
  off.shortcut = {"Control", "Shift", "q"};
  return {entry(1, Kind::Standard, "Open"), check, entry(3, Kind::Separator, "ignored"),
          entry(5, Kind::Submenu, "More", {off})};
}

TEST(TrayMenuLayout, WholeTreeSendsOnlyWhatDiffersFromTheDefaults) {
  // Parent 0 is the root, depth -1 sets no limit, and an empty name list asks for all properties.
  EXPECT_EQ(text_of(menu_layout(sample(), 0, -1, {})),
            "(0, {'children-display': <'submenu'>}, ["
            "<(1, {'label': <'Open'>}, @av [])>, "
            "<(2, {'label': <'Mute'>, 'toggle-type': <'checkmark'>, 'toggle-state': <1>}, @av [])>, "
            "<(3, {'type': <'separator'>}, @av [])>, "
            "<(5, {'label': <'More'>, 'children-display': <'submenu'>}, "
            "[<(4, {'label': <'Off'>, 'enabled': <false>, 'shortcut': <[['Control', 'Shift', 'q']]>}, @av [])>])>])");
}

TEST(TrayMenuLayout, ParentDepthAndPropertyNamesNarrowTheAnswer) {
  struct Row {
    const char* name;
    int32_t parent;
    int32_t depth;
    PropertyNames names;
    const char* expected;
  };
  // Depth 1 lists the direct children but leaves "More" empty. An entry without the requested
  // property still appears, as the separator does with an empty dictionary.
  const Row rows[] = {
      {"root only", 0, 0, {}, "(0, {'children-display': <'submenu'>}, [])"},
      {"one level", 0, 1, {"label"},
       "(0, {}, [<(1, {'label': <'Open'>}, @av [])>, <(2, {'label': <'Mute'>}, @av [])>, "
       "<(3, @a{sv} {}, @av [])>, <(5, {'label': <'More'>}, @av [])>])"},
      {"a submenu", 5, -1, {"enabled"}, "(5, {}, [<(4, {'enabled': <false>}, @av [])>])"},
      {"a leaf", 4, -1, {"label"}, "(4, {'label': <'Off'>}, [])"},
      {"no such parent", 99, -1, {}, "(null)"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(text_of(menu_layout(sample(), row.parent, row.depth, row.names)), row.expected) << row.name;
}

TEST(TrayMenuLayout, DeepMenusAreCutOff) {
  // A menu nested far deeper than any host shows (or a menu that holds
  // itself) is exported down to the bound only.
  MenuEntry top = entry(1000, Kind::Standard, "leaf");
  // The chain is built from the inside out, so the id of each submenu equals its depth: 1 at the
  // top, 200 just above the leaf.
  for (int32_t id = 200; id >= 1; --id) top = entry(id, Kind::Submenu, "level", {top});
  std::vector<MenuEntry> menu{top};
  std::string layout = text_of(menu_layout(menu, 0, -1, {"type"}));
  size_t items = 0;
  // Each child is printed as a boxed tuple starting with "<(", while the root has no box. One
  // match per level makes the count equal the depth reached.
  for (size_t at = layout.find("<("); at != std::string::npos; at = layout.find("<(", at + 1)) ++items;
  EXPECT_EQ(items, static_cast<size_t>(kMaxExportedDepth));
  EXPECT_EQ(find_menu_entry(menu, 1000), nullptr);
  EXPECT_NE(find_menu_entry(menu, kMaxExportedDepth), nullptr);
}

}  // namespace
}  // namespace framework
