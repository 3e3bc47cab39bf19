// Gestures of the controls through the real editor: the VST editor on the headless platform,
// whose instance lock a drag holds.
#include <gtest/gtest.h>

#include <memory>

#include "framework/services/PluginServices.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/toolkit/support/FakeEditorHost.h"
#include "tests/toolkit/support/MessageLog.h"
#include "tests/toolkit/support/TestRoot.h"
#include "tests/toolkit/support/TestTick.h"
#include "toolkit/controls/IncDecControlGroup.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/controls/PixMapSlider.h"
#include "toolkit/controls/TextFrame.h"
#include "toolkit/editor/VSTEditor.h"
#include "toolkit/window/WindowContext.h"

namespace {

class ControlsInEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The editor is 200 x 100 and uses the fake host, so the test can check the host's lock
    // directly.
    editor = std::make_unique<VSTEditor>(nullptr, host, nullptr, &services, platform, 200, 100);
    // The handle is only an arbitrary non-null value. The headless window is fetched from the
    // platform after open succeeds.
    ASSERT_TRUE(editor->open(reinterpret_cast<void*>(0x2A)));
    window = platform.Window();
    slider =
        new PixMapSlider(editor->GetRootFrame(), RectFromOriginSize({10, 10}, 62, 11),
                         PixMapSlider::Picture{sprites.get(), {0, 0}, RectFromOriginSize({62, 0}, 7, 11)},
                         ControlOptions().Id(1).Range(0, 55).Flags(0x100));
    // Exposing the window and running one idle pass means the editor has drawn before any press
    // arrives.
    window->Expose({0, 0, 200, 100});
    editor->idle();
  }
  void TearDown() override { editor.reset(); }

  FakeEditorHost host;
  PluginServices services;
  HeadlessPlatform platform;
  std::unique_ptr<OGWorld> sprites = MakeCellStrip(2, 62, 11);
  std::unique_ptr<VSTEditor> editor;
  HeadlessWindow* window = nullptr;
  PixMapSlider* slider = nullptr;
};

TEST_F(ControlsInEditor, ADragMovesTheSliderUnderTheLockUntilTheRelease) {
  MessageLog log(services.GetMessagingServer(), slider->GetControlMsgClass());
  window->Press(10 + 30, 15);  // on the track: the thumb's left edge to 27
  editor->idle();
  // The thumb's centre goes under the pointer, so its left edge is 30 - 3 = 27, which is value 27
  // at one value per pixel.
  EXPECT_EQ(slider->GetValue(), 27);
  EXPECT_TRUE(host.lock.IsLocked());
  window->Move(10 + 43, 15);
  editor->idle();
  // 43 - 3 = 40.
  EXPECT_EQ(slider->GetValue(), 40);
  window->Release(10 + 43, 15);
  editor->idle();
  EXPECT_FALSE(host.lock.IsLocked());
  EXPECT_FALSE(slider->IsPressed());
  // The release posts kReleased with the final value.
  EXPECT_EQ(log.entries.back(), (MessageLog::Entry{GenericControl::kReleased, 40}));
}

TEST_F(ControlsInEditor, AControlDisabledMidDragGivesUpTheCaptureAndTheLock) {
  MessageLog log(services.GetMessagingServer(), slider->GetControlMsgClass());
  window->Press(10 + 30, 15);
  editor->idle();
  ASSERT_EQ(editor->GetMouseCaptureFrame(), slider);
  slider->SetEnabled(false);
  // Disabling the control drops both the editor's capture frame and the window's mouse capturer at
  // once. It also posts kReleased with the value the control had then.
  EXPECT_EQ(editor->GetMouseCaptureFrame(), nullptr);
  EXPECT_EQ(editor->GetWindow()->GetMouseCapturer(), nullptr);
  EXPECT_FALSE(slider->IsPressed());
  EXPECT_EQ(log.entries.back(), (MessageLog::Entry{GenericControl::kReleased, 27}));
  window->Move(10 + 50, 15);  // no longer the slider's drag
  editor->idle();
  // The move no longer reaches the slider, so the value stays where the disable left it.
  EXPECT_EQ(slider->GetValue(), 27);
  // The next idle ends the drag: the lock is free before the button comes up.
  EXPECT_FALSE(host.lock.IsLocked());
  EXPECT_FALSE(editor->DragHoldsLock());
  window->Release(10 + 50, 15);
  editor->idle();
  EXPECT_FALSE(host.lock.IsLocked());
  EXPECT_FALSE(editor->DragHoldsLock());
  // The editor takes presses again.
  slider->SetEnabled(true);
  // A fresh press on the track at x 5 puts the thumb's left edge at 5 - 3 = 2.
  window->Press(10 + 5, 15);
  editor->idle();
  EXPECT_EQ(slider->GetValue(), 2);
  window->Release(10 + 5, 15);
  editor->idle();
  EXPECT_FALSE(host.lock.IsLocked());
}

TEST_F(ControlsInEditor, AStepperHeldThroughTheEditorRepeatsFromIdleAndStopsAtTheRelease) {
  // The tick starts at 5000, but repeat times are counted from the press, so the starting value
  // does not change them.
  TestTick tick(5000);
  auto* up = new InstantActionButton(editor->GetRootFrame(), RectFromOriginSize({100, 10}, 10, 10),
                                     Sprite{sprites.get(), {0, 0}, {10, 0}}, ControlOptions().Id(2));
  auto* down = new InstantActionButton(editor->GetRootFrame(), RectFromOriginSize({120, 10}, 10, 10),
                                       Sprite{sprites.get(), {0, 0}, {10, 0}}, ControlOptions().Id(3));
  // The group's target is the slider, so each step moves the slider's value by one.
  IncDecControlGroup::Create(&services, up, down, slider);
  window->Press(105, 15);
  editor->idle();
  // The press steps at once, taking the value from 0 to 1.
  EXPECT_EQ(slider->GetValue(), 1);
  for (int i = 0; i < 40; ++i) {
    tick.Advance(1);
    editor->idle();  // during the drag idle runs the timers
  }
  EXPECT_EQ(slider->GetValue(), 1 + 1 + 3);  // at 20, 26, 32 and 38 ticks
  // The held press keeps the host lock.
  EXPECT_TRUE(host.lock.IsLocked());
  window->Release(105, 15);
  editor->idle();
  // A hundred more ticks after the release bring no further steps.
  tick.Advance(100);
  editor->idle();
  EXPECT_EQ(slider->GetValue(), 5);
  EXPECT_FALSE(host.lock.IsLocked());
}

// Records the codes of a text frame's edit class, and the text of an entry.
class EditRecord {
 public:
  // The subscription lives exactly as long as the record: it is made in the constructor and undone
  // in the destructor. Copying is deleted so that no two records undo the same subscription.
  EditRecord(MessagingServer& server, TextFrame* frame) : mServer(server), mClass(frame->GetEditMsgClass()) {
    mSubscription = server.Subscribe(mClass, &Record, this, 0);
  }
  ~EditRecord() { mServer.Unsubscribe(mClass, mSubscription); }
  EditRecord(const EditRecord&) = delete;
  EditRecord& operator=(const EditRecord&) = delete;

  std::vector<std::int32_t> codes;
  std::string text;

 private:
  static std::int32_t Record(MessageSubscription*, void* self, std::int32_t, MessageClass*, std::int32_t code,
                             std::int32_t, void* payload) {
    auto* record = static_cast<EditRecord*>(self);
    record->codes.push_back(code);
    // The payload is read only for kEditEntered, where it is an EnteredText. For other codes it is
    // left untouched.
    if (code == TextFrame::kEditEntered) record->text = *static_cast<TextFrame::EnteredText*>(payload)->text;
    return 0;
  }

  MessagingServer& mServer;
  MessageClass* mClass{nullptr};
  MessageSubscription* mSubscription{nullptr};
};

TEST_F(ControlsInEditor, ATextFrameIsEditedInTheWindowsEditField) {
  auto* text = new TextFrame(editor->GetRootFrame(), Rect{10, 50, 70, 62}, 0, 4);
  text->SetText("-12", false);
  text->SetEditMode(TextFrame::kEditOnClick);
  EditRecord record(services.GetMessagingServer(), text);
  window->Press(20, 55);
  window->Release(20, 55);
  editor->idle();
  // A click with kEditOnClick opens the window's edit field once the editor's idle pass runs.
  ASSERT_TRUE(window->EditFrame());
  window->Type("42");
  window->Key(EditKey::kReturn);
  editor->idle();
  EXPECT_EQ(record.codes, (std::vector<std::int32_t>{TextFrame::kEditStarted, TextFrame::kEditEntered}));
  EXPECT_EQ(record.text, "42");
  EXPECT_FALSE(host.lock.IsLocked());

  // An edit that the window cannot open ends as cancelled.
  window->FailNextEdit();
  window->Press(20, 55);
  window->Release(20, 55);
  editor->idle();
  EXPECT_EQ(record.codes.back(), TextFrame::kEditCancelled);
}

TEST_F(ControlsInEditor, AnEditOutlivingItsFrameReachesNobody) {
  auto* text = new TextFrame(editor->GetRootFrame(), Rect{10, 50, 70, 62}, 0, 4);
  text->SetEditMode(TextFrame::kEditOnClick);
  window->Press(20, 55);
  window->Release(20, 55);
  editor->idle();
  ASSERT_TRUE(editor->GetWindow()->IsTextEditActive());
  // The window's edit stays open after its frame is deleted. The Return below ends it without
  // delivering the entry to any frame.
  delete text;
  window->Type("7");
  window->Key(EditKey::kReturn);
  editor->idle();  // ASan: the entry goes to nobody
  EXPECT_FALSE(editor->GetWindow()->IsTextEditActive());
}

}  // namespace
