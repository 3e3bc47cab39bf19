/*
 * Drives pixmap buttons and a slider through mouse gestures, then checks the images they draw, the
 * values they take and the control messages they send. ButtonFixture places controls in a panel on
 * a TestRoot. Presses go straight to the control in local points, while moves and releases go
 * through the root's mouse capture in window points. MessageLog records what a control sends, and
 * MessageHook runs code on each message, so a test can disable, hide or delete a control from
 * inside its own handler. Most tests also check that a gesture leaves no capture, no root lock and
 * a single release.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/toolkit/support/MessageLog.h"
#include "tests/toolkit/support/TestRoot.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/controls/PixMapSlider.h"

namespace {

constexpr std::int32_t kChanged = GenericControl::kValueChanged, kPressed = GenericControl::kPressed,
                       kReleased = GenericControl::kReleased, kDragged = GenericControl::kDragged;
using Log = std::vector<MessageLog::Entry>;

// A 10 x 10 button at (5, 5) of the panel, drawn from the strip's cells left to right.
constexpr Rect kButtonRect{5, 5, 15, 15};
// Cells start at the strip's origin and step 10 pixels right, so image index i is the cell at x =
// 10 * i.
Sprite Cells(const OGWorld* strip) { return Sprite{strip, {0, 0}, {10, 0}}; }

struct ButtonFixture : testing::Test {
  TestRoot root{120, 60};
  std::unique_ptr<OGWorld> strip = MakeCellStrip(6, 10, 10);
  // The panel sits at (10, 10) of the root, so a button at (5, 5) of the panel has its top left at
  // (15, 15) in the window.
  Frame* panel = new Frame(root.GetRootFrame(), Rect{10, 10, 110, 50}, 0, 9);
  MessagingServer& server = root.GetMessagingServer();

  // Local points of the button at (5, 5) of the panel.
  void Press(Frame* f, std::int32_t x = 5, std::int32_t y = 5) {
    // Presses go directly to the control in its own points; the control then takes the capture
    // itself.
    f->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseDown, x, y});
  }
  void Move(Frame* f, std::int32_t x, std::int32_t y) {
    Point p{x, y};
    // The root routes captured moves and releases by window points, so the local point is
    // converted first.
    f->LocalToGlobal(p);
    root.CapturedMouseMove(p);
  }
  void Release(Frame* f, std::int32_t x = 5, std::int32_t y = 5) {
    Point p{x, y};
    f->LocalToGlobal(p);
    root.CapturedMouseUp(p);
  }
  void Click(Frame* f, std::int32_t x = 5, std::int32_t y = 5) {
    Press(f, x, y);
    Release(f, x, y);
  }
  // The colour the window shows in the middle of the button.
  Color Shown(Frame* f) {
    root.Flush();
    const Rect r = f->GetGlobalRect();
    // Five pixels into a 10 x 10 button is its middle.
    return FromPixel(root.WindowPixel(r.left + 5, r.top + 5));
  }
};

TEST_F(ButtonFixture, MultiStateShowsEvenImagesAtRestOddOnesPressedAndWraps) {
  auto* button =
      new MultiStateButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1).Range(0, 2));
  std::vector<std::int32_t> values, rest, pressed;
  for (int click = 0; click < 4; ++click) {
    values.push_back(button->GetValue());
    rest.push_back(button->GetImageIndex());
    EXPECT_EQ(Shown(button), CellColor(button->GetImageIndex()));
    Press(button);
    pressed.push_back(button->GetImageIndex());
    EXPECT_EQ(Shown(button), CellColor(button->GetImageIndex()));
    Release(button);
  }
  // With range 0..2, a value shows image 2 * value at rest and 2 * value + 1 while pressed, so
  // value 1 shows cell 2 and pressed cell 3. A click at the maximum 2 wraps to 0.
  EXPECT_EQ(values, (std::vector<std::int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(rest, (std::vector<std::int32_t>{0, 2, 4, 0}));
  EXPECT_EQ(pressed, (std::vector<std::int32_t>{1, 3, 5, 1}));
}

TEST_F(ButtonFixture, MultiStateRangesNeverLeaveTheStrip) {
  struct Case {
    std::int32_t min, max, value, states, state, next;
  };
  // Columns are the range, the starting value, the expected state count and state index, and the
  // value after one click. The count is max - min + 1, so -3..2 gives 6 states and value -2 is
  // state 1; a click at the maximum wraps to min. When max is below min there is one state and the
  // value is clamped to max, so 5..2 at 9 becomes 2.
  const Case cases[] = {
      {0, 2, 2, 3, 2, 0},   {1, 3, 1, 3, 0, 2},   {-3, 2, -2, 6, 1, -1},
      {-3, 2, 2, 6, 5, -3}, {0, -1, 0, 1, 0, -1},  // max -1: one state, the value clamped to it
      {4, 4, 4, 1, 0, 4},   {5, 2, 9, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.value);
    auto button = std::make_unique<MultiStateButton>(
        panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1).Range(c.min, c.max).Value(c.value));
    button->SetValueForced(c.value);
    EXPECT_EQ(button->GetStateCount(), c.states);
    EXPECT_EQ(button->GetState(), c.state);
    EXPECT_GE(button->GetImageIndex(), 0);
    // Each state has a rest image and a pressed image, so every index stays below 2 * states and
    // inside the strip.
    EXPECT_LT(button->GetImageIndex(), 2 * c.states);
    button->SetRange(c.min, c.max);  // an empty range disables; enable it for the click
    button->SetEnabled(true);
    Click(button.get());
    EXPECT_EQ(button->GetValue(), c.next);
  }
}

// A button kind, whether the release lands inside it, the messages expected in order, and the
// value after the gesture.
struct KindCase {
  const char* name;
  std::function<PixMapButton*(Frame*, const OGWorld*)> make;
  bool releaseInside;
  Log sent;
  std::int32_t value;
};

TEST_F(ButtonFixture, MessagesOfEachKind) {
  const KindCase cases[] = {
      {"action, inside",
       [](Frame* p, const OGWorld* w) {
         return new ActionButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       true,
       {{kPressed, 0}, {kChanged, 1}, {kReleased, 0}},
       0},
      {"action, outside",
       [](Frame* p, const OGWorld* w) {
         // When released outside, the action button sends no change and keeps 0.
         return new ActionButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       false,
       {{kPressed, 0}, {kReleased, 0}},
       0},
      {"instant, inside",
       [](Frame* p, const OGWorld* w) {
         return new InstantActionButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       true,
       {{kPressed, 0}, {kChanged, 1}, {kReleased, 0}},
       0},
      {"instant, outside",
       [](Frame* p, const OGWorld* w) {
         // This button acts on the press, so a release outside still sends the change, and the
         // move off adds a drag message.
         return new InstantActionButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       false,
       {{kPressed, 0}, {kChanged, 1}, {kDragged, 0}, {kReleased, 0}},
       0},
      {"toggle, inside",
       [](Frame* p, const OGWorld* w) {
         // The toggle keeps its new value 1, and its release message carries it.
         return new BooleanButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       true,
       {{kPressed, 0}, {kChanged, 1}, {kReleased, 1}},
       1},
      {"toggle, outside",
       [](Frame* p, const OGWorld* w) {
         return new BooleanButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       false,
       {{kPressed, 0}, {kReleased, 0}},
       0},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<PixMapButton> button(c.make(panel, strip.get()));
    // The log listens on the button's message class, so it is created after the button.
    MessageLog log(server, button->GetControlMsgClass());
    Press(button.get());
    if (!c.releaseInside) {
      if (c.name[0] == 'i') Move(button.get(), 30, 5);  // an instant button stays lit while dragged off
      Release(button.get(), 30, 5);
    } else {
      Release(button.get());
    }
    EXPECT_EQ(log.entries, c.sent);
    EXPECT_EQ(button->GetValue(), c.value);
  }
}

TEST_F(ButtonFixture, InstantButtonKeepsItsHiliteWhileDraggedOff) {
  auto* instant = new InstantActionButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1));
  // The toggle sits at (25, 5) of the panel, so local x 40 is outside both buttons.
  auto* toggle = new BooleanButton(panel, RectFromOriginSize({25, 5}, 10, 10), Cells(strip.get()),
                                   ControlOptions().Id(2));
  Press(instant);
  Move(instant, 40, 5);
  // Dragged off, the instant button stays lit, although it knows the pointer is outside.
  EXPECT_TRUE(instant->IsHilited());
  EXPECT_FALSE(instant->IsInside());
  Release(instant, 40, 5);
  EXPECT_FALSE(instant->IsHilited());
  Press(toggle);
  Move(toggle, 40, 5);
  // A toggle's hilite follows the pointer out and back in.
  EXPECT_FALSE(toggle->IsHilited());
  Move(toggle, 5, 5);
  EXPECT_TRUE(toggle->IsHilited());
  Release(toggle);
}

TEST_F(ButtonFixture, ModifierClicks) {
  auto* button = new BooleanButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1));
  MessageLog log(server, button->GetControlMsgClass());
  root.Window().control = true;
  // By default Ctrl is not accepted, so this press starts no gesture: no message, no capture and
  // no lock.
  Press(button);
  EXPECT_EQ(log.entries, Log{});
  EXPECT_EQ(root.GetMouseCaptureFrame(), nullptr);
  EXPECT_EQ(root.locks, 0);

  // The second flag lets Ctrl-clicks through, and the click toggles the value to 1.
  button->SetModifierClicks(false, true, false, false);
  Click(button);
  EXPECT_EQ(button->GetValue(), 1);

  // Shift resets to the default and starts no gesture.
  root.Window().control = false;
  root.Window().shift = true;
  button->SetResetOnShiftClick(true);
  // Drops the earlier entries, so only the reset's messages remain.
  log.Take();
  Press(button);
  // The reset sends only the change to the default 0, with no press or release.
  EXPECT_EQ(log.entries, (Log{{kChanged, 0}}));
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(root.locks, 0);
}

TEST_F(ButtonFixture, AnEmptyRangeDisablesAndARangeWithRoomEnables) {
  auto* button =
      new MultiStateButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1).Range(0, 2));
  // A one-value range leaves no room, so the button is disabled and the value 0 is raised to 3.
  button->SetRange(3, 3);
  EXPECT_FALSE(button->IsEnabled());
  EXPECT_EQ(button->GetValue(), 3);
  // With two values it is enabled again, and 3 is clamped to the new maximum 1.
  button->SetRange(0, 1);
  EXPECT_TRUE(button->IsEnabled());
  EXPECT_EQ(button->GetValue(), 1);
}

TEST_F(ButtonFixture, DisabledImage) {
  auto* button = new BooleanButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1));
  // With 10-pixel cells, the picture at x 50 is cell 5.
  button->SetDisabledImage(Point{50, 0});
  button->SetEnabled(false);
  EXPECT_EQ(Shown(button), CellColor(5));
}

TEST_F(ButtonFixture, HoverStripWhileAnAcceptedModifierIsHeld) {
  // Normal strip cells 0 and 1, hover strip cells 2 and 3.
  auto* button = new BooleanButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1));
  // Hover cells start at x 20, which is cell 2, and step 10 like the normal strip. Setting them
  // asks for hover moves, so the image can change without a press.
  button->SetHoverImage(Point{20, 0}, Point{10, 0});
  EXPECT_TRUE(button->GetFlags() & Frame::kHoverMoves);
  button->SetModifierClicks(false, true, false, false);
  auto hover = [&](Frame::MouseKind kind) { button->ProcessMouseEvent(Frame::MouseEvent{kind, 5, 5}); };
  hover(Frame::kMouseEnter);
  // Entering without a modifier keeps the plain strip.
  EXPECT_EQ(Shown(button), CellColor(0));
  root.Window().control = true;
  hover(Frame::kMouseMove);
  EXPECT_EQ(Shown(button), CellColor(2));
  root.Window().shift = true;  // not taken by this button: the plain strip, though Ctrl is down too
  root.Window().control = false;
  hover(Frame::kMouseMove);
  EXPECT_EQ(Shown(button), CellColor(0));
  root.Window().shift = false;
  root.Window().control = true;
  hover(Frame::kMouseMove);
  // Leaving the button brings back the plain strip, even with Ctrl held.
  hover(Frame::kMouseLeave);
  EXPECT_EQ(Shown(button), CellColor(0));
}

// The gesture's end: the capture and the lock go, pressed is cleared and the release is announced,
// however the gesture ends.
struct GestureEnd {
  const char* name;
  // Takes the button pointer by reference, so the "destroyed" way can null it and the checks on
  // the button are skipped.
  std::function<void(ButtonFixture&, PixMapButton*&)> end;
};

class ThrowingButton : public BooleanButton {
 public:
  using BooleanButton::BooleanButton;
  void Action(ActionKind kind, std::int32_t x, std::int32_t y, bool inside) override {
    BooleanButton::Action(kind, x, y, inside);
    // Throws only after the base class has handled the release, so that case checks that capture
    // and lock are released despite the exception.
    if (kind == kActionRelease) throw std::runtime_error("release handler");
  }
};

TEST_F(ButtonFixture, EveryWayAGestureEndsReleasesCaptureAndLock) {
  const GestureEnd ends[] = {
      {"release", [](ButtonFixture& f, PixMapButton*& b) { f.Release(b); }},
      {"release handler throws", [](ButtonFixture& f, PixMapButton*& b) { f.Release(b); }},
      {"disabled", [](ButtonFixture&, PixMapButton*& b) { b->SetEnabled(false); }},
      {"parent disabled", [](ButtonFixture& f, PixMapButton*&) { f.panel->SetEnabled(false); }},
      {"hidden", [](ButtonFixture&, PixMapButton*& b) { b->SetVisible(false, false); }},
      {"parent hidden", [](ButtonFixture& f, PixMapButton*&) { f.panel->SetVisible(false, false); }},
      {"destroyed",
       [](ButtonFixture&, PixMapButton*& b) {
         delete b;
         b = nullptr;
       }},
  };
  for (const GestureEnd& end : ends) {
    SCOPED_TRACE(end.name);
    // Earlier ways disable or hide the panel, so each round starts with it enabled and shown.
    panel->SetEnabled(true);
    panel->SetVisible(true, false);
    PixMapButton* button =
        std::string(end.name) == "release handler throws"
            ? new ThrowingButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1))
            : new BooleanButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1));
    MessageLog log(server, button->GetControlMsgClass());
    Press(button);
    ASSERT_EQ(root.GetMouseCaptureFrame(), button);
    // The press must have taken the capture and exactly one root lock, or the checks below would
    // prove nothing.
    ASSERT_EQ(root.locks, 1);
    end.end(*this, button);
    EXPECT_EQ(root.GetMouseCaptureFrame(), nullptr);
    EXPECT_EQ(root.locks, 0);
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_EQ(log.entries.front(), (MessageLog::Entry{kPressed, 0}));
    // Exactly one release message, whichever way the gesture ended.
    EXPECT_EQ(
        std::count_if(log.entries.begin(), log.entries.end(), [](auto& e) { return e.first == kReleased; }),
        1);
    if (!button) continue;
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsInside());
    EXPECT_FALSE(button->IsHilited());
    // A release arriving afterwards changes nothing.
    Release(button);
    EXPECT_EQ(root.locks, 0);
    delete button;
  }
}

// A release action whose value handler disables or hides the control: the release still ends
// the gesture, once, after the action, with the value after it.
TEST_F(ButtonFixture, AReleaseActionThatDisablesOrHidesItsControlAnnouncesOneRelease) {
  const GestureEnd ends[] = {
      {"disabled", [](ButtonFixture&, PixMapButton*& b) { b->SetEnabled(false); }},
      {"parent disabled", [](ButtonFixture& f, PixMapButton*&) { f.panel->SetEnabled(false); }},
      {"hidden", [](ButtonFixture&, PixMapButton*& b) { b->SetVisible(false, false); }},
      {"parent hidden", [](ButtonFixture& f, PixMapButton*&) { f.panel->SetVisible(false, false); }},
  };
  for (const GestureEnd& end : ends) {
    SCOPED_TRACE(end.name);
    panel->SetEnabled(true);
    panel->SetVisible(true, false);
    std::unique_ptr<PixMapButton> button(
        new ActionButton(panel, kButtonRect, Cells(strip.get()), ControlOptions().Id(1)));
    PixMapButton* pointer = button.get();
    // Runs the chosen end from inside the change message, which an action button sends during its
    // release.
    MessageHook act(server, button->GetControlMsgClass(), [&](std::int32_t code, std::int32_t) {
      if (code == kChanged) end.end(*this, pointer);
    });
    MessageLog log(server, button->GetControlMsgClass());  // hears each message first
    Click(button.get());
    // The release still comes once, after the change, and carries 0, the action button's value
    // after the click.
    EXPECT_EQ(log.entries, (Log{{kPressed, 0}, {kChanged, 1}, {kReleased, 0}}));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(root.GetMouseCaptureFrame(), nullptr);
    EXPECT_EQ(root.locks, 0);
  }
}

// A value handler deletes its control in the middle of a gesture: the gesture ends with one
// release from the going control, and nothing touches the control afterwards.
TEST_F(ButtonFixture, AControlDeletedByItsValueHandlerMidGestureIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<Frame*(Frame*, const OGWorld*)> make;
    bool drag;  // press at (5, 5), drag to (40, 5) if asked, release where the pointer is
  };
  const Case cases[] = {
      {"action, on the release",
       [](Frame* p, const OGWorld* w) {
         return new ActionButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       false},
      {"toggle, on the release",
       [](Frame* p, const OGWorld* w) {
         return new BooleanButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       false},
      {"instant, on the press",
       [](Frame* p, const OGWorld* w) {
         return new InstantActionButton(p, kButtonRect, Cells(w), ControlOptions().Id(1));
       },
       false},
      {"slider, on a drag",
       [](Frame* p, const OGWorld* w) {
         // A 62 x 11 slider with a 7 x 11 thumb taken from the strip; the drag to x 40 changes its
         // value and so triggers the delete.
         return new PixMapSlider(p, RectFromOriginSize({5, 5}, 62, 11),
                                 PixMapSlider::Picture{w, {0, 0}, RectFromOriginSize({0, 0}, 7, 11)},
                                 ControlOptions().Id(1).Range(0, 100));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame* control = c.make(panel, strip.get());
    auto* generic = dynamic_cast<GenericControl*>(control);
    bool deleted = false;
    MessageHook deleter(server, generic->GetControlMsgClass(), [&](std::int32_t code, std::int32_t) {
      // The flag stops a later change message from deleting the control a second time.
      if (code != kChanged || deleted) return;
      deleted = true;
      delete control;
    });
    MessageLog log(server, generic->GetControlMsgClass());
    Press(control);
    const std::int32_t x = c.drag ? 40 : 5;
    // Skipped once the control is gone, since nothing may touch it afterwards.
    if (!deleted && c.drag) Move(control, x, 5);
    if (!deleted) Release(control, x, 5);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(root.GetMouseCaptureFrame(), nullptr);
    EXPECT_EQ(root.locks, 0);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().first, kMessageClassRemoved) << "nothing after the control went";
    // The going control still announced exactly one release.
    EXPECT_EQ(
        std::count_if(log.entries.begin(), log.entries.end(), [](auto& e) { return e.first == kReleased; }),
        1);
  }
}

}  // namespace
