/*
 * Tests for a keyed control container and an increment/decrement button group built on it. The
 * container maps integer keys to controls and, when a control's value changes, posts code 0 with
 * that control's key on its own message class. The group joins two buttons to a target control: a
 * press steps the target at once, and holding it repeats the step from timers. The fixtures drive
 * a fake tick one step at a time and run timers and messages after each step, so repeat timing is
 * measured in whole ticks. Lifetime tests delete controls, buttons or targets while they are still
 * linked, and rely on ASan to catch any later use.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/support/MessageLog.h"
#include "tests/toolkit/support/TestRoot.h"
#include "tests/toolkit/support/TestTick.h"
#include "toolkit/controls/IncDecControlGroup.h"
#include "toolkit/controls/PixMapButton.h"

namespace {

struct ContainerFixture : testing::Test {
  TestTick tick;
  TestRoot root{120, 60};
  std::unique_ptr<OGWorld> strip = MakeCellStrip(2, 10, 10);
  PluginServices* services = root.GetPluginServices();
  MessagingServer& server = root.GetMessagingServer();

  InstantActionButton* MakeButton(std::int32_t x, std::int32_t id) {
    return new InstantActionButton(root.GetRootFrame(), RectFromOriginSize({x, 5}, 10, 10),
                                   Sprite{strip.get(), {0, 0}, {10, 0}}, ControlOptions().Id(id));
  }
  // The press goes straight to the frame at local (5, 5), the middle of a 10 x 10 button. The
  // release goes through the root's captured-mouse path instead, so it only reaches the button if
  // the press captured the mouse.
  void Press(Frame* f) { f->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseDown, 5, 5}); }
  void Release(Frame* f) {
    Point p{5, 5};
    // CapturedMouseUp takes window coordinates, so the local point is converted first.
    f->LocalToGlobal(p);
    root.CapturedMouseUp(p);
  }
  // One idle pass at each tick up to the given one.
  void RunUntil(std::int64_t until) {
    // The tick advances before each pass, so the pass at `until` also runs: from start,
    // RunUntil(start + 19) runs 19 passes, at ticks start + 1 through start + 19.
    while (tick.Get() < until) {
      tick.Advance(1);
      root.ProcessTimersAndMessages();
    }
  }
};

TEST_F(ContainerFixture, ReportsWhichKeyChanged) {
  ControlContainer container(services, 7);
  // Both controls have the range 0..10 and start at 0.
  GenericControl a(services, 0, 10, 0, 1), b(services, 0, 10, 0, 2);
  container.AddControl(&a, 5, false);
  // Keys may be negative.
  container.AddControl(&b, -2, false);
  MessageLog log(server, container.GetMessageClass(ControlContainer::kMsgClassRef));
  b.SetValue(3);
  a.SetValue(4);
  a.SetValue(4);
  // Each entry is {code, key}. b changed first, so -2 comes before 5. The second SetValue(4) posts
  // nothing because the value did not change.
  EXPECT_EQ(log.entries, (std::vector<MessageLog::Entry>{{0, -2}, {0, 5}}));
  EXPECT_EQ(container.FindControl(5), &a);
  EXPECT_EQ(container.FindControl(9), nullptr);
  // A duplicate key throws and does not replace the control already stored under that key.
  EXPECT_THROW(container.AddControl(&b, 5, false), AppFrame::DuplicateEntry);
  EXPECT_EQ(container.FindControl(5), &a);
  container.RemoveControl(5);
  // Removing a key that is already gone does nothing, and a's later change is no longer reported.
  container.RemoveControl(5);
  a.SetValue(1);
  EXPECT_EQ(log.entries.size(), 2u);
}

TEST_F(ContainerFixture, AControlThatGoesLeavesTheContainer) {
  ControlContainer container(services, 0);
  auto control = std::make_unique<GenericControl>(services, 0, 1, 0, 1);
  container.AddControl(control.get(), 1, false);
  server.MuteMessageClass(control->GetControlMsgClass(),
                          true);  // the notice is muted, the entry goes all the same
  control.reset();
  EXPECT_EQ(container.FindControl(1), nullptr);
  EXPECT_EQ(container.GetControlCount(), 0u);
}

TEST_F(ContainerFixture, OwnedControlsDeletedOnceEvenWithTheirRemovalMuted) {
  ControlContainer container(services, 0);
  GenericControl borrowed(services, 0, 1, 0, 3);
  // Both owned controls have their messages muted before they are added, so deleting them cannot
  // depend on a removal notice.
  for (std::int32_t key : {1, 2}) {
    auto* owned = new GenericControl(services, 0, 1, 0, key);
    server.MuteMessageClass(owned->GetControlMsgClass(), true);
    container.AddControl(owned, key, true);
  }
  container.AddControl(&borrowed, 3, false);
  container.DeleteOwnedControls();  // ASan: each owned control deleted exactly once
  EXPECT_EQ(container.GetControlCount(), 0u);
  // The borrowed control is still alive and usable after the container has let go of it.
  borrowed.SetValue(1);
}

// Up has id 11 and down has id 12. The target has the range 0..1000 and starts at 500. The group
// is never deleted here, because it deletes itself once its buttons are gone.
struct GroupFixture : ContainerFixture {
  InstantActionButton* up = MakeButton(5, 11);
  InstantActionButton* down = MakeButton(25, 12);
  GenericControl target{services, 0, 1000, 500, 20};
  IncDecControlGroup* group = IncDecControlGroup::Create(services, up, down, &target);
};

TEST_F(GroupFixture, AShortClickStepsOnce) {
  const std::int64_t start = tick.Get();
  Press(up);
  // The release comes at tick 19, one tick before the first repeat is due, so only the press's own
  // step happens.
  RunUntil(start + 19);
  Release(up);
  RunUntil(start + 100);
  EXPECT_EQ(target.GetValue(), 501);
  Press(down);
  Release(down);
  RunUntil(start + 200);
  EXPECT_EQ(target.GetValue(), 500);
}

TEST_F(GroupFixture, HoldingRepeatsAfter20ThenEvery6ThenEveryPass) {
  MessageLog log(server, target.GetControlMsgClass());
  const std::int64_t start = tick.Get();
  std::vector<std::int64_t> stepTicks;
  Press(up);
  // The tick advances and the messages are processed in the loop's increment, so the first check
  // runs before any tick passes and records the press's step at 0. Each later step is recorded at
  // its offset from start.
  for (std::size_t seen = 0; tick.Get() < start + 130; tick.Advance(1), root.ProcessTimersAndMessages())
    for (; seen < log.entries.size(); ++seen) stepTicks.push_back(tick.Get() - start);
  Release(up);
  std::vector<std::int64_t> expected{0};
  // 20 + 6k < 120 gives 17 steps, the last at 116. The next step, at 122, is six ticks later, and
  // from there every pass steps.
  for (std::int64_t t = 20; t < 120; t += 6) expected.push_back(t);  // 20, 26, ... 116
  for (std::int64_t t = 122; t < 130; ++t) expected.push_back(t);
  EXPECT_EQ(stepTicks, expected);
  const std::int32_t held = target.GetValue();
  RunUntil(start + 200);
  // After the release the value stays fixed.
  EXPECT_EQ(target.GetValue(), held);
}

TEST_F(GroupFixture, WrapAtTheEnds) {
  target.SetValue(1000);
  // Without wrap, stepping up from the maximum leaves the value at 1000.
  Press(up);
  Release(up);
  EXPECT_EQ(target.GetValue(), 1000);
  group->SetWrap(true);
  Press(up);
  Release(up);
  EXPECT_EQ(target.GetValue(), 0);
  Press(down);
  Release(down);
  EXPECT_EQ(target.GetValue(), 1000);
}

TEST_F(GroupFixture, ASecondPressReplacesTheRepeatAndAStrayReleaseDoesNothing) {
  Press(up);
  Press(up);  // no release between: the timer is replaced, nothing throws
  Release(up);
  Release(up);
  // Each press steps once, giving 500 + 2. Neither release starts any further stepping.
  EXPECT_EQ(target.GetValue(), 502);
  RunUntil(tick.Get() + 100);
  EXPECT_EQ(target.GetValue(), 502);
}

TEST_F(GroupFixture, WithoutATargetTheRepeatReportsTheKey) {
  group->SetTarget(nullptr);
  MessageLog log(server, group->GetMessageClass(ControlContainer::kMsgClassRef));
  const std::int64_t start = tick.Get();
  Press(down);
  RunUntil(start + 27);
  Release(down);
  // With no target, each step posts code 0 with the value -1 on the group's class: at tick 0, 20
  // and 26, which is three entries within 27 ticks.
  EXPECT_EQ(log.entries, (std::vector<MessageLog::Entry>{{0, -1}, {0, -1}, {0, -1}}));
}

TEST_F(GroupFixture, AButtonDestroyedMidHoldStopsRepeating) {
  const std::int64_t start = tick.Get();
  Press(up);
  delete up;  // its timer would be due at +20
  RunUntil(start + 100);
  // Only the press's own step remains. Deleting the button also frees the lock, drops its entry
  // from the group, and leaves the down button working.
  EXPECT_EQ(target.GetValue(), 501);
  EXPECT_EQ(root.locks, 0);
  EXPECT_EQ(group->FindControl(IncDecControlGroup::kIncrementKey), nullptr);
  Press(down);
  Release(down);
  EXPECT_EQ(target.GetValue(), 500);
}

TEST_F(GroupFixture, AButtonDisabledMidHoldStopsRepeating) {
  const std::int64_t start = tick.Get();
  Press(up);
  up->SetEnabled(false);
  RunUntil(start + 100);
  // Disabling the button cancels its pending repeat, just as deleting it does.
  EXPECT_EQ(target.GetValue(), 501);
  EXPECT_EQ(root.locks, 0);
}

TEST(GroupLifetime, ATargetThatGoesStopsTheRepeat) {
  TestTick tick;
  TestRoot root{120, 60};
  auto strip = MakeCellStrip(2, 10, 10);
  auto* up = new InstantActionButton(root.GetRootFrame(), RectFromOriginSize({5, 5}, 10, 10),
                                     Sprite{strip.get(), {0, 0}, {10, 0}}, ControlOptions().Id(1));
  auto* down = new InstantActionButton(root.GetRootFrame(), RectFromOriginSize({25, 5}, 10, 10),
                                       Sprite{strip.get(), {0, 0}, {10, 0}}, ControlOptions().Id(2));
  auto target = std::make_unique<GenericControl>(root.GetPluginServices(), 0, 10, 5, 3);
  IncDecControlGroup* group = IncDecControlGroup::Create(root.GetPluginServices(), up, down, target.get());
  up->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseDown, 5, 5});
  // Once the target is gone the group reports no target, and the 60 ticks that follow would cover
  // several repeats.
  target.reset();  // ASan: the repeat must not step it
  EXPECT_EQ(group->GetTarget(), nullptr);
  for (int i = 0; i < 60; ++i) {
    tick.Advance(1);
    root.ProcessTimersAndMessages();
  }
  // (10, 10) in the window is the middle of up, which sits at (5, 5) with a size of 10 x 10.
  root.CapturedMouseUp(Point{10, 10});
}

TEST(GroupLifetime, TheGroupGoesWithItsLastButton) {
  TestRoot root{120, 60};
  auto strip = MakeCellStrip(2, 10, 10);
  auto* up = new InstantActionButton(root.GetRootFrame(), RectFromOriginSize({5, 5}, 10, 10),
                                     Sprite{strip.get(), {0, 0}, {10, 0}}, ControlOptions().Id(1));
  auto* down = new InstantActionButton(root.GetRootFrame(), RectFromOriginSize({25, 5}, 10, 10),
                                       Sprite{strip.get(), {0, 0}, {10, 0}}, ControlOptions().Id(2));
  // The group is created with no target and is never kept in a variable.
  IncDecControlGroup::Create(root.GetPluginServices(), up, down, nullptr);
  delete up;
  delete down;  // ASan (leak check): the group deleted itself
}

}  // namespace
