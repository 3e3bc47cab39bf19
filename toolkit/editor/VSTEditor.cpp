#include "toolkit/editor/VSTEditor.h"

#include <exception>

#include "framework/core/PluginCoreInterface.h"
#include "toolkit/editor/EntryFailureTexts.h"
#include "vst2/HostQuirks.h"

namespace {

std::int16_t Clamp16(std::int32_t value) {
  return static_cast<std::int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// Sets a flag for its own life, however the scope ends: a failure's report can fail too.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
  ~FlagScope() { mFlag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& mFlag;
};

}  // namespace

VSTEditor::VSTEditor(AudioEffect* effect, EditorHost& host, PluginCoreInterface* core,
                     PluginServices* services, Platform& platform, std::int32_t width, std::int32_t height)
    : PluginUIRoot(core, services, Rect{0, 0, width, height}),
      AEffEditor(effect),
      mHost(host),
      mPlatform(platform),
      mUserChange(core) {
  const char* product = core ? core->GetHostProductString() : nullptr;
  mIdleHost = HostQuirks::TakesIdleRequests(product ? product : "");
}

VSTEditor::~VSTEditor() { close(); }

VSTEditor::EntryLock::EntryLock(VSTEditor& editor) : mLock(editor.mHost.GetInstanceLock()) {
  mLock.LockForEntry();
  editor.SetEditorThread();
}

VSTEditor::EntryLock::~EntryLock() { mLock.Unlock(); }

bool VSTEditor::getRect(ERect** rect) {
  if (!rect) return false;
  const Rect editor = GetEditorRect();
  mRect = ERect{Clamp16(editor.top), Clamp16(editor.left), Clamp16(editor.bottom), Clamp16(editor.right)};
  *rect = &mRect;
  return true;
}

bool VSTEditor::open(void* parentWindow) {
  EntryLock lock(*this);
  try {
    mParent = reinterpret_cast<std::uintptr_t>(parentWindow);
    mSystemWindow = parentWindow;
    if (!OpenEditor()) {
      mSystemWindow = nullptr;
      return false;
    }
  } catch (...) {
    ReportCaughtFailure(GetCore(), EntryFailureTexts::kOpen);
    return false;
  }
  return true;
}

std::unique_ptr<DrawContext> VSTEditor::CreateWindowContext() {
  WindowEventHandler& handler = *this;
  return std::make_unique<WindowContext>(mPlatform, mParent, GetEditorRect(), handler, GetCore());
}

void VSTEditor::close() {
  // Waits for any other thread's entry to end, then always runs to the end. A drag ends here, as
  // if released where the pointer was last, whichever thread pressed; the editor closes and the
  // drag's hold goes whatever the frame does with that release.
  EntryLock lock(*this);
  if (!IsOpen()) return;
  const bool dragEnded = DragHoldsLock();
  std::exception_ptr failure;
  try {
    if (dragEnded) GetWindow()->EndCapture();
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    CloseEditor();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  mSystemWindow = nullptr;
  // The entry's own lock is released last, which applies a program change that found it busy.
  EndDrag();
  try {
    // A drag that the close ended is the user's change (what the host set during it is the starting
    // point); a dialog's answer that will never come is none, and its kept state must not outlive
    // the editor.
    if (dragEnded && mUserChange.Changed()) mHost.StateChangedByUser();
    // Told once the editor is closed: a panel in it would go with it.
    if (failure) std::rethrow_exception(failure);
  } catch (...) {
    ReportCaughtFailure(GetCore(), EntryFailureTexts::kClose);
  }
  mUserChange.Forget();
}

void VSTEditor::Present() {
  if (WindowContext* window = GetWindow()) window->PresentDamage();
}

void VSTEditor::idle() {
  EntryLock lock(*this);
  // A host that answers audioMasterIdle with effEditIdle finds the idle already running.
  if (mInIdle || !IsOpen()) return;
  const FlagScope inIdle(mInIdle);
  try {
    GetWindow()->PumpEvents();
    if (!IsOpen()) return;
    if (GetMouseCaptureFrame()) {
      CapturedIdle();
    } else {
      // A capture given up without a release (its frame disabled, hidden or gone) ends the drag here.
      EndDrag();
      {
        DrawingScope scope(*this, IsPainted() ? kFlush : kNoFlush);
        Idle();
        // What the timers and messages invalidated is drawn now, not one idle later.
        if (IsPainted() && !GetUpdateSet().empty()) DrawingScope flush(*this, kFlush);
      }
      Present();
      TellUserChange();
    }
  } catch (...) {
    ReportCaughtFailure(GetCore(), EntryFailureTexts::kIdle);
  }
}

void VSTEditor::HandlePaint() {
  EntryLock lock(*this);
  try {
    DrawingScope scope(*this, kNoFlush);
    DrawRect(GetEditorRect());  // the whole editor, whatever the window asked for
  } catch (...) {
    ReportCaughtFailure(GetCore(), EntryFailureTexts::kPaint);
  }
  Present();
}

void VSTEditor::HandleMouseDown(std::int32_t x, std::int32_t y) {
  EntryLock lock(*this);
  if (!IsOpen() || DragHoldsLock()) return;
  // The drag's hold of the lock, kept past this entry when a frame takes the capture.
  mHost.GetInstanceLock().SetHold(true);
  mUserChange.Start();
  try {
    DrawingScope scope(*this, kFlush);
    MouseDown(x, y);
    // Only a press that gave a frame the capture keeps the lock until its release.
    if (!GetMouseCaptureFrame()) EndDrag();
  } catch (...) {
    EndDrag();
    ReportCaughtFailure(GetCore(), EntryFailureTexts::kMouseDown);
  }
  Present();
}

void VSTEditor::EndDrag() { mHost.GetInstanceLock().SetHold(false); }

void VSTEditor::TellUserChange() {
  // Not while a drag or an answer the user awaits goes on: its state before is still wanted. The
  // usual idle keeps no state and asks the window nothing.
  if (!mUserChange.Watching() || GetMouseCaptureFrame() || GetWindow()->AwaitsAnswer()) return;
  if (mUserChange.Changed()) mHost.StateChangedByUser();
}

void VSTEditor::HandleMouseMove(Point point) {
  EntryLock lock(*this);
  // Timers and messages, not before the first paint.
  if (!IsOpen() || !IsPainted()) return;
  {
    DrawingScope scope(*this, kFlush);
    PluginUIRoot::CapturedMouseMove(point);
  }
  Present();
}

void VSTEditor::HandleMouseUp(Point point) { CapturedMouseUp(point); }

void VSTEditor::HandleActivate() {
  EntryLock lock(*this);
  if (!IsOpen()) return;
  try {
    DrawingScope scope(*this, IsPainted() ? kFlush : kNoFlush);
    SetActive(true);
  } catch (...) {
    ReportCaughtFailure(GetCore(), EntryFailureTexts::kActivate);
  }
  Present();
}

void VSTEditor::HandleDeactivate() {
  EntryLock lock(*this);
  if (!IsOpen()) return;
  try {
    DrawingScope scope(*this, kFlush);
    SetActive(false);
  } catch (...) {
    ReportCaughtFailure(GetCore(), EntryFailureTexts::kDeactivate);
  }
  Present();
}

void VSTEditor::CapturedMouseMove(Point point) {
  {
    DrawingScope scope(*this, kFlush);
    PluginUIRoot::CapturedMouseMove(point);
  }
  Present();
}

void VSTEditor::CapturedMouseUp(Point point) {
  // The drag ends whatever the frame does with its release.
  try {
    DrawingScope scope(*this, kFlush);
    PluginUIRoot::CapturedMouseUp(point);
  } catch (...) {
    EndDrag();
    throw;
  }
  EndDrag();
  Present();
}

void VSTEditor::CapturedIdle() {
  {
    DrawingScope scope(*this, kFlush);
    ProcessTimersAndMessages();
  }
  Present();
  if (mIdleHost && !mInHostIdle) {
    const FlagScope inHostIdle(mInHostIdle);
    mHost.HostIdle();
  }
}
