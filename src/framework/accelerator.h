#pragma once

// Keyboard accelerators of menu items, written as a page writes them:
// modifiers and one key joined by "+", e.g. "CmdOrCtrl+Shift+N", "Alt+F4",
// "Ctrl+Q". Modifiers (any letter case): Ctrl, Control, CmdOrCtrl,
// CommandOrControl (Control here), Shift, Alt, Option, Super, Cmd, Command,
// Meta (Super here). The key is one character, or a key name: F1 to F24,
// Enter, Return, Escape, Esc, Space, Tab, Backspace, Delete, Insert, Home,
// End, PageUp, PageDown, Up, Down, Left, Right, Plus, Minus.

#include <string>
#include <string_view>

#include "base/result.h"

namespace framework {

struct Accelerator {
  std::string text;        // as the page gave it
  unsigned key = 0;        // a GDK key value
  unsigned modifiers = 0;  // GdkModifierType bits

  bool operator==(const Accelerator&) const = default;
};

// Fails with "invalid accelerator `TEXT`: CAUSE".
base::Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace framework
