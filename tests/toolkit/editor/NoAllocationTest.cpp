// Drawing allocates nothing once the first draw has run: every operator new is counted.
#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"
#include "tests/toolkit/support/ScopeScene.h"

namespace {

// Text, wrapped text, ellipses and masked copies besides the scope's lines.
class TextFrame : public Frame {
 public:
  // Fixed at (220, 120)-(390, 200) with the kBuffered flag; the image is only pointed to.
  TextFrame(Frame* parent, const OGWorld* image)
      : Frame(parent, Rect{220, 120, 390, 200}, kBuffered, 0), mImage(image) {}
  // Goes through many drawing calls in one pass (strings, wrapped text, ellipses, a framed rect, a
  // masked copy, a pixel read), so an allocation in any of them shows in the count.
  void Draw(DrawContext& context, const Rect& area) override {
    context.SetForeColor(Color{0x1000, 0x1000, 0x1000});
    context.FillRect(area);
    context.SetFont(DrawContext::kNormalFont, kWhite);
    context.MoveTo(Point{4, 12});
    context.DrawString("KVN Stereo Analyzer (OrbA)");
    context.SetFont(DrawContext::kSmallFont, kWhite);
    context.DrawTextInRect("An unknown error occurred. Stereophonically wide words wrap",
                           Rect{10, 14, 120, 70});
    context.FillEllipse(Rect{130, 40, 160, 70});
    context.FrameEllipse(Rect{130, 10, 160, 38});
    context.FrameRect(Rect{0, 0, 170, 80});
    context.CopyMasked(*mImage, Rect{0, 0, 20, 10}, *mImage, Point{0, 10}, Point{140, 2});
    (void)context.GetPixelColor(Point{1, 1});
  }

 private:
  const OGWorld* mImage{nullptr};
};

TEST(NoAllocation, RedrawingTheEditorAllocatesNothingAfterTheFirstDraw) {
  TestRoot root(399, 470);
  EditorScene scene(root);
  Frame* top = root.GetRootFrame();
  auto* lines = new ScopeLikeFrame(top, 9, 112, ScopePicture::Signal::kNoise, false);
  auto* dots = new ScopeLikeFrame(top, 190, 250, ScopePicture::Signal::kSines, true);
  auto* text = new TextFrame(top, &scene.background);
  // One full redraw: all three frames are invalidated, then the whole editor rect is drawn inside
  // a flushing scope, followed by a direct Redraw of the lines.
  auto drawEverything = [&] {
    lines->Invalidate();
    dots->Invalidate();
    text->Invalidate();
    PluginUIRoot::DrawingScope scope(root, PluginUIRoot::kFlush);
    root.DrawRect(root.GetEditorRect());
    lines->Redraw();
  };
  // The first pass runs before the count is read, so one-time allocations made then are not
  // counted.
  drawEverything();
  const long before = gAllocations.load();
  for (int i = 0; i < 10; ++i) drawEverything();
  // Ten more passes must leave the global allocation counter unchanged.
  EXPECT_EQ(gAllocations.load() - before, 0);
  // A non-zero pixel shows that drawing really happened, so the zero above does not come from
  // nothing being drawn.
  EXPECT_NE(root.WindowPixel(20, 130), 0u);
}

}  // namespace
