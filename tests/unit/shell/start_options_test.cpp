#include "shell/start_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/url.h"
#include "fake_env.h"
#include "shell/panel_address.h"

namespace shell {
namespace {

using shell_test::Env;
using shell_test::reader_for;

TEST(PanelAddress, IsTheMerovanePageOnTheWebAppHost) {
  EXPECT_EQ(PANEL_ADDRESS, "https://web.tovri.ir/app/merovane?standalone=1&sv=1.0.0.3");
  const std::optional<base::Url> parsed = base::parse_url(PANEL_ADDRESS);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->href(), PANEL_ADDRESS);
}

TEST(StartAddress, AcceptsOnlyHttpsOnThePanelHostAndKeepsTheText) {
  const std::string panel(PANEL_ADDRESS);
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {"no argument", {"tovri-merovane"}, panel},
      {"no arguments at all", {}, panel},
      {"the panel address", {"tovri-merovane", panel}, panel},
      {"other path, query and fragment",
       {"tovri-merovane", "https://web.tovri.ir/app/other?x=1&y=%20#part"},
       "https://web.tovri.ir/app/other?x=1&y=%20#part"},
      {"explicit port", {"tovri-merovane", "https://web.tovri.ir:8443/a"}, "https://web.tovri.ir:8443/a"},
      {"default port written out", {"tovri-merovane", "https://web.tovri.ir:443"}, "https://web.tovri.ir:443"},
      {"user information", {"tovri-merovane", "https://u:p@web.tovri.ir/"}, "https://u:p@web.tovri.ir/"},
      {"capital scheme and host are kept",
       {"tovri-merovane", "HTTPS://WEB.Tovri.IR/App/Merovane"},
       "HTTPS://WEB.Tovri.IR/App/Merovane"},
      {"leading blank is kept", {"tovri-merovane", "  https://web.tovri.ir/x"}, "  https://web.tovri.ir/x"},
      {"escaped dot in the host", {"tovri-merovane", "https://web%2Etovri.ir/"}, "https://web%2Etovri.ir/"},
      {"unnormalised path is kept", {"tovri-merovane", "https://web.tovri.ir/a/../b"}, "https://web.tovri.ir/a/../b"},
      {"http", {"tovri-merovane", "http://web.tovri.ir/app/merovane"}, panel},
      {"other host", {"tovri-merovane", "https://example.org/app/merovane"}, panel},
      {"subdomain of the panel host", {"tovri-merovane", "https://x.web.tovri.ir/"}, panel},
      {"parent domain", {"tovri-merovane", "https://tovri.ir/"}, panel},
      {"sister host", {"tovri-merovane", "https://app.tovri.ir/"}, panel},
      {"host with a trailing dot", {"tovri-merovane", "https://web.tovri.ir./"}, panel},
      {"host as a prefix", {"tovri-merovane", "https://web.tovri.ir.example.org/"}, panel},
      {"plain word", {"tovri-merovane", "merovane"}, panel},
      {"empty argument", {"tovri-merovane", ""}, panel},
      {"capitalised flag", {"tovri-merovane", "--TOVRI-SIGNOUT"}, panel},
      {"flag with a value", {"tovri-merovane", "--tovri-signout=1"}, panel},
      {"script address", {"tovri-merovane", "javascript:alert(1)"}, panel},
      {"file address", {"tovri-merovane", "file:///etc/passwd"}, panel},
      {"not a URL at all", {"tovri-merovane", "https://"}, panel},
      {"not UTF-8", {"tovri-merovane", "https://web.tovri.ir/\xFF"}, panel},
      {"a rejected first argument ends the search",
       {"tovri-merovane", "merovane", "https://web.tovri.ir/x"},
       panel},
      {"later arguments play no part",
       {"tovri-merovane", "https://web.tovri.ir/x", "https://example.org/"},
       "https://web.tovri.ir/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(start_address(c.args), c.expected) << c.name;
}

TEST(OpensAsExternalAddress, DecidesByTheParsedScheme) {
  const struct {
    const char* text;
    bool external;
  } cases[] = {
      {"https://web.tovri.ir/app/merovane?standalone=1&sv=1.0.0.3", true},
      {"HTTPS://WEB.TOVRI.IR/", true},
      {"  https://web.tovri.ir/", true},
      {"Http://example.org", true},
      {"http://localhost:8080/", true},
      {"httpx://example.org/", false},
      {"https:", false},
      {"file:///tmp/index.html", false},
      {"tovri://localhost/index.html", false},
      {"index.html", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(opens_as_external_address(c.text), c.external) << c.text;
}

TEST(WindowTitle, ChosenByLocaleAndLanguage) {
  const struct {
    const char* name;
    Env env;
    std::string title;
  } cases[] = {
      {"nothing set", {}, kEnglishTitle},
      {"LANG Persian", {{"LANG", "fa_IR.UTF-8"}}, kPersianTitle},
      {"LANG English", {{"LANG", "en_US.UTF-8"}}, kEnglishTitle},
      {"LC_ALL C wins over LANG", {{"LC_ALL", "C"}, {"LANG", "fa_IR.UTF-8"}}, kEnglishTitle},
      {"blank LC_ALL is skipped", {{"LC_ALL", " \t"}, {"LC_MESSAGES", "fa"}}, kPersianTitle},
      {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "en_GB"}, {"LANG", "fa_IR"}}, kEnglishTitle},
      {"LANGUAGE picks the language", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fa"}}, kPersianTitle},
      {"first LANGUAGE entry only", {{"LANG", "fa_IR.UTF-8"}, {"LANGUAGE", "en:fa"}}, kEnglishTitle},
      {"empty LANGUAGE entries are skipped", {{"LANG", "en_US"}, {"LANGUAGE", ": :fa:en"}}, kPersianTitle},
      {"LANGUAGE entries are trimmed", {{"LANG", "en_US"}, {"LANGUAGE", " \u3000fa_IR \n"}}, kPersianTitle},
      {"LANGUAGE of only a colon falls back to the locale",
       {{"LANG", "fa_IR"}, {"LANGUAGE", " : "}},
       kPersianTitle},
      {"blank LANGUAGE falls back to the locale", {{"LANG", "fa_IR"}, {"LANGUAGE", "\t"}}, kPersianTitle},
      {"C.UTF-8 ignores LANGUAGE", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "fa"}}, kEnglishTitle},
      {"POSIX ignores LANGUAGE", {{"LANG", "POSIX"}, {"LANGUAGE", "fa"}}, kEnglishTitle},
      {"trimmed C ignores LANGUAGE", {{"LC_ALL", " C "}, {"LANGUAGE", "fa"}}, kEnglishTitle},
      {"no locale ignores LANGUAGE", {{"LANGUAGE", "fa"}}, kEnglishTitle},
      {"lower-case c is no C locale", {{"LANG", "c"}, {"LANGUAGE", "fa"}}, kPersianTitle},
      {"C without a dot is no C locale", {{"LANG", "Cfa"}, {"LANGUAGE", "fa"}}, kPersianTitle},
      {"locale that is not UTF-8 counts as unset", {{"LC_ALL", "C\xFF"}, {"LANG", "fa"}}, kPersianTitle},
      {"LANGUAGE that is not UTF-8 counts as unset",
       {{"LANG", "fa_IR"}, {"LANGUAGE", "en\xFF"}},
       kPersianTitle},
      {"Dari", {{"LANG", "prs_AF.UTF-8"}}, kPersianTitle},
  };
  for (const auto& c : cases) EXPECT_EQ(window_title(reader_for(c.env)), c.title) << c.name;
}

TEST(IsPersianLocale, FirstSegmentNamesPersian) {
  const struct {
    const char* tag;
    bool persian;
  } cases[] = {
      {"fa", true},        {"FA", true},       {" fa_IR \t", true}, {"fa-Arab-IR", true},
      {"prs_AF", true},    {"pes", true},      {"per.UTF-8", true}, {"fas@latin", true},
      {"Fa_IR", true},     {"\u3000fa\u3000", true},
      {"", false},         {"   ", false},     {"f", false},        {"fars", false},
      {"persian", false},  {"-fa", false},     {"_fa", false},      {"en_US", false},
      {"fa IR", false},    {"f\u0430", false}, {"\uFF46\uFF41", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_persian_locale(c.tag), c.persian) << c.tag;
}

}  // namespace
}  // namespace shell
