/*
 * Feeds boot_lang fixed environments instead of the real one. The variables count in the order
 * LC_ALL, LC_MESSAGES, LANG; a value is cut at its first separator and lower-cased, and the first
 * that leaves exactly two bytes wins. If none does, the result is empty.
 */
#include "shell/boot_lang.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_env.h"

namespace shell {
namespace {

using shell_test::Env;
using shell_test::reader_for;

TEST(BootLang, FirstQualifyingVariable) {
  const struct {
    const char* name;
    Env env;
    std::string lang;
  } cases[] = {
      {"nothing set", {}, ""},
      {"one-byte c is skipped", {{"LC_MESSAGES", "C.UTF-8"}, {"LANG", "fa_IR.UTF-8"}}, "fa"},
      {"upper case", {{"LANG", "EN"}}, "en"},
      {"territory", {{"LANG", "pt_BR"}}, "pt"},
      {"leading blank is not trimmed", {{"LANG", " fa"}}, ""},
      {"trailing blank is not trimmed", {{"LANG", "fa "}}, ""},
      {"LC_ALL first", {{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_US"}, {"LANG", "fa"}}, "de"},
      {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "en_US"}, {"LANG", "fa"}}, "en"},
      {"set but empty is skipped", {{"LC_ALL", ""}, {"LANG", "fa_IR"}}, "fa"},
      {"not UTF-8 is skipped", {{"LC_ALL", "f\xFF"}, {"LANG", "en"}}, "en"},
      {"modifier", {{"LANG", "fa@latin"}}, "fa"},
      {"dash", {{"LANG", "sr-Latn"}}, "sr"},
      {"codeset", {{"LANG", "zh.GB18030"}}, "zh"},
      {"first separator of several", {{"LANG", "en@x_y.z"}}, "en"},
      {"separator first gives the empty prefix", {{"LC_ALL", "_fa"}, {"LANG", "ar"}}, "ar"},
      {"three letters", {{"LANG", "eng_US"}}, ""},
      {"POSIX", {{"LC_ALL", "POSIX"}, {"LANG", "C"}}, ""},
      {"LANGUAGE is not read", {{"LANGUAGE", "fa"}}, ""},
      // Unicode lower-casing may change the byte length.
      {"capital sigma", {{"LANG", "\u03A3"}}, "\u03C3"},
      {"dotted capital I grows to three bytes", {{"LC_ALL", "\u0130"}, {"LANG", "it"}}, "it"},
  };
  // The length is judged after lower-casing: U+0130 takes two bytes but becomes three, so LANG
  // decides, while the capital sigma stays at two and is accepted. A trailing blank makes "fa "
  // three bytes long.
  for (const auto& c : cases) EXPECT_EQ(boot_lang(reader_for(c.env)), c.lang) << c.name;
}

}  // namespace
}  // namespace shell
