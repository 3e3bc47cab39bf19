// What the editor's window context sends its window, on the headless platform: only the pixels
// that differ from what the window was last sent, and all of them once the window lost them.
#include "toolkit/window/WindowContext.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr std::int32_t kWidth = 40, kHeight = 30;
constexpr Color kGrey{0x8080, 0x8080, 0x8080};
constexpr Color kRed{0xFFFF, 0, 0};

// Draws nothing when asked to paint: what an expose sends is the window context's own doing.
struct PaintCounter : WindowEventHandler {
  void HandlePaint() override { ++paints; }
  void HandleMouseDown(std::int32_t, std::int32_t) override {}
  void HandleMouseMove(Point) override {}
  void HandleMouseUp(Point) override {}
  int paints = 0;
};

using Box = std::array<std::int32_t, 4>;  // left, top, right, bottom

// The rectangles of every upload, in order.
std::vector<Box> Sent(const HeadlessWindow& window) {
  std::vector<Box> boxes;
  for (const HeadlessWindow::Upload& upload : window.Uploads())
    for (const PixelRect& r : upload.rects) boxes.push_back(Box{r.left, r.top, r.right, r.bottom});
  return boxes;
}

class WindowContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Grey all over, sent once.
    Fill(Rect{0, 0, kWidth, kHeight}, kGrey);
    context.PresentDamage();
    window = platform.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Uploads().size(), 1u);
    window->ClearUploads();
  }

  // What a frame does: clips to its area and fills it.
  void Fill(const Rect& area, Color colour) {
    context.SetClipRect(area);
    context.SetForeColor(colour);
    context.FillRect(area);
  }

  HeadlessPlatform platform;
  PaintCounter handler;
  WindowContext context{platform, 0x2A, Rect{0, 0, kWidth, kHeight}, handler, nullptr};
  HeadlessWindow* window = nullptr;
};

TEST_F(WindowContextTest, TheSamePixelsDrawnAgainSendNothing) {
  Fill(Rect{5, 5, 25, 20}, kGrey);
  Fill(Rect{0, 0, kWidth, kHeight}, kGrey);
  context.PresentDamage();
  EXPECT_TRUE(window->Uploads().empty());
  EXPECT_EQ(context.PresentedPixels(), kWidth * kHeight);  // the first present alone
}

TEST_F(WindowContextTest, OneChangedPixelInARedrawnAreaSendsThatPixelAlone) {
  Fill(Rect{5, 5, 25, 20}, kGrey);
  Fill(Rect{12, 7, 13, 8}, kRed);
  context.PresentDamage();
  EXPECT_EQ(Sent(*window), (std::vector<Box>{{12, 7, 13, 8}}));
  EXPECT_EQ(window->Pixel(12, 7), 0x00FF0000u);
  // Drawn back, it is a change again; then the same picture sends nothing.
  window->ClearUploads();
  Fill(Rect{5, 5, 25, 20}, kGrey);
  context.PresentDamage();
  EXPECT_EQ(Sent(*window), (std::vector<Box>{{12, 7, 13, 8}}));
  EXPECT_EQ(window->Pixel(12, 7), 0x00808080u);
  window->ClearUploads();
  Fill(Rect{5, 5, 25, 20}, kGrey);
  context.PresentDamage();
  EXPECT_TRUE(window->Uploads().empty());
}

TEST_F(WindowContextTest, AnExposeSendsTheWholeWindowChangedOrNot) {
  window->Expose(PixelRect{5, 5, 6, 6});
  context.PumpEvents();
  EXPECT_EQ(handler.paints, 1);
  context.PresentDamage();
  EXPECT_EQ(Sent(*window), (std::vector<Box>{{0, 0, kWidth, kHeight}}));
  // Once: the next present compares again.
  window->ClearUploads();
  Fill(Rect{0, 0, kWidth, kHeight}, kGrey);
  context.PresentDamage();
  EXPECT_TRUE(window->Uploads().empty());
}

}  // namespace
