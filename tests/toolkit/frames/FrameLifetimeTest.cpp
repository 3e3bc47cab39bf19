/*
 * Checks that a dying frame leaves the tree, the update set, the modal list and the window's
 * exclusion region, even when its constructor throws, that subscribers hear kFrameDestroyed then
 * kMessageClassRemoved, and that an overlay draws over its frame and is handed back once.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/toolkit/support/TestRoot.h"

namespace {

// Collects every code a frame's message class publishes, and the payload sent with kFrameDestroyed
// so it can be compared with the frame's address.
struct Heard {
  std::vector<std::int32_t> codes;
  const void* destroyedPayload{nullptr};
};

std::int32_t Listen(MessageSubscription*, void* user, std::int32_t, MessageClass*, std::int32_t code,
                    std::int32_t, void* payload) {
  auto* heard = static_cast<Heard*>(user);
  heard->codes.push_back(code);
  if (code == Frame::kFrameDestroyed) heard->destroyedPayload = payload;
  return 0;
}

// Joins every list a frame can join, then fails.
class FailingFrame : public Frame {
 public:
  // The base Frame is fully built and registered by the time this body throws, so its destructor
  // runs as the exception leaves and has to undo every registration.
  FailingFrame(Frame* parent, Heard* heard)
      : Frame(parent, Rect{10, 10, 30, 30}, 0x1000 | Frame::kBuffered, 7) {
    // Subscribing before the throw lets the test hear the messages the unwinding destructor sends.
    GetRoot()->GetMessagingServer().Subscribe(GetMsgClass(), Listen, heard, 0);
    throw std::runtime_error("no");
  }
};

TEST(FrameLifetime, AFrameWhoseConstructorThrowsLeavesEveryList) {
  TestRoot root;
  Frame* parent = root.GetRootFrame();
  Heard heard;
  // The new-expression frees the memory when the constructor throws, so there is no pointer left
  // to delete.
  EXPECT_THROW(new FailingFrame(parent, &heard), std::runtime_error);
  EXPECT_TRUE(parent->GetChildren().empty());
  EXPECT_EQ(root.GetUpdateSet(), std::vector<Frame*>{parent});  // the parent repaints where it was
  EXPECT_TRUE(root.GetModalFrames().empty());
  EXPECT_EQ(root.Window().GetExclusionRegion(), nullptr);
  EXPECT_EQ(heard.codes, (std::vector<std::int32_t>{Frame::kFrameDestroyed, kMessageClassRemoved}));
  root.Flush();  // nothing left points at the freed frame
}

TEST(FrameLifetime, DestructionAnnouncesItselfAndLeavesTheTree) {
  TestRoot root;
  auto* panel = new Frame(root.GetRootFrame(), Rect{0, 0, 50, 50}, 0, 1);
  auto* child = new Frame(panel, Rect{5, 5, 15, 15}, 0x2000, 2);
  root.Flush();
  child->Invalidate();
  Heard heardChild, heardPanel;
  root.GetMessagingServer().Subscribe(child->GetMsgClass(), Listen, &heardChild, 0);
  root.GetMessagingServer().Subscribe(panel->GetMsgClass(), Listen, &heardPanel, 0);
  // Deleting the panel deletes its child too, which hears the same two messages; the child's
  // pending invalidation passes to the root instead of staying in the set.
  delete panel;
  EXPECT_EQ(heardPanel.codes, (std::vector<std::int32_t>{Frame::kFrameDestroyed, kMessageClassRemoved}));
  // The payload is only compared as an address, never read, since the panel is already freed.
  EXPECT_EQ(heardPanel.destroyedPayload, panel);
  EXPECT_EQ(heardChild.codes, (std::vector<std::int32_t>{Frame::kFrameDestroyed, kMessageClassRemoved}));
  EXPECT_TRUE(root.GetRootFrame()->GetChildren().empty());
  EXPECT_EQ(root.GetUpdateSet(), std::vector<Frame*>{root.GetRootFrame()});
  EXPECT_TRUE(root.GetModalFrames().empty());
}

TEST(FrameLifetime, OverlaysDrawAfterTheFrameAndComeBackToTheCaller) {
  struct Corner : FrameOverlay {
    // Paints one white pixel at the frame's local origin, after the frame itself has drawn.
    void Draw(Frame&, DrawContext& context, const Rect&) override {
      context.SetForeColor(kWhite);
      context.FillRect(Rect{0, 0, 1, 1});
    }
  };
  TestRoot root;
  auto* frame = new PaintFrame(root.GetRootFrame(), 10, 10, 5, 5, 0, 1, Color{0, 0, 0x8000}, nullptr);
  EXPECT_EQ(frame->SetOverlay(std::make_unique<Corner>()), nullptr);
  root.Flush();
  EXPECT_EQ(root.WindowPixel(10, 10), 0x00FFFFFFu);
  // 11,10 shows the frame's own blue, 0x8000 cut to the 8-bit 0x80, beside the overlay's white
  // pixel.
  EXPECT_EQ(root.WindowPixel(11, 10), 0x00000080u);
  // TakeOverlay hands the overlay back once and leaves none, so the next flush shows the frame
  // alone.
  EXPECT_NE(frame->TakeOverlay(), nullptr);
  EXPECT_EQ(frame->TakeOverlay(), nullptr);
  root.Flush();
  EXPECT_EQ(root.WindowPixel(10, 10), 0x00000080u);
}

}  // namespace
