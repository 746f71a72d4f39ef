/*
 * Covers two decisions about downloads with tables of inputs: whether a Content-Disposition value
 * asks for one, and which page a download's address counts as coming from. The second yields a
 * CallingPage, the same type that command admission receives.
 */
#include "framework/download_rules.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

// As WebKit decides which responses it downloads.
TEST(DownloadRules, AttachmentsByTheirDispositionType) {
  const struct {
    const char* disposition;
    bool attachment;
  } rows[] = {
      {"attachment", true},
      {"attachment; filename=\"a.txt\"", true},
      {"  ATTACHMENT\t; filename=a", true},
      {"Attachment;", true},
      {"attachment; filename=\"unterminated", true},
      {"inline", false},
      {"inline; filename=attachment", false},
      {"", false},
      {"attachments", false},
      {"attach ment", false},
      {"form-data; name=attachment", false},
  };
  // The type is the part before the first semicolon, trimmed and compared without regard to case.
  // It must match as a whole, so "attachments" fails, and a parameter such as filename=attachment
  // does not count.
  for (const auto& row : rows) EXPECT_EQ(is_attachment(row.disposition), row.attachment) << row.disposition;
}

TEST(DownloadRules, ABlobCountsAsThePageItWasMadeOn) {
  const struct {
    const char* address;
    bool local;
    const char* url;
  } rows[] = {
      {"https://web.tovri.ir/files/a.txt", false, "https://web.tovri.ir/files/a.txt"},
      {"blob:https://web.tovri.ir/1b2c", false, "https://web.tovri.ir/1b2c"},
      {"BLOB:https://foreign.example/1", false, "https://foreign.example/1"},
      {"blob:tovri://localhost/1", true, "tovri://localhost/1"},
      {"tovri://localhost/index.html", true, "tovri://localhost/index.html"},
      {"data:text/plain,x", false, "data:text/plain,x"},
      {"blob:", false, ""},
  };
  for (const auto& row : rows) {
    CallingPage page = download_source(row.address);
    EXPECT_EQ(page.local, row.local) << row.address;
    EXPECT_EQ(page.url, row.url) << row.address;
  }
}

}  // namespace
}  // namespace framework
