/*
 * Checks that a resource table hands out distinct ids, finds an entry only when both its id and
 * its type fit, and lets go of the object on close. The kResourceKind constant of each struct is
 * what a typed lookup has to go by, and a mismatch error names the stored kind first. The steps
 * build on one another, since the last count relies on the close before it.
 */
#include <gtest/gtest.h>

#include "framework/resources.h"

namespace framework {
namespace {

struct Picture {
  static constexpr ResourceKind kResourceKind = ResourceKind::Image;
  int n = 0;
};
struct Tray {
  static constexpr ResourceKind kResourceKind = ResourceKind::Tray;
};

TEST(ResourceTable, LookupsAreTypedAndCloseDropsTheTablesReference) {
  ResourceTable table;
  auto picture = std::make_shared<Picture>(Picture{7});
  ResourceId id = table.add(picture);
  ResourceId tray = table.add(std::make_shared<Tray>());
  EXPECT_NE(id, tray);
  auto found = table.get<Picture>(id);
  ASSERT_TRUE(found);
  EXPECT_EQ((*found)->n, 7);
  EXPECT_EQ(table.get<Tray>(id).error(),
            "resource id " + std::to_string(id) + " is an image, not a tray icon");
  EXPECT_EQ(table.get<Picture>(tray).error(),
            "resource id " + std::to_string(tray) + " is a tray icon, not an image");
  EXPECT_TRUE(table.holds(id, picture.get()));
  EXPECT_FALSE(table.holds(tray, picture.get()));
  EXPECT_TRUE(table.close(id));
  EXPECT_FALSE(table.close(id));
  EXPECT_EQ(table.get<Picture>(id).error(), "resource id " + std::to_string(id) + " is not open");
  EXPECT_EQ(picture.use_count(), 2);  // ours and `found`'s
}

}  // namespace
}  // namespace framework
