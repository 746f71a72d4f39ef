/*
 * Turns accelerator text into a GDK key value and a modifier mask. parse_accelerator() cuts the
 * text at its separators, looks up every part but the last with modifier_of(), and passes the last
 * to key_of(). Both lookups return 0 for an unknown name, which the parser turns into an error.
 */
#include "framework/accelerator.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace framework {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Expects a name already in lower case.
unsigned modifier_of(const std::string& name) {
  static const std::pair<const char*, unsigned> kModifiers[] = {
      {"ctrl", GDK_CONTROL_MASK},      {"control", GDK_CONTROL_MASK},
      {"cmdorctrl", GDK_CONTROL_MASK}, {"commandorcontrol", GDK_CONTROL_MASK},
      {"shift", GDK_SHIFT_MASK},       {"alt", GDK_MOD1_MASK},
      {"option", GDK_MOD1_MASK},       {"super", GDK_SUPER_MASK},
      {"cmd", GDK_SUPER_MASK},         {"command", GDK_SUPER_MASK},
      {"meta", GDK_SUPER_MASK},
  };
  for (const auto& [modifier, mask] : kModifiers)
    if (name == modifier) return mask;
  return 0;
}

unsigned key_of(std::string_view key) {
  if (key.size() == 1) {
    unsigned char c = static_cast<unsigned char>(key[0]);
    // Accepts printable ASCII without the space, which has to be written by name.
    if (c < 0x21 || c > 0x7e) return 0;
    // Folds case, so "Ctrl+N" and "Ctrl+n" give the same key; Shift counts only when written out.
    return gdk_keyval_to_lower(gdk_unicode_to_keyval(c));
  }
  static const std::pair<const char*, unsigned> kNames[] = {
      {"enter", GDK_KEY_Return},   {"return", GDK_KEY_Return},      {"escape", GDK_KEY_Escape},
      {"esc", GDK_KEY_Escape},     {"space", GDK_KEY_space},        {"tab", GDK_KEY_Tab},
      {"backspace", GDK_KEY_BackSpace}, {"delete", GDK_KEY_Delete}, {"insert", GDK_KEY_Insert},
      {"home", GDK_KEY_Home},      {"end", GDK_KEY_End},            {"pageup", GDK_KEY_Page_Up},
      {"pagedown", GDK_KEY_Page_Down}, {"up", GDK_KEY_Up},          {"down", GDK_KEY_Down},
      {"left", GDK_KEY_Left},      {"right", GDK_KEY_Right},        {"plus", GDK_KEY_plus},
      {"minus", GDK_KEY_minus},
  };
  std::string name = lower(key);
  for (const auto& [known, keyval] : kNames)
    if (name == known) return keyval;
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // At most two digits get here, so stoi can't throw. "f12" gives 12 and thus GDK_KEY_F1 + 11;
    // "f0" and "f25" fall through to 0.
    int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 24) return GDK_KEY_F1 + static_cast<unsigned>(n - 1);
  }
  return 0;
}

}  // namespace

base::Result<Accelerator> parse_accelerator(std::string_view text) {
  auto fail = [&](const std::string& cause) {
    return base::err("invalid accelerator `" + std::string(text) + "`: " + cause);
  };
  if (text.empty()) return fail("it is empty");
  if (text.size() > 64) return fail("it is longer than 64 characters");
  std::vector<std::string_view> parts;
  size_t start = 0;
  // "Ctrl++" names the plus key: a "+" right after a separator is a key.
  for (size_t at = 0; at < text.size(); ++at) {
    // In "Ctrl++" the first "+" ends "Ctrl" and sets start to 5; the second sits at 5, so it isn't
    // a separator and remains as the key.
    if (text[at] == '+' && at > start) {
      parts.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  parts.push_back(text.substr(start));
  Accelerator accelerator{std::string(text), 0, 0};
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    unsigned mask = modifier_of(lower(parts[i]));
    if (!mask) return fail("`" + std::string(parts[i]) + "` is not a modifier");
    // Repeated modifiers or aliases of one mask merge without an error.
    accelerator.modifiers |= mask;
  }
  // Reached by text such as "Ctrl+", whose last part is empty.
  if (parts.back().empty()) return fail("it names no key");
  accelerator.key = key_of(parts.back());
  if (!accelerator.key) return fail("`" + std::string(parts.back()) + "` is not a key");
  return accelerator;
}

}  // namespace framework
