/*
 * Checks that images are shared by resource id. PixMapRef holders of one id get one image from the
 * root, and CountingRoot counts how often one is made. The cache is also tested on its own with a
 * factory that records ids and throws for negative ones. A failed creation leaves no entry behind,
 * so the next try calls the factory again. Last, a PixMapDrawFrame is shown to copy its image from
 * its source point.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/services/Exceptions.h"
#include "tests/toolkit/support/TestBitmaps.h"
#include "tests/toolkit/support/TestRoot.h"
#include "toolkit/editor/PixMapCache.h"
#include "toolkit/editor/PixMapRef.h"
#include "toolkit/frames/PixMapDrawFrame.h"
#include "toolkit/frames/Redraw.h"

namespace {

// Counts each creation, then passes it on to TestRoot.
class CountingRoot : public TestRoot {
 public:
  std::unique_ptr<OGWorld> CreatePixMapFromResource(std::int32_t id) override {
    ++created;
    return TestRoot::CreatePixMapFromResource(id);
  }
  int created{0};
};

// Two holders share one image made once. After the first goes, a third holder still joins that
// image (still 1 made). After the second goes, the third's image still reads the bitmap's pixel.
TEST(PixMapCache, HoldersOfOneIdShareOneImageUntilTheLastGoes) {
  CountingRoot root;
  auto first = std::make_unique<PixMapRef>(&root, kTestBitmapId);
  auto second = std::make_unique<PixMapRef>(&root, kTestBitmapId);
  EXPECT_EQ(first->Get(), second->Get());
  EXPECT_EQ(root.created, 1);
  first.reset();
  PixMapRef third(&root, kTestBitmapId);
  EXPECT_EQ(root.created, 1);
  second.reset();
  EXPECT_EQ(third.Get()->GetPixelColor(Point{1, 2}), FromPixel(TestBitmapPixel(1, 2)));
}

TEST(PixMapCache, OnItsOwnItMakesAnImageOncePerIdAndDropsItWithTheLastHolder) {
  std::vector<std::int32_t> made;
  // Negative ids throw; otherwise the image is id wide and 1 high, so its bounds show which id
  // built it.
  PixMapCache cache([&made](std::int32_t id) {
    made.push_back(id);
    if (id < 0) throw std::runtime_error("no bitmap");
    return std::make_unique<OGWorld>(Rect{0, 0, id, 1});
  });
  OGWorld* two = cache.Acquire(2);
  EXPECT_EQ(cache.Acquire(2), two);
  EXPECT_NE(cache.Acquire(3), two);
  EXPECT_THROW(cache.Acquire(-1), std::runtime_error);
  EXPECT_THROW(cache.Acquire(-1), std::runtime_error);  // a failure leaves no entry to hand out
  EXPECT_EQ(made, (std::vector<std::int32_t>{2, 3, -1, -1}));
  // Id 2 was acquired twice, so this release leaves one hold. The acquire below makes it two
  // again, the two releases after it free the image, and the next acquire calls the factory again,
  // adding 2 to the list.
  cache.Release(two);
  cache.Release(nullptr);  // not held here: ignored
  EXPECT_EQ(cache.Acquire(2), two);
  cache.Release(two);
  cache.Release(two);
  EXPECT_EQ(cache.Acquire(2)->GetBounds(), (Rect{0, 0, 2, 1}));
  EXPECT_EQ(made, (std::vector<std::int32_t>{2, 3, -1, -1, 2}));
}

// Each try at the unknown id asks the root again, so two are counted.
TEST(PixMapCache, AnUnknownIdThrowsAndLeavesNoEntry) {
  CountingRoot root;
  EXPECT_THROW(PixMapRef(&root, 999), AppFrame::ResAlloc);
  EXPECT_THROW(PixMapRef(&root, 999), AppFrame::ResAlloc);
  EXPECT_EQ(root.created, 2);
  root.ReleasePixMap(nullptr);
}

// The frame at (20, 30), 3 by 2, starts at source (1, 1), so window pixel (20 + x, 30 + y) equals
// bitmap pixel (1 + x, 1 + y). Pixels just past it, and those of the empty-sprite frame, stay 0.
TEST(PixMapCache, APixMapFrameShowsItsImageFromTheSourcePoint) {
  TestRoot root;
  PixMapRef image(&root, kTestBitmapId);
  new PixMapDrawFrame(root.GetRootFrame(), RectFromOriginSize({20, 30}, 3, 2), Sprite{image.Get(), {1, 1}}, 0,
                      1);
  auto* empty = new PixMapDrawFrame(root.GetRootFrame(), RectFromOriginSize({40, 30}, 3, 2), Sprite{}, 0, 2);
  root.Flush();
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(root.WindowPixel(20 + x, 30 + y), TestBitmapPixel(1 + x, 1 + y));
  EXPECT_EQ(root.WindowPixel(23, 30), 0u);
  EXPECT_EQ(root.WindowPixel(40, 30), 0u);
  {
    // After this scope closes, the window shows bitmap pixel (0, 0) at (40, 30).
    PluginUIRoot::DrawingScope scope(root, PluginUIRoot::kNoFlush);
    empty->SetPixMap(Sprite{image.Get(), {0, 0}}, kRedraw);
  }
  EXPECT_EQ(root.WindowPixel(40, 30), TestBitmapPixel(0, 0));
}

}  // namespace
