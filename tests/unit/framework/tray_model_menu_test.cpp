/*
 * Checks the view that presents a live menu model as numbered tray entries. The fixture builds a
 * small menu and records menu events as text. The tests then read entries from the view, hand
 * their numbers back to activate, and watch both the events and the change callback. Numbers
 * belong to items rather than positions, which is what lets a host use an older list of entries
 * after the menu has changed.
 */
#include "framework/tray/model_menu.h"

#include <gtest/gtest.h>

#include "framework/app_core.h"
#include "framework/menu_activation.h"

namespace framework {
namespace {

using Kind = MenuEntry::Kind;

std::shared_ptr<MenuItem> make(MenuKind kind, std::string id, std::string text = "") {
  MenuItem::Options options;
  options.id = std::move(id);
  options.text = std::move(text);
  return MenuItem::create(kind, std::move(options));
}

// Builds the core first, because the event listener is registered on it, and then the menu from
// the items that the tests change directly.
class TrayModelMenu : public ::testing::Test {
 protected:
  TrayModelMenu() : m_core(std::make_shared<AppCore>()) {
    m_core->gui = GuiQueue::create();
    m_core->events.listen(kMenuEvent, [this](const EventPayload& payload) { events.push_back(payload.dump()); });
    m_menu = make(MenuKind::Menu, "root");
    m_open = make(MenuKind::Item, "open", "Open");
    auto quit = parse_accelerator("CmdOrCtrl+Shift+Q");
    m_open->set_accelerator(*quit);
    m_mute = make(MenuKind::Check, "mute", "Mute");
    m_more = make(MenuKind::Submenu, "more", "More");
    m_deep = make(MenuKind::Item, "deep", "Deep");
    EXPECT_TRUE(m_more->insert(0, {m_deep}));
    MenuItem::Options separator;
    separator.predefined = PredefinedItem::Separator;
    // The insertion order fixes the indexes that the tests use: open 0, mute 1, separator 2, more
    // 3.
    EXPECT_TRUE(m_menu->insert(0, {m_open, m_mute, MenuItem::create(MenuKind::Predefined, separator), m_more}));
  }

  std::shared_ptr<AppCore> m_core;
  std::shared_ptr<MenuItem> m_menu, m_open, m_mute, m_more, m_deep;
  std::vector<std::string> events;
};

TEST_F(TrayModelMenu, WalksTheModelWithStableNumbers) {
  ModelMenu view(m_core, m_menu);
  auto entries = view.entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].label, "Open");
  EXPECT_EQ(entries[0].kind, Kind::Standard);
  // The accelerator "CmdOrCtrl+Shift+Q" arrives as separate key names, with the letter in lower
  // case.
  EXPECT_EQ(entries[0].shortcut, (std::vector<std::string>{"Control", "Shift", "q"}));
  EXPECT_EQ(entries[1].kind, Kind::Check);
  EXPECT_FALSE(entries[1].checked);
  EXPECT_EQ(entries[2].kind, Kind::Separator);
  EXPECT_EQ(entries[3].kind, Kind::Submenu);
  ASSERT_EQ(entries[3].children.size(), 1u);
  EXPECT_EQ(entries[3].children[0].label, "Deep");

  // Numbers stay with their items when others come and go.
  int32_t deep = entries[3].children[0].id;
  // With "Open" gone, "More" moves from index 3 to 2 and "Mute" from 1 to 0, yet both lookups
  // below must find the old numbers.
  ASSERT_TRUE(m_menu->remove_at(0));
  auto after = view.entries();
  EXPECT_EQ(after[2].children[0].id, deep);
  EXPECT_EQ(after[0].id, entries[1].id);
}

TEST_F(TrayModelMenu, ActivatesAsAClickDoesAndTellsOfChanges) {
  ModelMenu view(m_core, m_menu);
  int changes = 0;
  view.observe([&] { ++changes; });
  // This list is read once and not refreshed, so the later calls use numbers from before the
  // changes to the model.
  auto entries = view.entries();
  EXPECT_TRUE(view.activate(entries[1].id));  // the check item
  EXPECT_TRUE(m_mute->checked());
  // Only a lower bound is checked, so one activation may notify more than once.
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(view.activate(entries[3].children[0].id));
  EXPECT_EQ(events, (std::vector<std::string>{R"({"id":"mute"})", R"({"id":"deep"})"}));
  // A disabled item, a submenu and a number no item has do nothing.
  m_open->set_enabled(false);
  EXPECT_FALSE(view.activate(entries[0].id));
  EXPECT_FALSE(view.activate(entries[3].id));
  EXPECT_FALSE(view.activate(9999));
  // The three refused activations must not have sent an event either.
  EXPECT_EQ(events.size(), 2u);
  // Once removed from the menu, an item is not activated through it.
  ASSERT_TRUE(m_more->remove(*m_deep));
  EXPECT_FALSE(view.activate(entries[3].children[0].id));

  // A null callback ends the observation, so the text change below must leave the counter alone.
  view.observe(nullptr);
  int before = changes;
  m_open->set_text("Again");
  EXPECT_EQ(changes, before);
}

}  // namespace
}  // namespace framework
