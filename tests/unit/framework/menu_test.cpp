/*
 * Drives menus at three levels: the accelerator parser, the MenuItem tree used directly, and the
 * same tree reached through JSON commands. The command tests go through CommandFixture, where
 * menu.new answers an object whose `rid` is passed to later commands to name that item. Items are
 * therefore created first and then placed in a parent by rid. Many checks compare complete error
 * texts, so rewording a message in the framework means changing the expected string here as well.
 */
#include <gdk/gdk.h>

#include "command_fixture.h"
#include "framework/accelerator.h"
#include "framework/menu.h"

namespace framework {
namespace {

using nlohmann::json;

// Good rows check three things: the key, the modifier mask and the text, which must come back
// exactly as written. Modifier names are matched without regard to case, as `ctrl+q` shows.
TEST(Accelerator, ParsesModifiersAndKeysAndNamesTheFault) {
  struct Good {
    const char* text;
    unsigned key, modifiers;
  };
  // A letter gives its lower-case key symbol even when Shift is held, so `CmdOrCtrl+Shift+N`
  // yields GDK_KEY_n with both masks. In `Ctrl++` the first plus separates and the second is the
  // key itself.
  const Good good[] = {
      {"CmdOrCtrl+Shift+N", GDK_KEY_n, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
      {"ctrl+q", GDK_KEY_q, GDK_CONTROL_MASK},
      {"Alt+F4", GDK_KEY_F4, GDK_MOD1_MASK},
      {"F24", GDK_KEY_F24, 0},
      {"Super+Space", GDK_KEY_space, GDK_SUPER_MASK},
      {"Ctrl++", GDK_KEY_plus, GDK_CONTROL_MASK},
      {"Shift+PageDown", GDK_KEY_Page_Down, GDK_SHIFT_MASK},
  };
  for (const Good& row : good) {
    auto parsed = parse_accelerator(row.text);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->key, row.key) << row.text;
    EXPECT_EQ(parsed->modifiers, row.modifiers) << row.text;
    EXPECT_EQ(parsed->text, row.text);
  }
  // The last part is the key and whatever stands before it must be a modifier. That is why
  // `K+Ctrl` blames `K`, while `Ctrl+F25` blames the key. The bytes \xc3\xa9 are one UTF-8
  // character and must be quoted whole, not cut in half.
  const std::pair<const char*, const char*> bad[] = {
      {"", "invalid accelerator ``: it is empty"},
      {"Ctrl+", "invalid accelerator `Ctrl+`: it names no key"},
      {"Hyper+K", "invalid accelerator `Hyper+K`: `Hyper` is not a modifier"},
      {"Ctrl+F25", "invalid accelerator `Ctrl+F25`: `F25` is not a key"},
      {"Ctrl+\xc3\xa9", "invalid accelerator `Ctrl+\xc3\xa9`: `\xc3\xa9` is not a key"},
      {"K+Ctrl", "invalid accelerator `K+Ctrl`: `K` is not a modifier"},
  };
  for (const auto& [text, error] : bad) EXPECT_EQ(parse_accelerator(text).error(), error);
}

// Builds a detached item with only its id set. The id matters because the model's error messages
// quote it.
std::shared_ptr<MenuItem> node(MenuKind kind, std::string id) {
  MenuItem::Options options;
  options.id = std::move(id);
  return MenuItem::create(kind, std::move(options));
}

TEST(MenuModel, InsertKeepsOneParentNoCyclesAndBoundedDepth) {
  auto menu = node(MenuKind::Menu, "m");
  auto file = node(MenuKind::Submenu, "file");
  auto open = node(MenuKind::Item, "open");
  ASSERT_TRUE(file->insert(0, {open}));
  ASSERT_TRUE(menu->insert(0, {file}));
  // find looks through the whole subtree: `open` sits two levels below `menu`, inside `file`.
  EXPECT_EQ(menu->find("open"), open);
  EXPECT_EQ(open->parent(), file);

  // An item that has a parent is refused even when the target is that same parent, so insert
  // cannot be used to reorder items.
  EXPECT_EQ(file->insert(0, {open}).error(), "menu item `open` is already in a menu");
  EXPECT_EQ(open->insert(0, {node(MenuKind::Item, "x")}).error(),
            "menu item `open` is not a menu or submenu");
  // The position may equal the number of items, as inserting at 0 into an empty menu shows, but
  // may not exceed it. Here there is one item, so 2 is refused.
  EXPECT_EQ(menu->insert(2, {node(MenuKind::Item, "x")}).error(),
            "position 2 is past the end of menu item `m`, which has 1 items");
  EXPECT_EQ(file->insert(0, {node(MenuKind::Menu, "top")}).error(),
            "menu item `top` is a menu; only a submenu goes inside a menu");
  auto twice = node(MenuKind::Item, "twice");
  EXPECT_EQ(file->insert(0, {twice, twice}).error(), "menu item `twice` is given twice");
  auto loop = node(MenuKind::Submenu, "loop");
  // The smallest possible cycle: a submenu put into itself. It has no parent yet, so the check for
  // an existing parent would not catch it.
  EXPECT_EQ(loop->insert(0, {loop}).error(), "menu item `loop` holds menu item `loop`");
  // All or none: a refused batch leaves the menu as it was.
  EXPECT_FALSE(file->insert(0, {node(MenuKind::Item, "fine"), open}));
  // `fine` stood before the refused `open` in the batch. A size of 1 shows that it was not left
  // behind.
  EXPECT_EQ(file->items().size(), 1u);

  auto chain = node(MenuKind::Menu, "deep");
  std::shared_ptr<MenuItem> bottom = chain;
  // `chain` itself is level 1, so the loop adds levels 2 to 16 and `bottom` ends on the last one
  // allowed. The plain item tried next would be level 17, which shows that leaves count as a level
  // too.
  for (size_t level = 2; level <= kMaxMenuDepth; ++level) {
    auto next = node(MenuKind::Submenu, "s" + std::to_string(level));
    ASSERT_TRUE(bottom->insert(0, {next})) << level;
    bottom = next;
  }
  EXPECT_EQ(bottom->insert(0, {node(MenuKind::Item, "leaf")}).error(),
            "menus may be at most 16 levels deep");
  // A deep detached subtree cannot be hung below a deep menu either.
  auto sub = node(MenuKind::Submenu, "sub");
  std::shared_ptr<MenuItem> lowest = sub;
  // `sub` counts as the first of its own levels, so this makes a subtree 15 levels high. Below
  // `file`, which is at level 2, it would reach 2 + 15 = 17 and is refused; directly below `menu`
  // it reaches 1 + 15 = 16 and fits.
  for (size_t level = 2; level <= kMaxMenuDepth - 1; ++level) {
    auto next = node(MenuKind::Submenu, "t" + std::to_string(level));
    ASSERT_TRUE(lowest->insert(0, {next})) << level;
    lowest = next;
  }
  EXPECT_EQ(file->insert(0, {sub}).error(), "menus may be at most 16 levels deep");
  EXPECT_TRUE(menu->insert(0, {sub}));
  // A removed item is handed back to the caller with its parent cleared, which is what lets it be
  // inserted somewhere else.
  EXPECT_EQ(chain->remove_at(0).value()->parent(), nullptr);
}

TEST(MenuModel, ObserversHearChangesBelowThemUntilTheyStop) {
  auto menu = node(MenuKind::Menu, "m");
  auto sub = node(MenuKind::Submenu, "sub");
  auto check = node(MenuKind::Check, "check");
  ASSERT_TRUE(sub->insert(0, {check}));
  ASSERT_TRUE(menu->insert(0, {sub}));
  std::vector<std::pair<std::string, MenuChange>> heard;
  // The callback is given the item that changed, not the menu being observed. Its id is copied
  // into `heard`, which the callback holds by reference and which must therefore outlive the
  // observation.
  auto id = menu->observe([&](const MenuItem& changed, MenuChange change) {
    heard.emplace_back(changed.id(), change);
  });
  ASSERT_TRUE(check->set_checked(true));
  sub->set_text("Sub");
  ASSERT_TRUE(sub->remove(*check));
  // Removing `check` is reported as an Items change of `sub`, the container that lost it, and not
  // as a change of `check`.
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, MenuChange>>{
                       {"check", MenuChange::Properties},
                       {"sub", MenuChange::Properties},
                       {"sub", MenuChange::Items}}));
  check->set_text("detached");  // no longer below the menu
  menu->unobserve(id);
  sub->set_enabled(false);
  // Still three entries: neither the detached item's new text nor the change made after unobserve
  // was heard.
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(node(MenuKind::Item, "plain")->set_checked(true).error(),
            "menu item `plain` is not a check item");
  // Two items may carry the same id, yet their serials differ, so a serial can tell apart what an
  // id cannot.
  EXPECT_NE(node(MenuKind::Item, "a")->serial(), node(MenuKind::Item, "a")->serial());
}

class MenuCommands : public CommandFixture {
 protected:
  // Returns the whole answer of menu.new, from which the tests read `rid`, `id` and `kind`. Left
  // out, the options are an empty object, which is enough for kinds such as Menu and Icon.
  json make(const std::string& kind, json options = json::object()) {
    return ok("menu.new", {{"kind", kind}, {"options", options}});
  }
};

TEST_F(MenuCommands, BuildReadAndChangeAMenu) {
  // One pixel needs exactly four bytes of RGBA. Unlike menu.new, image.new answers the bare
  // resource id, so `image` is passed on as it is, without `["rid"]`.
  json image = ok("image.new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  json open = make("MenuItem", {{"id", "open"}, {"text", "Open"}, {"accelerator", "Ctrl+O"}});
  json check = make("Check", {{"id", "wrap"}, {"text", "Wrap"}, {"checked", true}});
  json icon = make("Icon", {{"id", "pic"}, {"text", "Pic"}, {"icon", image}});
  json copy = make("Predefined", {{"item", "Copy"}});
  json file = make("Submenu", {{"id", "file"}, {"text", "File"}, {"items", {open["rid"], check["rid"]}}});
  json menu = make("Menu", {{"id", "bar"}});
  EXPECT_EQ(open["kind"], "MenuItem");
  EXPECT_EQ(copy["kind"], "Predefined");
  // `items` takes a single rid as well as an array of them. The order grows from [file] to [icon,
  // file] by the prepend, then to [icon, copy, file] by the insert at position 1.
  EXPECT_EQ(ok("menu.append", {{"rid", menu["rid"]}, {"items", file["rid"]}}), nullptr);
  EXPECT_EQ(ok("menu.prepend", {{"rid", menu["rid"]}, {"items", {icon["rid"]}}}), nullptr);
  EXPECT_EQ(ok("menu.insert", {{"rid", menu["rid"]}, {"items", {copy["rid"]}}, {"position", 1}}),
            nullptr);
  // Listing must give the very objects that creation answered, rids included: an item whose rid is
  // still open does not get a second one.
  EXPECT_EQ(ok("menu.items", {{"rid", menu["rid"]}}), json({icon, copy, file}));
  EXPECT_EQ(ok("menu.get", {{"rid", menu["rid"]}, {"id", "wrap"}}), check);
  // An id that matches nothing answers null and is not an error.
  EXPECT_EQ(ok("menu.get", {{"rid", menu["rid"]}, {"id", "nothing"}}), nullptr);
  // No text was given for this item; it comes from the predefined kind.
  EXPECT_EQ(ok("menu.text", {{"rid", copy["rid"]}}), "Copy");
  EXPECT_EQ(ok("menu.is_checked", {{"rid", check["rid"]}}), true);
  EXPECT_EQ(ok("menu.set_checked", {{"rid", check["rid"]}, {"checked", false}}), nullptr);
  EXPECT_EQ(ok("menu.is_checked", {{"rid", check["rid"]}}), false);
  EXPECT_EQ(ok("menu.set_text", {{"rid", open["rid"]}, {"text", "Open…"}}), nullptr);
  EXPECT_EQ(ok("menu.text", {{"rid", open["rid"]}}), "Open…");
  EXPECT_EQ(ok("menu.set_enabled", {{"rid", open["rid"]}, {"enabled", false}}), nullptr);
  EXPECT_EQ(ok("menu.is_enabled", {{"rid", open["rid"]}}), false);
  EXPECT_EQ(ok("menu.set_accelerator", {{"rid", open["rid"]}, {"accelerator", nullptr}}), nullptr);
  EXPECT_EQ(ok("menu.set_icon", {{"rid", icon["rid"]}, {"icon", nullptr}}), nullptr);
  EXPECT_EQ(ok("menu.set_as_macos_help_menu", {{"rid", menu["rid"]}}), nullptr);
  EXPECT_EQ(ok("menu.set_as_app_menu", {{"rid", menu["rid"]}}), nullptr);
  // A closed item in a menu is still there, and gets a new rid when listed.
  EXPECT_EQ(ok("resources.close", {{"rid", copy["rid"]}}), nullptr);
  // Position 1 is `copy`, whose rid was just closed. The id survives the closing because the menu
  // still holds the item, while the rid is a fresh one.
  json removed = ok("menu.remove_at", {{"rid", menu["rid"]}, {"position", 1}});
  EXPECT_EQ(removed["id"], copy["id"]);
  EXPECT_NE(removed["rid"], copy["rid"]);
  EXPECT_EQ(ok("menu.remove", {{"rid", menu["rid"]}, {"item", icon["rid"]}}), nullptr);
  EXPECT_EQ(ok("menu.items", {{"rid", menu["rid"]}}), json({file}));

  json standard = ok("menu.create_default");
  json submenus = ok("menu.items", {{"rid", standard["rid"]}});
  // An assertion and not an expectation, because the lines below index submenus[1], and indexing a
  // non-const JSON array past its end fills it with nulls instead of failing.
  ASSERT_EQ(submenus.size(), 4u);
  json edit = ok("menu.items", {{"rid", submenus[1]["rid"]}});
  EXPECT_EQ(edit.size(), 8u);
  EXPECT_EQ(ok("menu.text", {{"rid", submenus[1]["rid"]}}), "Edit");
}

TEST_F(MenuCommands, BadInputsAnswerClearErrorsAndChangeNothing) {
  json item = make("MenuItem", {{"id", "plain"}});
  // menu.new also takes a single rid for `items`. From here on `plain` has a parent and `other`
  // stays detached, and the rows below rely on both.
  json menu = make("Menu", {{"id", "m"}, {"items", item["rid"]}});
  json other = make("MenuItem", {{"id", "other"}});
  std::string r = menu["rid"].dump(), i = item["rid"].dump();
  struct Row {
    const char* command;
    json args;
    std::string error;
  };
  // The rows run in order against the same three items, so each refusal must leave them untouched:
  // the messages saying `m` has 1 items hold only if no earlier row added one. The rid 4294967296
  // is 2^32, which does not fit in 32 bits; the error must repeat it in full, not a value cut down
  // to 0.
  const Row rows[] = {
      {"menu.new", json::object(),
       "invalid args `kind` for command `menu.new`: command menu.new missing required key kind"},
      {"menu.new", {{"kind", "Radio"}},
       "menu kind `Radio` is not one of Menu, Submenu, MenuItem, Check, Icon, Predefined"},
      {"menu.new", {{"kind", "MenuItem"}, {"options", 3}},
       "invalid args `options` for command `menu.new`: the options must be an object"},
      {"menu.new", {{"kind", "MenuItem"}, {"options", {{"text", 3}}}},
       "invalid args `text` for command `menu.new`: [json.exception.type_error.302] type must be "
       "string, but is number"},
      {"menu.new", {{"kind", "MenuItem"}, {"options", {{"accelerator", "Ctrl+Nope"}}}},
       "invalid accelerator `Ctrl+Nope`: `Nope` is not a key"},
      {"menu.new", {{"kind", "Predefined"}, {"options", {{"item", "About"}}}},
       "predefined item `About` is not known"},
      {"menu.new", {{"kind", "Icon"}, {"options", {{"icon", 999}}}}, "resource id 999 is not open"},
      {"menu.new", {{"kind", "Menu"}, {"options", {{"items", {item["rid"]}}}}},
       "menu item `plain` is already in a menu"},
      {"menu.append", {{"rid", menu["rid"]}},
       "invalid args `items` for command `menu.append`: command menu.append missing required key "
       "items"},
      {"menu.append", {{"rid", menu["rid"]}, {"items", {"x"}}},
       "invalid args `items` for command `menu.append`: [json.exception.type_error.302] type must "
       "be number, but is string"},
      {"menu.append", {{"rid", item["rid"]}, {"items", other["rid"]}},
       "menu item `plain` is not a menu or submenu"},
      {"menu.insert", {{"rid", menu["rid"]}, {"items", other["rid"]}, {"position", 5}},
       "position 5 is past the end of menu item `m`, which has 1 items"},
      {"menu.remove", {{"rid", menu["rid"]}, {"item", other["rid"]}},
       "menu item `other` is not in menu item `m`"},
      {"menu.remove_at", {{"rid", menu["rid"]}, {"position", 1}},
       "position 1 is past the end of menu item `m`, which has 1 items"},
      {"menu.items", {{"rid", item["rid"]}}, "menu item `plain` is not a menu or submenu"},
      {"menu.set_checked", {{"rid", item["rid"]}, {"checked", true}},
       "menu item `plain` is not a check item"},
      {"menu.is_checked", {{"rid", item["rid"]}}, "menu item `plain` is not a check item"},
      {"menu.set_icon", {{"rid", item["rid"]}, {"icon", nullptr}}, "menu item `plain` is not an icon item"},
      {"menu.set_enabled", {{"rid", item["rid"]}, {"enabled", "yes"}},
       "invalid args `enabled` for command `menu.set_enabled`: [json.exception.type_error.302] type "
       "must be boolean, but is string"},
      {"menu.popup", {{"rid", item["rid"]}}, "menu item `plain` is not a menu or submenu"},
      {"menu.popup", {{"rid", menu["rid"]}, {"window", "nowhere"}},
       "no window has the label `nowhere`"},
      {"menu.popup", {{"rid", menu["rid"]}, {"at", {{"x", 1}}}},
       "invalid args `y` for command `menu.popup`: command menu.popup missing required key y"},
      {"menu.set_as_window_menu", {{"rid", item["rid"]}}, "menu item `plain` is not a menu or submenu"},
      {"menu.text", {{"rid", 4294967296ull}}, "resource id 4294967296 is not open"},
      {"menu.text", json::object(),
       "invalid args `rid` for command `menu.text`: command menu.text missing required key rid"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(send(row.command, row.args), error(row.error)) << row.command << " " << row.args;
  // `m` still holds one item after the refused append, insert and remove commands.
  EXPECT_EQ(ok("menu.items", {{"rid", menu["rid"]}}).size(), 1u);
  EXPECT_EQ(send("menu.no_such"), error("Command menu.no_such not found"));
}

// No id of one group is taken by another: every command that reads a
// resource refuses one of the wrong kind by name.
TEST_F(MenuCommands, NoIdOfOneGroupIsAcceptedByAnother) {
  json image = ok("image.new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  json menu = make("Menu");
  const std::string not_menu = "resource id " + image.dump() + " is an image, not a menu";
  const std::string not_image = "resource id " + menu["rid"].dump() + " is a menu, not an image";
  // Only `rid` is sent, although several of these commands need more arguments. The kind of the
  // resource must therefore be checked before the others are read, or menu.append would complain
  // of missing `items` instead.
  for (const char* command : {"menu.append", "menu.prepend", "menu.insert", "menu.remove",
                              "menu.remove_at", "menu.items", "menu.get", "menu.text",
                              "menu.set_text", "menu.is_enabled", "menu.set_enabled",
                              "menu.set_accelerator", "menu.is_checked", "menu.set_checked",
                              "menu.set_icon", "menu.popup", "menu.set_as_app_menu",
                              "menu.set_as_window_menu", "menu.set_as_macos_windows_menu",
                              "menu.set_as_macos_help_menu"})
    EXPECT_EQ(send(command, {{"rid", image}}), error(not_menu)) << command;
  // Here `rid` is a proper menu and the wrong id sits in another argument, so ids given in `items`
  // and `item` need the same check.
  EXPECT_EQ(send("menu.append", {{"rid", menu["rid"]}, {"items", image}}), error(not_menu));
  EXPECT_EQ(send("menu.remove", {{"rid", menu["rid"]}, {"item", image}}), error(not_menu));
  EXPECT_EQ(send("menu.new", {{"kind", "Icon"}, {"options", {{"icon", menu["rid"]}}}}),
            error(not_image));
  // An icon item may be made without an icon. The refusal that follows is then about the image id
  // alone, not the kind of item.
  json icon = make("Icon");
  EXPECT_EQ(send("menu.set_icon", {{"rid", icon["rid"]}, {"icon", menu["rid"]}}), error(not_image));
  for (const char* command : {"image.rgba", "image.size"})
    EXPECT_EQ(send(command, {{"rid", menu["rid"]}}), error(not_image)) << command;
}

}  // namespace
}  // namespace framework
