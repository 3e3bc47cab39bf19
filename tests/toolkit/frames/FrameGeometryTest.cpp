/*
 * Checks hit testing, anchored layout, mouse event publishing and mouse capture on frames hung
 * under a TestRoot's root frame, reading results back through global and visible rects,
 * FindFrameAt and the root's messaging server.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/support/TestRoot.h"

namespace {

// A point hits a frame only strictly between its edges: the panel spans 10..60 by 10..50, so
// 10,30, 30,10 and 60,30 miss it while 11,11 and 59,49 hit; first sits at 15..35 globally and
// second at 25..45.
TEST(FrameHit, EdgesAndOverlaps) {
  TestRoot root;
  auto* panel = new Frame(root.GetRootFrame(), Rect{10, 10, 60, 50}, 0, 1);
  auto* first = new Frame(panel, Rect{5, 5, 25, 25}, 0, 2);
  auto* second = new Frame(panel, Rect{15, 15, 35, 35}, 0, 3);
  struct Case {
    std::int32_t x, y;
    Frame* hit;
  };
  const Case cases[] = {
      {10, 30, root.GetRootFrame()},  // the panel's left edge does not hit it
      {11, 11, panel},
      {30, 10, root.GetRootFrame()},
      {59, 49, panel},
      {60, 30, root.GetRootFrame()},
      {15, 20, panel},  // first's left edge
      {16, 16, first},
      {30, 30, first},  // overlap: the child added first wins
      {40, 40, second},
      {0, 0, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(root.GetRootFrame()->FindFrameAt(c.x, c.y, true), c.hit) << c.x << "," << c.y;
  // Once second is hidden, the point it covered falls through to the panel, yet asked directly
  // with false it still answers for itself.
  second->SetVisible(false, false);
  EXPECT_EQ(root.GetRootFrame()->FindFrameAt(40, 40, true), panel);
  EXPECT_EQ(second->FindFrameAt(40, 40, false), second);
}

// The parent grows by 100 wide and 50 high: a right anchor moves the child 100 right (150..180 to
// 250..280), left and right together stretch it, top and bottom stretch it down by 50, and no
// anchor leaves it put.
TEST(FrameLayout, AnchoredChildrenFollowTheirParentsEdges) {
  TestRoot root(400, 300);
  auto* parent = new Frame(root.GetRootFrame(), Rect{0, 0, 200, 100}, 0, 1);
  auto* right = new Frame(parent, Rect{150, 10, 180, 30}, Frame::kAnchorRight, 2);
  auto* stretch = new Frame(parent, Rect{10, 10, 180, 30}, Frame::kAnchorLeft | Frame::kAnchorRight, 3);
  auto* bottom = new Frame(parent, Rect{10, 60, 40, 80}, Frame::kAnchorTop | Frame::kAnchorBottom, 4);
  auto* free = new Frame(parent, Rect{10, 10, 15, 15}, 0, 5);
  parent->SetSize(300, 150, true);
  EXPECT_EQ(right->GetGlobalRect(), (Rect{250, 10, 280, 30}));
  EXPECT_EQ(stretch->GetGlobalRect(), (Rect{10, 10, 280, 30}));
  EXPECT_EQ(bottom->GetGlobalRect(), (Rect{10, 60, 40, 130}));
  EXPECT_EQ(free->GetGlobalRect(), (Rect{10, 10, 15, 15}));
  // Moving the parent to 5,7 shifts each child's global rect by the same amount without changing
  // its visible size.
  parent->SetPosition(5, 7);
  EXPECT_EQ(right->GetGlobalRect(), (Rect{255, 17, 285, 37}));
  EXPECT_EQ(right->GetVisibleRect(), (Rect{0, 0, 30, 20}));
  // At 290 only 300 - 290 = 10 of the child's 30 pixels lie inside the parent.
  right->SetPosition(290, 0);
  EXPECT_EQ(right->GetVisibleRect(), (Rect{0, 0, 10, 20}));  // cut by the parent
}

// Subscriber callback: appends each published code to the vector passed as the user pointer and
// ignores the other arguments.
std::int32_t Record(MessageSubscription*, void* log, std::int32_t, MessageClass*, std::int32_t code,
                    std::int32_t, void*) {
  static_cast<std::vector<std::int32_t>*>(log)->push_back(code);
  return 0;
}

// An enabled frame publishes each mouse kind as its own code, an unknown kind such as 9 folded
// into kMouseOther; disabled, every kind but the press is dropped and the press comes out as
// kMouseDownDisabled.
TEST(FrameMouse, ADisabledFramePublishesOnlyPressesAsCode5) {
  std::vector<std::int32_t> codes;  // outlives the tree, which announces its end
  TestRoot root;
  auto* frame = new Frame(root.GetRootFrame(), Rect{0, 0, 10, 10}, 0, 1);
  root.GetMessagingServer().Subscribe(frame->GetMsgClass(), Record, &codes, 0);
  const Frame::MouseKind kinds[] = {Frame::kMouseDown,  Frame::kMouseUp,   Frame::kMouseEnter,
                                    Frame::kMouseLeave, Frame::kMouseMove, Frame::MouseKind{9}};
  for (Frame::MouseKind kind : kinds) frame->ProcessMouseEvent(Frame::MouseEvent{kind, 1, 1});
  EXPECT_EQ(codes, (std::vector<std::int32_t>{0, 1, 2, 3, 4, Frame::kMouseOther}));
  EXPECT_FALSE(frame->IsMouseOver());
  codes.clear();
  frame->SetEnabled(false);
  for (Frame::MouseKind kind : kinds) frame->ProcessMouseEvent(Frame::MouseEvent{kind, 1, 1});
  EXPECT_EQ(codes, (std::vector<std::int32_t>{Frame::kMouseDownDisabled}));
}

// Deleting the capturing frame must clear the root's capture, or the root would hold a pointer to
// a freed frame.
TEST(FrameMouse, CaptureGoesThroughTheRootAndEndsWithTheFrame) {
  TestRoot root;
  auto* frame = new Frame(root.GetRootFrame(), Rect{0, 0, 10, 10}, 0, 1);
  frame->CaptureMouse();
  EXPECT_EQ(root.GetMouseCaptureFrame(), frame);
  delete frame;
  EXPECT_EQ(root.GetMouseCaptureFrame(), nullptr);
}

}  // namespace
