// The editor root's session: opening and closing, the mouse, idle and the page.
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "framework/core/ErrorReporting.h"
#include "framework/core/PluginCoreInterface.h"
#include "framework/services/FourCC.h"
#include "framework/services/MessagingServer.h"
#include "framework/services/TimerManager.h"
#include "platform/Clock.h"
#include "toolkit/editor/EntryFailureTexts.h"
#include "toolkit/editor/ErrorFrame.h"
#include "toolkit/editor/PluginUIRoot.h"
#include "toolkit/frames/Frame.h"

namespace {

// A press counts as a double click when it comes fewer than 15 ticks after the previous press and
// within 4 pixels of it on each axis.
constexpr std::int64_t kDoubleClickTicks = 15;
constexpr std::int32_t kDoubleClickDistance = 4;

}  // namespace

// Returning null makes OpenEditor fail, so a root must override this to open.
std::unique_ptr<DrawContext> PluginUIRoot::CreateWindowContext() { return nullptr; }
std::int64_t PluginUIRoot::GetTick() const { return Clock::GetTimerTick(); }

Point PluginUIRoot::GetMousePosition() const {
  // Without a window context the position is (-1,-1).
  return mWindowContext ? mWindowContext->GetMousePosition() : Point{-1, -1};
}

bool PluginUIRoot::OpenEditor() {
  // An open editor returns true without being rebuilt or changing the editor thread.
  if (IsOpen()) return true;
  // The opening thread becomes the editor thread: ShowError from it builds panels directly, and
  // calls from any other thread are queued.
  SetEditorThread();
  try {
    std::optional<AudioGate::Scope> busy;
    // The busy scope lasts until the try block ends, on success or on a throw.
    if (mCore) busy.emplace(mCore->MarkBusy());
    // The highlight table is sized before any frame of the new tree can bind.
    mHighlights.Reset();
    if (mCore) mCore->SetUIRoot(this);
    mWindowContext = CreateWindowContext();
    // Throwing sends the failure to the same report and cleanup as any other.
    if (!mWindowContext) throw std::runtime_error("no window");
    mRootFrame.reset(new Frame(
        *this, RectFromOriginSize(GetRootFrameOrigin(), RectWidth(mEditorRect), RectHeight(mEditorRect)), 0,
        FourCC('m', 's', 't', 'r')));
    // The root stays hidden while the page is built, then is shown with an invalidation so the
    // editor is drawn as a whole.
    mRootFrame->SetVisible(false, Frame::kNoInvalidate);
    // A null page from the core leaves the root without a page, since ShowPage ignores null.
    if (mCore) ShowPage(mCore->CreateEditorFrame(this));
    mRootFrame->SetVisible(true, Frame::kThenInvalidate);
    mRootFrame->SetActive(true);
    mActive = true;
    // IsOpen turns true only after the whole tree exists, so a failed open is never seen as open.
    mErrors.SetOpen(true);
    mUpdateSet.Clear();
    return true;
  } catch (...) {
    ReportCaughtFailure(mCore, EntryFailureTexts::kRootOpen);
  }
  // Nothing of a failed open stays behind.
  mPage = mAboutPage = nullptr;
  mMouse.SetCapture(nullptr);
  mMouse.SetOver(nullptr);
  mRootFrame.reset();
  mUpdateSet.Clear();
  mWindowContext.reset();
  // The core drops its pointer to this root, undoing the SetUIRoot made earlier.
  if (mCore) mCore->SetUIRoot(nullptr);
  return false;
}

void PluginUIRoot::CloseEditor() {
  if (!IsOpen()) return;
  // Reports queued until now go to message boxes; later ones find the editor closed.
  mErrors.SetOpen(false);
  // With false every queued report goes to a message box, while the tree still exists.
  ShowQueuedErrors(false);
  try {
    mMouse.SetCapture(nullptr);
    mMouse.SetOver(nullptr);
    mPage = mAboutPage = nullptr;
    // The tree goes before the window context, in the same order as the destructor.
    mRootFrame.reset();
    mUpdateSet.Clear();
    mWindowContext.reset();
    mHighlights.Reset();
  } catch (...) {
    // Swallowed: the core must still forget its root, and the host expects nothing back.
  }
  if (mCore) mCore->SetUIRoot(nullptr);
}

void PluginUIRoot::ShowPage(Frame* frame) {
  if (!frame) return;  // nothing to show keeps what is shown
  // The old page is hidden without invalidation; the new page's Redraw paints the change.
  if (mPage && mPage != frame) mPage->SetVisible(false, Frame::kNoInvalidate);
  mPage = frame;
  mPage->SetVisible(true, Frame::kNoInvalidate);
  mPage->Redraw();
}

void PluginUIRoot::ShowAboutPage() {
  // The about frame is made on first request and reused; if the core returns null, ShowPage leaves
  // the current page shown.
  if (!mAboutPage && mCore) mAboutPage = mCore->CreateAboutFrame(this);
  ShowPage(mAboutPage);
}

void PluginUIRoot::UpdateMouseOver(Frame* target, std::int32_t x, std::int32_t y) {
  // For the same target only a move is sent, and only to frames that ask for hover moves or hold
  // the capture.
  if (target == mMouse.Over()) {
    if (!target || !((target->GetFlags() & Frame::kHoverMoves) || target == mMouse.Capture())) return;
    Point local{x, y};
    target->GlobalToLocal(local);
    target->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseMove, local.x, local.y});
    return;
  }
  if (Frame* old = mMouse.Over()) {
    // Over is cleared before the leave event, so the leaving frame's handler already sees no
    // hovered frame.
    mMouse.SetOver(nullptr);
    old->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseLeave, -1, -1});
  }
  mMouse.SetOver(target);
  if (!target) return;
  Point local{x, y};
  target->GlobalToLocal(local);
  target->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseEnter, local.x, local.y});
}

bool PluginUIRoot::ShowError(const char* message, const char* detail, std::int32_t code, std::int32_t type) {
  // Another thread touches nothing of the tree: its report waits for the editor's next idle.
  if (std::this_thread::get_id() != mEditorThread.load()) {
    return mErrors.Push(message, detail, code, type, [this] { WillQueueReport(); });
  }
  // On the editor thread, a closed editor or a missing tree returns false, so the caller falls
  // back to a message box.
  if (!IsOpen() || !mRootFrame) return false;
  try {
    new ErrorFrame(this, message, detail, code, type);
    return true;
  } catch (...) {
    return false;  // the report goes to a message box instead
  }
}

void PluginUIRoot::ShowQueuedErrors(bool inPanels) {
  for (const ErrorQueue::Report& e : mErrors.TakeAll()) {
    // A report goes to a message box when closing, or when its panel cannot be made.
    if (!inPanels || !ShowError(e.Message(), e.Detail(), e.code, e.type)) {
      ShowErrorMessageBox(mCore, e.Message(), e.Detail(), e.code, e.type);
    }
  }
}

void PluginUIRoot::MouseDown(std::int32_t x, std::int32_t y) {
  if (!IsOpen() || IsSuspended()) return;
  // A capture left from an earlier press first gets a mouse-up at (0,0).
  if (Frame* frame = mMouse.TakeCapture()) frame->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseUp, 0, 0});
  const std::int64_t tick = GetTick();
  // Example: a press at (100,50) on tick 1000 followed by one at (103,47) on tick 1010 is a double
  // click (10 < 15, both offsets ≤ 4); on tick 1015 it is not.
  mDoubleClick = mHavePressed && tick - mLastPressTick < kDoubleClickTicks &&
                 std::abs(x - mLastPressX) <= kDoubleClickDistance &&
                 std::abs(y - mLastPressY) <= kDoubleClickDistance;
  mHavePressed = true;
  mLastPressTick = tick;
  mLastPressX = x;
  mLastPressY = y;
  // While modal frames exist, the topmost one takes every press, wherever it lands.
  Frame* target =
      !mMouse.Modal().empty() ? mMouse.TopModal() : mRootFrame->FindFrameAt(x, y, Frame::kVisibleOnly);
  if (target) {
    UpdateMouseOver(target, x, y);
    Point local{x, y};
    target->GlobalToLocal(local);
    target->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseDown, local.x, local.y});
  }
  // A frame that captured the mouse during its press makes the window context send moves and the
  // release to the Captured calls.
  if (mMouse.Capture() && mWindowContext) mWindowContext->SetMouseCapturer(this);
}

void PluginUIRoot::MouseHover() {}

void PluginUIRoot::TrackHover() {
  if (IsSuspended() || !mRootFrame) return;
  const Point position = GetMousePosition();
  // Hover is skipped while the pointer stays at the last press or the last hover position.
  if ((position.x == mLastPressX && position.y == mLastPressY) ||
      (position.x == mLastHoverX && position.y == mLastHoverY)) {
    return;
  }
  Frame* target = !mMouse.Modal().empty()
                      ? mMouse.TopModal()
                      : mRootFrame->FindFrameAt(position.x, position.y, Frame::kVisibleOnly);
  UpdateMouseOver(target, position.x, position.y);
  mLastHoverX = position.x;
  mLastHoverY = position.y;
}

void PluginUIRoot::Idle() {
  // Nothing runs before the first DrawRect sets mPainted.
  if (!IsOpen() || IsSuspended() || !mPainted) return;
  try {
    if (mCore) mCore->DispatchParameterChanges();
    // Reports queued by other threads become panels here, on the editor thread.
    ShowQueuedErrors(true);
    // Hover is not tracked during a capture or while the root frame is inactive.
    if (!mMouse.Capture() && mRootFrame && mRootFrame->IsActive()) TrackHover();
    GetTimerManager().ProcessTimers();
    GetMessagingServer().DeliverPostedMessages();
  } catch (...) {
    // A failure in any step skips the rest of this pass and is reported, not thrown.
    ReportCaughtFailure(mCore, EntryFailureTexts::kRootIdle);
  }
}

void PluginUIRoot::SetActive(bool on) {
  if (!IsOpen() || IsSuspended() || !mRootFrame) return;
  try {
    mActive = on;
    mRootFrame->SetActive(on);
    // The cursor is restored only when deactivating.
    if (!on && mWindowContext) mWindowContext->RestoreCursor();
    // A capture still held ends with a mouse-up at (0,0), as in MouseDown.
    if (Frame* frame = mMouse.TakeCapture())
      frame->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseUp, 0, 0});
  } catch (...) {
    ReportCaughtFailure(mCore, EntryFailureTexts::kRootActivate);
  }
}
