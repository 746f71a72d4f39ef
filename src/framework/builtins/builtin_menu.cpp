/*
 * Answers the page's menu commands: menu_command builds an item for `new` and `create_default`,
 * and for other names finds a body in a table, turns `rid` into a menu item and runs the body on
 * it. The argument readers return a Result, and its error text is passed up unchanged to become
 * the rejection. Items go out to the page as rids through describe and come back through items_arg
 * and resource_arg, with the application's resource table between them. Each body reads its
 * arguments before it changes the menu, so a bad argument leaves the menu as it was.
 */
#include "framework/builtins/builtin_menu.h"

#include <functional>
#include <map>

#include "framework/builtins/resource_arg.h"
#include "framework/invoke.h"
#include "framework/menu.h"
#include "framework/menu_bar.h"
#include "framework/menu_popup.h"

namespace framework {

namespace {

using MenuPtr = std::shared_ptr<MenuItem>;

// The page's handle of `item`: the rid it has, or a new one when that was
// closed.
nlohmann::json describe(const Invoke& invoke, MenuItem& item) {
  ResourceTable& table = invoke.app().core()->resources;
  // The id stored in the item counts only while the table holds this very item under it. make_item
  // and default_menu register nothing, so a new item gets its first rid here, and one closed by
  // the page gets another. Describing an item can therefore change both the table and the item.
  if (!table.holds(item.resource_id, &item))
    item.resource_id = table.add(item.shared_from_this());
  return {{"rid", item.resource_id}, {"id", item.id()}, {"kind", menu_kind_name(item.kind())}};
}

// A rid or an array of rids under `key`, each a menu item.
base::Result<std::vector<MenuPtr>> items_arg(const Invoke& invoke, const Args& args,
                                             std::string_view key) {
  auto value = args.get<nlohmann::json>(key);
  if (!value) return base::err(value.error());
  // One loop serves both forms: a lone 7 becomes [7], [7, 9] stays as it is, and [] gives no
  // items.
  nlohmann::json list = value->is_array() ? *value : nlohmann::json::array({*value});
  std::vector<MenuPtr> items;
  for (const nlohmann::json& rid : list) {
    // Each element is wrapped as an argument object of its own under the same key, so a wrong
    // element is reported in the argument reader's usual words, naming the command and the key.
    auto one = Args::from_json(invoke.command(), {{std::string(key), rid}}).get<uint64_t>(key);
    if (!one) return base::err(one.error());
    // Tested before the narrowing cast: 4294967297 cut to 32 bits would be 1 and could name some
    // other resource.
    if (*one > UINT32_MAX) return base::err(ResourceTable::not_open(*one));
    auto item = invoke.app().core()->resources.get<MenuItem>(static_cast<ResourceId>(*one));
    if (!item) return base::err(item.error());
    items.push_back(std::move(*item));
  }
  return items;
}

// An empty optional means that no accelerator was given, which is not an error; set_accelerator
// passes it on to the item. An empty string is not the same as an absent one: it goes to
// parse_accelerator like other text.
base::Result<std::optional<Accelerator>> accelerator_arg(const Args& args) {
  auto text = args.get<std::optional<std::string>>("accelerator");
  if (!text) return base::err(text.error());
  if (!*text) return std::optional<Accelerator>{};
  auto parsed = parse_accelerator(**text);
  if (!parsed) return base::err(parsed.error());
  return std::optional<Accelerator>{std::move(*parsed)};
}

// A null pointer means that no icon was given. Otherwise the result shares ownership of the image,
// so whoever keeps it still has the image after its rid is closed.
base::Result<std::shared_ptr<const Image>> icon_arg(const Invoke& invoke, const Args& args) {
  auto rid = args.get<std::optional<uint64_t>>("icon");
  if (!rid) return base::err(rid.error());
  if (!*rid) return std::shared_ptr<const Image>{};
  if (**rid > UINT32_MAX) return base::err(ResourceTable::not_open(**rid));
  auto image = invoke.app().core()->resources.get<Image>(static_cast<ResourceId>(**rid));
  if (!image) return base::err(image.error());
  return std::shared_ptr<const Image>(std::move(*image));
}

// Reads and checks the options before the item is created. They are read whatever the kind is, so
// a mistyped `checked` is refused for a Submenu too.
base::Result<MenuPtr> make_item(const Invoke& invoke) {
  auto kind_name = invoke.arg<std::string>("kind");
  if (!kind_name) return base::err(kind_name.error());
  auto kind = menu_kind_from_name(*kind_name);
  if (!kind)
    return base::err("menu kind `" + *kind_name +
                     "` is not one of Menu, Submenu, MenuItem, Check, Icon, Predefined");
  auto options_value = invoke.arg<std::optional<nlohmann::json>>("options");
  if (!options_value) return base::err(options_value.error());
  nlohmann::json given = options_value->value_or(nlohmann::json::object());
  if (!given.is_object())
    return base::err("invalid args `options` for command `" + invoke.command() +
                     "`: the options must be an object");
  // The nested object gets an Args of its own, so the typed readers work on its keys as they do on
  // the command's own arguments.
  Args options = Args::from_json(invoke.command(), given);
  MenuItem::Options made;
  auto id = options.get<std::optional<std::string>>("id");
  if (!id) return base::err(id.error());
  // From here on an absent id and an empty one are the same: both reach MenuItem::create as "".
  made.id = id->value_or("");
  auto text = options.get<std::optional<std::string>>("text");
  if (!text) return base::err(text.error());
  made.text = text->value_or("");
  auto enabled = options.get<std::optional<bool>>("enabled");
  if (!enabled) return base::err(enabled.error());
  made.enabled = enabled->value_or(true);
  auto accelerator = accelerator_arg(options);
  if (!accelerator) return base::err(accelerator.error());
  made.accelerator = *accelerator;
  auto checked = options.get<std::optional<bool>>("checked");
  if (!checked) return base::err(checked.error());
  made.checked = checked->value_or(false);
  auto icon = icon_arg(invoke, options);
  if (!icon) return base::err(icon.error());
  made.icon = *icon;
  auto predefined_name = options.get<std::optional<std::string>>("item");
  if (!predefined_name) return base::err(predefined_name.error());
  // Without a name, `predefined` keeps the default that MenuItem::Options gives it.
  if (*predefined_name) {
    auto predefined = predefined_from_name(**predefined_name);
    if (!predefined)
      return base::err("predefined item `" + **predefined_name + "` is not known");
    made.predefined = *predefined;
  }
  std::vector<MenuPtr> children;
  // items_arg has no optional form, so absence is tested here on the raw object and means no
  // children.
  if (given.contains("items")) {
    auto items = items_arg(invoke, options, "items");
    if (!items) return base::err(items.error());
    children = std::move(*items);
  }
  MenuPtr item = MenuItem::create(*kind, std::move(made));
  // insert is not called for an empty list, so `items: []` is accepted for each kind. When insert
  // refuses, the new item goes away with its last pointer, as it has no rid yet.
  if (!children.empty())
    if (auto inserted = item->insert(0, children); !inserted) return base::err(inserted.error());
  return item;
}

MenuPtr predefined(PredefinedItem item) {
  MenuItem::Options options;
  options.predefined = item;
  return MenuItem::create(MenuKind::Predefined, std::move(options));
}

// The menu is new and empty, so inserting at 0 keeps the items in the order given.
MenuPtr submenu(const std::string& text, std::vector<MenuPtr> items) {
  MenuItem::Options options;
  options.text = text;
  MenuPtr menu = MenuItem::create(MenuKind::Submenu, std::move(options));
  (void)menu->insert(0, items);
  return menu;
}

// Builds a fresh tree on each call. An item can sit in only one menu, so the items of one default
// menu cannot be reused in the next.
MenuPtr default_menu() {
  using P = PredefinedItem;
  MenuPtr menu = MenuItem::create(MenuKind::Menu, {});
  (void)menu->insert(
      0, {submenu("File", {predefined(P::CloseWindow), predefined(P::Quit)}),
          submenu("Edit", {predefined(P::Undo), predefined(P::Redo), predefined(P::Separator),
                           predefined(P::Cut), predefined(P::Copy), predefined(P::Paste),
                           predefined(P::Separator), predefined(P::SelectAll)}),
          submenu("View", {predefined(P::Fullscreen)}),
          submenu("Window", {predefined(P::Minimize), predefined(P::Maximize)})});
  return menu;
}

// Without a label the calling window is meant; a label that matches no window is an error and does
// not fall back to the caller.
base::Result<std::shared_ptr<WindowCore>> window_arg(const Invoke& invoke) {
  auto label = invoke.arg<std::optional<std::string>>("window");
  if (!label) return base::err(label.error());
  if (!*label) return invoke.window().core();
  auto window = invoke.app().core()->find_window(**label);
  if (!window) return base::err("no window has the label `" + **label + "`");
  return window;
}

// Clamps instead of cutting: where size_t has 32 bits, 4294967296 becomes 4294967295, not 0, and
// so stays a position far past the end. Whether the position fits the menu is left to insert and
// remove_at.
base::Result<size_t> position_arg(const Invoke& invoke) {
  auto position = invoke.arg<uint64_t>("position");
  if (!position) return base::err(position.error());
  return static_cast<size_t>(std::min<uint64_t>(*position, SIZE_MAX));
}

// An empty optional means that no point was given. When there is one, both coordinates are needed:
// {x: 10} alone is refused, not completed with y = 0.
base::Result<std::optional<std::pair<double, double>>> point_arg(const Invoke& invoke) {
  auto at = invoke.arg<std::optional<nlohmann::json>>("at");
  if (!at) return base::err(at.error());
  if (!*at) return std::optional<std::pair<double, double>>{};
  if (!(*at)->is_object())
    return base::err("invalid args `at` for command `" + invoke.command() +
                     "`: the position must be an object {x, y}");
  Args point = Args::from_json(invoke.command(), **at);
  auto x = point.get<double>("x");
  if (!x) return base::err(x.error());
  auto y = point.get<double>("y");
  if (!y) return base::err(y.error());
  return std::optional<std::pair<double, double>>{std::pair{*x, *y}};
}

using Body = base::Result<nlohmann::json> (*)(Invoke&, MenuItem&);

// Turns the outcome of a change to a menu into the page's answer: null on success, the menu's own
// error text otherwise.
base::Result<nlohmann::json> done(const base::Result<void>& result) {
  if (!result) return base::err(result.error());
  return nlohmann::json(nullptr);
}

// `position` is worked out before the call, for append from the current item count. Reading the
// items does not touch the menu, so the count still holds at the insert.
base::Result<nlohmann::json> insert_items(Invoke& invoke, MenuItem& menu, size_t position) {
  auto items = items_arg(invoke, invoke.args(), "items");
  if (!items) return base::err(items.error());
  return done(menu.insert(position, *items));
}

// Only success or failure matters to the callers; the null is a placeholder, and on failure they
// return this result as their own.
base::Result<nlohmann::json> needs_container(MenuItem& menu) {
  if (!menu.has_items()) return base::err("menu item `" + menu.id() + "` is not a menu or submenu");
  return nlohmann::json(nullptr);
}

// The commands that work on one menu or item, given as `rid`.
const std::map<std::string_view, Body>& bodies() {
  // Built once, on the first call. The keys are views of string literals, which last as long as
  // the program, and a Body is a plain function pointer, so the lambdas cannot capture anything.
  static const std::map<std::string_view, Body> kBodies = {
      {"append", [](Invoke& i, MenuItem& m) { return insert_items(i, m, m.items().size()); }},
      {"prepend", [](Invoke& i, MenuItem& m) { return insert_items(i, m, 0); }},
      {"insert",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         auto items = items_arg(i, i.args(), "items");
         if (!items) return base::err(items.error());
         auto position = position_arg(i);
         if (!position) return base::err(position.error());
         return done(m.insert(*position, *items));
       }},
      {"remove",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         // The item is named by its rid, not by its position or its own id.
         auto item = resource_arg<MenuItem>(i, "item");
         if (!item) return base::err(item.error());
         return done(m.remove(**item));
       }},
      {"remove_at",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         auto position = position_arg(i);
         if (!position) return base::err(position.error());
         auto removed = m.remove_at(*position);
         if (!removed) return base::err(removed.error());
         // `removed` keeps the item alive until describe has made sure that the table holds it, so
         // the page can insert it elsewhere by the rid it gets.
         return describe(i, **removed);
       }},
      {"items",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         if (auto container = needs_container(m); !container) return container;
         nlohmann::json list = nlohmann::json::array();
         // Listing can add resources: the submenus made by create_default have no rid until they
         // are described.
         for (const auto& item : m.items()) list.push_back(describe(i, *item));
         return list;
       }},
      {"get",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         auto id = i.arg<std::string>("id");
         if (!id) return base::err(id.error());
         auto found = m.find(*id);
         // A match on the menu itself is answered with null, as only items inside it count; the
         // search does not go on to a nested item with the same id.
         if (!found || found.get() == &m) return nlohmann::json(nullptr);
         return describe(i, *found);
       }},
      {"text", [](Invoke&, MenuItem& m) -> base::Result<nlohmann::json> { return nlohmann::json(m.text()); }},
      {"set_text",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         auto text = i.arg<std::string>("text");
         if (!text) return base::err(text.error());
         m.set_text(std::move(*text));
         return nlohmann::json(nullptr);
       }},
      {"is_enabled", [](Invoke&, MenuItem& m) -> base::Result<nlohmann::json> { return nlohmann::json(m.enabled()); }},
      {"set_enabled",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         auto enabled = i.arg<bool>("enabled");
         if (!enabled) return base::err(enabled.error());
         m.set_enabled(*enabled);
         return nlohmann::json(nullptr);
       }},
      {"set_accelerator",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         auto accelerator = accelerator_arg(i.args());
         if (!accelerator) return base::err(accelerator.error());
         m.set_accelerator(std::move(*accelerator));
         return nlohmann::json(nullptr);
       }},
      {"is_checked",
       [](Invoke&, MenuItem& m) -> base::Result<nlohmann::json> {
         // The kind is tested here because reading `checked` reports no error, while set_checked
         // returns a Result that can carry the refusal.
         if (m.kind() != MenuKind::Check)
           return base::err("menu item `" + m.id() + "` is not a check item");
         return nlohmann::json(m.checked());
       }},
      {"set_checked",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         auto checked = i.arg<bool>("checked");
         if (!checked) return base::err(checked.error());
         return done(m.set_checked(*checked));
       }},
      {"set_icon",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         auto icon = icon_arg(i, i.args());
         if (!icon) return base::err(icon.error());
         return done(m.set_icon(std::move(*icon)));
       }},
      {"popup",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         // Comes before the other arguments are read, so a plain item is refused as such even when
         // `window` or `at` is wrong too.
         if (auto container = needs_container(m); !container) return container;
         auto window = window_arg(i);
         if (!window) return base::err(window.error());
         auto at = point_arg(i);
         if (!at) return base::err(at.error());
         return done(popup_menu(*i.app().core(), **window, m.shared_from_this(), *at));
       }},
      {"set_as_app_menu",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         if (auto container = needs_container(m); !container) return container;
         // Hands over an owning pointer, not a reference, so the menu bar does not depend on the
         // page keeping its rid open.
         set_app_menu(*i.app().core(), m.shared_from_this());
         return nlohmann::json(nullptr);
       }},
      {"set_as_window_menu",
       [](Invoke& i, MenuItem& m) -> base::Result<nlohmann::json> {
         if (auto container = needs_container(m); !container) return container;
         auto window = window_arg(i);
         if (!window) return base::err(window.error());
         // A WindowCore can still be held after its window has gone, so `alive` is tested before a
         // menu is attached.
         if (!(*window)->alive) return base::err((*window)->gone_text());
         set_window_menu(*i.app().core(), **window, m.shared_from_this());
         return nlohmann::json(nullptr);
       }},
      // Menu roles of another platform.
      {"set_as_macos_windows_menu",
       [](Invoke&, MenuItem&) -> base::Result<nlohmann::json> { return nlohmann::json(nullptr); }},
      {"set_as_macos_help_menu",
       [](Invoke&, MenuItem&) -> base::Result<nlohmann::json> { return nlohmann::json(nullptr); }},
  };
  return kBodies;
}

}  // namespace

// Returns whether the name belongs to this group. A refused command has been answered and returns
// true; false means that nothing was sent.
bool menu_command(Invoke& invoke, std::string_view name) {
  if (name == "new") {
    auto item = make_item(invoke);
    if (!item) return invoke.reject(item.error()), true;
    return invoke.resolve(describe(invoke, **item)), true;
  }
  if (name == "create_default") return invoke.resolve(describe(invoke, *default_menu())), true;
  // The name is looked up before `rid` is read, so an unknown command returns false and is not
  // rejected for a missing rid.
  auto body = bodies().find(name);
  if (body == bodies().end()) return false;
  auto menu = resource_arg<MenuItem>(invoke, "rid");
  if (!menu) return invoke.reject(menu.error()), true;
  // `menu` holds the item for the whole call, and respond takes success and error alike.
  invoke.respond(body->second(invoke, **menu));
  return true;
}

}  // namespace framework
