/*
 * Implements the root's members outside the session: mouse forwarding while a frame holds the
 * capture, the drawing and suspend scope counters, the back buffer, a frame's removal from every
 * owned part, and thin forwards to the highlight bindings and window context. The Captured calls
 * come from the window context once MouseDown has made this root its capturer. Each turns the
 * global point into the capturing frame's coordinates before forwarding. Scopes are counters
 * clamped to the int32 range, and the RAII scope objects keep each open paired with a close.
 */
#include "toolkit/editor/PluginUIRoot.h"

#include <climits>

#include "framework/services/MessagingServer.h"
#include "framework/services/TimerManager.h"
#include "toolkit/drawing/TextEditDialogUser.h"
#include "toolkit/editor/EntryFailureTexts.h"
#include "toolkit/editor/ParameterHighlights.h"
#include "toolkit/frames/Frame.h"

PluginUIRoot::PluginUIRoot(PluginCoreInterface* core, PluginServices* services, const Rect& editorRect)
    : PluginServicesClient(services), mCore(core), mEditorRect(editorRect) {}

PluginUIRoot::~PluginUIRoot() {
  // The tree goes first: its frames leave the parts and the window context's exclusions.
  mRootFrame.reset();
  // The window context goes after the tree, because the frames leave its exclusions as they are
  // destroyed.
  mWindowContext.reset();
}

void PluginUIRoot::CapturedMouseMove(Point point) {
  // Timers and messages run after every captured move, whether or not a frame still holds the
  // capture.
  if (Frame* frame = mMouse.Capture()) {
    frame->GlobalToLocal(point);
    frame->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseMove, point.x, point.y});
  }
  ProcessTimersAndMessages();
}

void PluginUIRoot::CapturedMouseUp(Point point) {
  Frame* frame = mMouse.Capture();
  if (!frame) return;
  frame->GlobalToLocal(point);
  // The capture ends whatever the frame does with its release.
  try {
    frame->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseUp, point.x, point.y});
  } catch (...) {
    mMouse.SetCapture(nullptr);
    throw;
  }
  mMouse.SetCapture(nullptr);
}

// Only timers and messages run here, none of Idle's parameter, error or hover work.
void PluginUIRoot::CapturedIdle() { ProcessTimersAndMessages(); }

Frame* PluginUIRoot::GetRootFrame() const { return mRootFrame.get(); }
bool PluginUIRoot::IsActive() const { return mActive; }
// Reads the open flag held by the error queue, not whether a root frame exists.
bool PluginUIRoot::IsOpen() const { return mErrors.IsOpen(); }
Rect PluginUIRoot::GetEditorRect() const { return mEditorRect; }
Point PluginUIRoot::GetRootFrameOrigin() const { return Point{0, 0}; }

void PluginUIRoot::ProcessTimersAndMessages() {
  // While suspended, neither timers nor posted messages are processed.
  if (IsSuspended()) return;
  GetTimerManager().ProcessTimers();
  GetMessagingServer().DeliverPostedMessages();
}

// This only records the frame; MouseDown tells the window context afterwards.
void PluginUIRoot::CaptureMouse(Frame* frame) { mMouse.SetCapture(frame); }

void PluginUIRoot::ReleaseMouse() {
  // Without a capture this is a no-op, so the window context is cleared only when a frame held the
  // mouse.
  if (!mMouse.Capture()) return;
  if (mWindowContext) mWindowContext->ClearMouseCapturer();
  mMouse.SetCapture(nullptr);
}

Frame* PluginUIRoot::GetMouseCaptureFrame() const { return mMouse.Capture(); }

void PluginUIRoot::BeginTextEdit(const Rect& rect, const std::string& text, TextEditDialogUser* user) {
  if (!mWindowContext) return;
  // Without a window context the request is dropped; otherwise the user is wrapped in a proxy the
  // context owns.
  mWindowContext->BeginTextEdit(rect, text, std::make_unique<TextEditDialogUserProxy>(user));
}
void PluginUIRoot::WillCaptureMouse(Frame*) {}
void PluginUIRoot::WillReleaseMouse(Frame*) {}

std::unique_ptr<OGWorld> PluginUIRoot::CreatePixMapFromResource(std::int32_t bitmapId) {
  // Each call builds a new world; sharing one image per bitmap id is left to the pixmap cache
  // behind AcquirePixMap.
  return std::make_unique<OGWorld>(bitmapId);
}

std::unique_ptr<OGWorld> PluginUIRoot::CreateOffscreenWorld(const Rect& rect) {
  return std::make_unique<OGWorld>(rect);
}

void PluginUIRoot::DrawRect(const Rect& rect) {
  if (!IsOpen() || !mRootFrame) return;
  // While suspended, the root is only invalidated, so the area is drawn by a later pass.
  if (IsSuspended()) {
    mRootFrame->Invalidate();
    return;
  }
  try {
    // The flag is set before the draw, so even a draw that throws counts as the first paint that
    // Idle waits for.
    mPainted = true;
    mRootFrame->Redraw(&rect, Frame::kLocalRect);
  } catch (...) {
    // The failure is reported and not rethrown to the host.
    ReportCaughtFailure(mCore, EntryFailureTexts::kRootDraw);
  }
}

// Drawing scopes.

PluginUIRoot::DrawingScope::DrawingScope(PluginUIRoot& root, Flush flush) : mRoot(root) {
  mRoot.OpenDrawingScope(flush);
}

PluginUIRoot::DrawingScope::~DrawingScope() { mRoot.CloseDrawingScope(); }

void PluginUIRoot::OpenDrawingScope(Flush flush) {
  // Clamped at INT32_MAX so repeated opens cannot overflow; closes clamp at zero the same way.
  if (mDrawingScopeCount < INT32_MAX) ++mDrawingScopeCount;
  // A scope opened while the update set is already redrawing does not start a second redraw pass.
  if (flush == kNoFlush || mUpdateSet.IsRedrawing()) return;
  try {
    mUpdateSet.RedrawAll();
  } catch (...) {
    // A throwing constructor means the scope's destructor never runs, so the count is lowered here
    // before rethrowing.
    CloseDrawingScope();
    throw;
  }
}

void PluginUIRoot::CloseDrawingScope() {
  if (mDrawingScopeCount > 0) --mDrawingScopeCount;
}

PluginUIRoot::SuspendScope::SuspendScope(PluginUIRoot& root) : mRoot(root) {
  // The same clamping as the drawing count; any positive count makes IsSuspended true.
  if (mRoot.mSuspendCount < INT32_MAX) ++mRoot.mSuspendCount;
}

PluginUIRoot::SuspendScope::~SuspendScope() {
  if (mRoot.mSuspendCount > 0) --mRoot.mSuspendCount;
}

// The back buffer.

void PluginUIRoot::EnsureBackBuffer(const Frame& frame) {
  // The first call sizes the buffer to the frame's local rect.
  if (!mBackBuffer) {
    mBackBuffer = CreateOffscreenWorld(frame.GetLocalRect());
    return;
  }
  Rect bounds = mBackBuffer->GetBounds();
  // The buffer only grows, each side on its own: a 200×100 buffer and a 150×120 frame give a
  // 200×120 buffer, with bottom set to top + 120.
  const bool wider = frame.GetWidth() > RectWidth(bounds), taller = frame.GetHeight() > RectHeight(bounds);
  if (!wider && !taller) return;
  if (wider) bounds.right = bounds.left + frame.GetWidth();
  if (taller) bounds.bottom = bounds.top + frame.GetHeight();
  mBackBuffer->Resize(bounds);
}

// Every part lets the frame go; the window's exclusions are the frame's own to leave.
void PluginUIRoot::ForgetFrame(Frame* frame) noexcept {
  mMouse.Forget(frame);
  mUpdateSet.Remove(frame);
  // A frame that goes during its drag takes the window's capture with it.
  if (mMouse.Capture() == frame) {
    try {
      WillReleaseMouse(frame);
    } catch (...) {
      // The frame is gone whatever the hook says: the capture is released all the same.
    }
    // ReleaseMouse also clears the window context's capturer, not only the recorded frame.
    ReleaseMouse();
  }
  mHighlights.Forget(frame);
  // Dropping the page pointers keeps ShowPage and ShowAboutPage from using a destroyed frame.
  if (mPage == frame) mPage = nullptr;
  if (mAboutPage == frame) mAboutPage = nullptr;
}

// Parameter highlights.

std::unique_ptr<FrameOverlay> PluginUIRoot::CreateParameterHighlighter(std::int32_t, std::int32_t type,
                                                                       HighlightMode mode) {
  // The index is unused here; an override receives it.
  return std::make_unique<DefaultParameterHighlighter>(type, mode);
}

void PluginUIRoot::BindFrameToParameter(Frame* frame, std::int32_t parameterId, HighlightMode mode) {
  mHighlights.Bind(frame, parameterId, mode);
}

void PluginUIRoot::UnbindFrameFromParameter(Frame* frame, std::int32_t parameterId) {
  mHighlights.Unbind(frame, parameterId);
}

void PluginUIRoot::SetParameterHighlight(std::int32_t index, bool on, std::int32_t type) {
  mHighlights.Set(index, on, type);
}

// Each modifier query is false without a window context.
bool PluginUIRoot::IsControlKeyDown() const { return mWindowContext && mWindowContext->IsControlKeyDown(); }
bool PluginUIRoot::IsShiftKeyDown() const { return mWindowContext && mWindowContext->IsShiftKeyDown(); }
bool PluginUIRoot::IsControlShiftDown() const {
  return mWindowContext && mWindowContext->IsControlShiftDown();
}
bool PluginUIRoot::IsExtraModifierDown() const {
  return mWindowContext && mWindowContext->IsExtraModifierDown();
}

void PluginUIRoot::SetWindowContext(std::unique_ptr<DrawContext> context) {
  mWindowContext = std::move(context);
}
void PluginUIRoot::SetRootFrame(std::unique_ptr<Frame> frame) { mRootFrame = std::move(frame); }
// Ownership leaves the root, and mRootFrame is null afterwards.
std::unique_ptr<Frame> PluginUIRoot::TakeRootFrame() { return std::move(mRootFrame); }
