// The update set on its own: frames of a test root, held by a set of the test's.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/toolkit/support/TestRoot.h"
#include "toolkit/editor/UpdateSet.h"

namespace {

using Frames = std::vector<Frame*>;

// Frame a holds a1, which holds a11; b is a's sibling.
struct Tree {
  TestRoot root;
  Frame* a = new Frame(root.GetRootFrame(), Rect{0, 0, 40, 40}, 0, 1);
  Frame* a1 = new Frame(a, Rect{0, 0, 10, 10}, 0, 11);
  Frame* a11 = new Frame(a1, Rect{0, 0, 5, 5}, 0, 111);
  Frame* b = new Frame(root.GetRootFrame(), Rect{50, 0, 70, 20}, 0, 2);
};

TEST(EditorUpdateSet, NoFrameWaitsTogetherWithAnAncestor) {
  Tree t;
  struct Case {
    const char* what;
    Frames added;
    Frames waiting;
  };
  // No frame waits while an ancestor also waits, and adding an ancestor removes its waiting
  // descendants. Frames that remain keep the order they were added in, and a frame added twice
  // waits once.
  const Case cases[] = {
      {"one frame", {t.a1}, {t.a1}},
      {"twice", {t.a1, t.a1}, {t.a1}},
      {"under a waiting ancestor", {t.a, t.a11}, {t.a}},
      {"an ancestor replaces its descendants", {t.a11, t.b, t.a1}, {t.b, t.a1}},
      {"grandchildren go too", {t.a11, t.a}, {t.a}},
      {"in order of adding", {t.b, t.a}, {t.b, t.a}},
  };
  for (const Case& c : cases) {
    UpdateSet set;
    for (Frame* frame : c.added) set.Add(frame);
    EXPECT_EQ(set.Frames(), c.waiting) << c.what;
  }
  UpdateSet set;
  set.Add(t.a1);
  set.Add(t.b);
  set.Remove(t.a1);
  // Removing a frame that is not waiting changes nothing.
  set.Remove(t.a);  // not waiting: nothing
  EXPECT_EQ(set.Frames(), Frames{t.b});
}

// Draws log their ids; one draw may throw or take another frame out of the set.
class ActingFrame : public Frame {
 public:
  // Placed at x = 10 * id, 10 by 10; the log is held by reference, so it must outlive the frame.
  ActingFrame(Frame* parent, std::int32_t id, std::vector<std::int32_t>& log)
      : Frame(parent, RectFromOriginSize({10 * id, 0}, 10, 10), 0, id), mLog(log) {}
  // Logs first, so a frame that removes another or throws is still recorded.
  void Draw(DrawContext&, const Rect&) override {
    mLog.push_back(GetId());
    if (removeFromSet) removeFromSet->Remove(removeFrame);
    if (fail) throw std::runtime_error("draw failed");
  }
  UpdateSet* removeFromSet{nullptr};
  Frame* removeFrame{nullptr};
  bool fail{false};

 private:
  std::vector<std::int32_t>& mLog;
};

// Frame 1's draw removes frame 2, which is then skipped. Frame 3 throws, giving the log {1, 3}.
// Only frame 3 is dropped, frame 4 still waits, and the next RedrawAll draws just 4 and empties
// the set.
TEST(EditorUpdateSet, ARedrawSkipsFramesRemovedMeanwhileAndDropsOnlyTheOneThatFails) {
  TestRoot root;
  std::vector<std::int32_t> log;
  ActingFrame* frames[4];
  for (std::int32_t i = 0; i < 4; ++i) frames[i] = new ActingFrame(root.GetRootFrame(), i + 1, log);
  // RedrawAll runs inside a drawing scope.
  PluginUIRoot::DrawingScope scope(root, PluginUIRoot::kNoFlush);
  UpdateSet set;
  for (ActingFrame* frame : frames) set.Add(frame);
  frames[0]->removeFromSet = &set;
  frames[0]->removeFrame = frames[1];
  frames[2]->fail = true;
  EXPECT_THROW(set.RedrawAll(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::int32_t>{1, 3}));
  EXPECT_FALSE(set.IsRedrawing());
  EXPECT_EQ(set.Frames(), Frames{frames[3]});  // the frame after the failure waits again
  frames[0]->removeFromSet = nullptr;
  set.RedrawAll();
  EXPECT_EQ(log, (std::vector<std::int32_t>{1, 3, 4}));
  EXPECT_TRUE(set.Frames().empty());
}

}  // namespace
