/*
 * Checks when a test root's frames get drawn during a flush. The fixture makes three ActingFrames,
 * each logging its id when drawn and optionally running an action inside its Draw, and flushes
 * once so each test starts with an empty log. Each test then invalidates frames, flushes, and
 * checks three things: the draw log, the frames left in the update set, and the drawing scope
 * count. The cases cover invalidation during a draw, deletion during a draw, a throwing draw,
 * nested scopes and a suspended root.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/toolkit/support/TestRoot.h"

namespace {

// Runs an action from its Draw.
class ActingFrame : public Frame {
 public:
  // Places the frame at (x, 0), 10 by 10, with the given id; the log belongs to the fixture.
  ActingFrame(Frame* parent, std::int32_t x, std::int32_t id, std::vector<std::int32_t>* log)
      : Frame(parent, RectFromOriginSize({x, 0}, 10, 10), 0, id), mLog(log) {}
  // The id is logged before the action runs, so a frame whose action throws still shows in the
  // log.
  void Draw(DrawContext&, const Rect&) override {
    mLog->push_back(GetId());
    if (action) action();
  }
  // Empty by default, so the draw only logs.
  std::function<void()> action;

 private:
  std::vector<std::int32_t>* mLog{nullptr};
};

struct Fixture : testing::Test {
  // The frames sit at x = 0, 10 and 20 with ids 1 to 3; the first flush draws them and the clear
  // hides that.
  Fixture() {
    for (std::int32_t i = 0; i < 3; ++i)
      frames[i] = new ActingFrame(root.GetRootFrame(), 10 * i, i + 1, &log);
    root.Flush();
    log.clear();
  }
  TestRoot root;
  std::vector<std::int32_t> log;
  ActingFrame* frames[3] = {};
};

// Frames 1 and 2 are drawn, giving {1, 2}. Frame 1's draw invalidates frames 1 and 3, which stay
// waiting instead of being drawn in the same flush. The next flush draws them, giving {1, 2, 1,
// 3}.
TEST_F(Fixture, WhatADrawInvalidatesWaitsForTheNextScope) {
  frames[0]->action = [this] {
    frames[0]->Invalidate();
    frames[2]->Invalidate();
  };
  frames[0]->Invalidate();
  frames[1]->Invalidate();
  root.Flush();
  EXPECT_EQ(log, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(root.GetUpdateSet(), (std::vector<Frame*>{frames[0], frames[2]}));
  // Cleared so the second flush does not queue frame 1 yet again.
  frames[0]->action = nullptr;
  root.Flush();
  EXPECT_EQ(log, (std::vector<std::int32_t>{1, 2, 1, 3}));
  EXPECT_EQ(root.GetDrawingScopeCount(), 0);
}

// Frame 1's draw deletes frame 2 before its turn, so the log is {1, 3}. The root frame is then
// left waiting in its place.
TEST_F(Fixture, AFrameDeletedByADrawIsNotDrawn) {
  frames[0]->action = [this] { delete frames[1]; };
  frames[0]->Invalidate();
  frames[1]->Invalidate();
  frames[2]->Invalidate();
  root.Flush();
  EXPECT_EQ(log, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(root.GetUpdateSet(), (std::vector<Frame*>{root.GetRootFrame()}));  // where it was
}

// Frame 2 throws, and the throw leaves Flush after frames 1 and 2 were logged. Only frame 3 is
// still waiting, so the next flush adds just 3.
TEST_F(Fixture, ADrawThatThrowsLeavesTheSetAndTheCountConsistent) {
  frames[1]->action = [] { throw std::runtime_error("draw failed"); };
  for (ActingFrame* f : frames) f->Invalidate();
  EXPECT_THROW(root.Flush(), std::runtime_error);
  EXPECT_EQ(root.GetDrawingScopeCount(), 0);
  // The failing frame is dropped, so the failure does not come back at every scope.
  EXPECT_EQ(root.GetUpdateSet(), (std::vector<Frame*>{frames[2]}));
  root.Flush();
  EXPECT_EQ(log, (std::vector<std::int32_t>{1, 2, 3}));
  {
    // Nested scopes each add one to the count, and both destructors bring it back to 0.
    PluginUIRoot::DrawingScope outer(root, PluginUIRoot::kNoFlush);
    PluginUIRoot::DrawingScope inner(root, PluginUIRoot::kFlush);
    EXPECT_EQ(root.GetDrawingScopeCount(), 2);
  }
  EXPECT_EQ(root.GetDrawingScopeCount(), 0);
}

// Under a SuspendScope, DrawRect paints nothing and only queues the root frame. Inside a drawing
// scope, it paints and draws all three frames.
TEST_F(Fixture, ASuspendedRootOnlyInvalidatesOnDrawRect) {
  {
    PluginUIRoot::SuspendScope suspend(root);
    root.DrawRect(root.GetEditorRect());
    EXPECT_FALSE(root.IsPainted());
    EXPECT_EQ(root.GetUpdateSet(), (std::vector<Frame*>{root.GetRootFrame()}));
  }
  {
    PluginUIRoot::DrawingScope scope(root, PluginUIRoot::kNoFlush);
    root.DrawRect(root.GetEditorRect());
  }
  EXPECT_TRUE(root.IsPainted());
  EXPECT_EQ(log, (std::vector<std::int32_t>{1, 2, 3}));
}

}  // namespace
