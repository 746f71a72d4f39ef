/*
 * Checks that window labels may hold ASCII letters, digits and the marks - / : _ and that empty
 * labels and other characters are refused.
 */
#include <gtest/gtest.h>

#include "framework/window_factory.h"

namespace framework {
namespace {

TEST(WindowLabel, OnlyAsciiLettersDigitsAndFourMarks) {
  for (const char* label : {"main", "private-", "tovri-vardel-7", "a/b:c_d", "X"})
    EXPECT_TRUE(is_valid_label(label)) << label;
  for (const char* label : {"", "my game", "ma\xC3\xAFn", "a.b", "a\"b", "tab\t"})
    EXPECT_FALSE(is_valid_label(label)) << label;
}

}  // namespace
}  // namespace framework
