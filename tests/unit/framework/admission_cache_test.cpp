#include "framework/admission_cache.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

// A permission set that records how often it is asked and admits only names
// starting with "ok" from the panel origin.
struct CountingSet {
  int asked = 0;
  AdmitFn fn() {
    return [this](std::string_view command, std::string_view, std::string_view, const CallingPage& page) {
      ++asked;
      return command.starts_with("ok") && page.url.starts_with("https://web.tovri.ir/");
    };
  }
};

const CallingPage kPanel{false, "https://web.tovri.ir/app"};
const CallingPage kForeign{false, "https://example.com/"};

TEST(AdmissionCache, ReusesADecisionOnlyWhileTheCallerStaysTheSame) {
  CountingSet set;
  AdmitFn admit = set.fn();
  AdmissionCache cache;
  EXPECT_TRUE(cache.admitted("ok_a", "main", "main", kPanel, admit));
  EXPECT_TRUE(cache.admitted("ok_a", "main", "main", kPanel, admit));
  EXPECT_FALSE(cache.admitted("no_b", "main", "main", kPanel, admit));
  EXPECT_FALSE(cache.admitted("no_b", "main", "main", kPanel, admit));
  EXPECT_EQ(set.asked, 2);

  // The page navigated away: the earlier admission must not carry over.
  EXPECT_FALSE(cache.admitted("ok_a", "main", "main", kForeign, admit));
  EXPECT_EQ(set.asked, 3);
  // Same address but now the local page, or another label: asked afresh.
  EXPECT_FALSE(cache.admitted("ok_a", "main", "main", {true, kForeign.url}, admit));
  EXPECT_TRUE(cache.admitted("ok_a", "other", "main", kPanel, admit));
  EXPECT_TRUE(cache.admitted("ok_a", "other", "other", kPanel, admit));
  EXPECT_EQ(set.asked, 6);
}

TEST(AdmissionCache, ManyNamesStillGetTheirOwnDecision) {
  CountingSet set;
  AdmitFn admit = set.fn();
  AdmissionCache cache;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 100; ++i) {
      std::string name = (i % 2 ? "ok_" : "no_") + std::to_string(i);
      EXPECT_EQ(cache.admitted(name, "main", "main", kPanel, admit), i % 2 == 1) << name;
    }
  EXPECT_LT(set.asked, 200);  // the first names were remembered
}

TEST(AdmissionCache, NoPermissionSetAdmitsNothing) {
  AdmissionCache cache;
  EXPECT_FALSE(cache.admitted("ok_a", "main", "main", kPanel, AdmitFn{}));
}

}  // namespace
}  // namespace framework
