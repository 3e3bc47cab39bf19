/*
 * Keeps a tree of rectangular frames, each with its offset from its parent, a local rect at the
 * origin, a global rect, and a visible rect clipped by its ancestors. Construction registers a
 * frame with its root's window context, back buffer, messaging server and its parent's child list,
 * and Detach undoes that. Outside a drawing scope Redraw only queues the nearest visible frame in
 * the root's update set. Inside one, it draws through DrawBracket, which sends buffered frames
 * into the root's back buffer and blits the result to the window, then recurses into the children
 * it overlaps. FrameWatch lets a caller find out that a frame was deleted during one of its own
 * hooks.
 */
#include "toolkit/frames/Frame.h"

#include <algorithm>
#include <exception>
#include <new>

#include "framework/services/MessagingServer.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/frames/ScopedValue.h"

namespace {

// Positions enter the tree's conversions as signed 16-bit values.
std::int32_t Low16(std::int32_t v) { return std::int16_t(std::uint16_t(std::uint32_t(v))); }

// A frame's drawing bracket: BeginDraw when it opens, EndDraw when it closes, also when an
// exception passes. EndDraw's own failure propagates unless another one already does.
class DrawBracket {
 public:
  // Records how many exceptions are in flight, so the destructor can tell a normal scope end from
  // unwinding.
  DrawBracket(Frame& frame, const Rect& area)
      : mFrame(frame), mArea(area), mUncaught(std::uncaught_exceptions()) {
    mFrame.BeginDraw(mArea);
  }
  ~DrawBracket() noexcept(false) {
    // Same count means a normal end, so EndDraw's failure may propagate. During unwinding, a
    // second exception leaving the destructor would call std::terminate, so it is swallowed.
    if (std::uncaught_exceptions() == mUncaught) {
      mFrame.EndDraw(mArea);
      return;
    }
    try {
      mFrame.EndDraw(mArea);
    } catch (...) {
      // The failure that ends the draw is the one to report.
    }
  }
  DrawBracket(const DrawBracket&) = delete;
  DrawBracket& operator=(const DrawBracket&) = delete;

 private:
  Frame& mFrame;
  const Rect mArea;
  const int mUncaught;
};

}  // namespace

// The parent must be non-null; the position is bounds' corner shifted by the parent's
// mChildOffset, e.g. left 10 with offset x 5 gives mX 15.
Frame::Frame(Frame* parent, const Rect& bounds, std::uint32_t flags, std::int32_t id)
    : mFlags(flags),
      mRoot(parent->mRoot),
      mX(bounds.left + parent->mChildOffset.x),
      mY(bounds.top + parent->mChildOffset.y),
      mLocalRect{0, 0, RectWidth(bounds), RectHeight(bounds)},
      mId(id),
      mParent(parent) {
  Construct();
}

// A top-level frame: no parent, so the position is taken as given and no margins are computed.
Frame::Frame(FrameRoot& root, const Rect& bounds, std::uint32_t flags, std::int32_t id)
    : mFlags(flags),
      mRoot(&root),
      mX(bounds.left),
      mY(bounds.top),
      mLocalRect{0, 0, RectWidth(bounds), RectHeight(bounds)},
      mId(id) {
  Construct();
}

// Order matters: ComputeMargins needs the parent, and UpdateGlobalRect must run before the visible
// rects are derived from it. The child list is joined before the Invalidate and visibility passes
// that walk it.
void Frame::Construct() {
  mDrawContext = mRoot->GetWindowContext();
  try {
    if (mFlags & kBuffered) mRoot->EnsureBackBuffer(*this);
    mVisible = mEnabled = true;
    SetActive(mParent ? mParent->mActive : mRoot->IsActive());
    if (mParent) ComputeMargins();
    UpdateGlobalRect();
    mMsgClass = mRoot->GetMessagingServer().CreateMessageClass(mId);
    // A null message class is treated as an allocation failure.
    if (!mMsgClass) throw std::bad_alloc();
    if (mParent) mParent->mChildren.push_back(this);
    if (IsVisible()) Invalidate();
    UpdateEffectiveVisibility();
    UpdateVisibleRects();
  } catch (...) {
    // A frame that joined lists must not stay in them once its memory is gone.
    Detach();
    // The caller sees the original failure after Detach has taken the frame out of whatever it had
    // joined.
    throw;
  }
}

Frame::~Frame() {
  // Every watch nested on this frame is told it is gone, so callers that check IsGone after a hook
  // stop touching it.
  for (FrameWatch* watch = mWatch; watch; watch = watch->mOuter) watch->mFrame = nullptr;
  try {
    if (mMsgClass) mRoot->GetMessagingServer().Send(mMsgClass, kFrameDestroyed, 0, this);
  } catch (...) {
    // A subscriber's failure must not stop the tree's teardown.
  }
  // Each child takes itself out of the list.
  while (!mChildren.empty()) delete mChildren.front();
  // The parent repaints only if this frame was showing.
  const bool wasVisible = mVisible;
  Detach();
  if (mParent && wasVisible) {
    try {
      mParent->Invalidate();
    } catch (...) {
      // Only memory for the update set can fail here; the parent then repaints at its next change.
    }
  }
}

// Removal from the parent's list is by value, so a frame not in it is left alone. mMsgClass is
// nulled so a later call skips the messaging server.
void Frame::Detach() noexcept {
  DrawContext* window = mRoot->GetWindowContext();
  if (GetExclusionPriority() != 0 && window) window->RemoveExclusionRect(this);
  if (mMsgClass) {
    try {
      mRoot->GetMessagingServer().RemoveMessageClass(mMsgClass);
    } catch (...) {
      // A subscriber's failure on the class's end must not keep the frame in the tree.
    }
    mMsgClass = nullptr;
  }
  if (mParent) {
    auto& siblings = mParent->mChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // Last, so nothing a subscriber did above leaves the frame in one of the root's lists.
  mRoot->ForgetFrame(this);
}

MessageClass* Frame::GetMsgClass() const { return mMsgClass; }

// A hidden frame's repaint goes to its nearest ancestor whose own visible flag is set; if every
// frame up the chain is hidden, nothing is queued.
void Frame::Invalidate() {
  Frame* frame = this;
  while (frame && !frame->mVisible) frame = frame->mParent;
  if (frame) mRoot->AddToUpdateSet(frame);
}

// Outside any drawing scope the draw is deferred to the update set; inside one it happens now.
void Frame::Redraw(const Rect* rect, bool rectIsLocal) {
  if (mRoot->GetDrawingScopeCount() == 0) {
    Invalidate();
    return;
  }
  if (!mVisible || !mDrawContext || !mEffectivelyVisible || IsEmptyRect(mVisibleRect)) return;
  Rect area = mLocalRect;
  if (rect) {
    area = *rect;
    // A rect given in global coordinates is turned into local ones before clipping.
    if (!rectIsLocal) GlobalToLocal(area);
  }
  IntersectRect(area, mVisibleRect);
  if (IsEmptyRect(area)) return;
  // A transparent frame asks its parent to draw the area, so what lies beneath shows through. The
  // parent's child loop then reaches it with mRedrawnByParent set. Example: area {0,0,10,10} in a
  // frame at (30,40) becomes {30,40,40,50} for the parent.
  if ((mFlags & kTransparent) && mParent && !mRedrawnByParent) {
    ToParent(area);
    mParent->Redraw(&area, kLocalRect);
    return;
  }
  {
    // The bracket closes before the children draw, so each child opens its own.
    const DrawBracket bracket(*this, area);
    Draw(*mDrawContext, area);
    if (mOverlay) mOverlay->Draw(*this, *mDrawContext, area);
  }
  // Global coordinates let the area be tested against each child's global rect.
  LocalToGlobal(area);
  // By index: a child's draw may change the list.
  for (size_t i = 0; i < mChildren.size(); ++i) {
    Frame* child = mChildren[i];
    if (!RectsIntersect(child->mGlobalRect, area)) continue;
    // Marks the call as coming from the parent, so a transparent child draws itself instead of
    // bouncing back up.
    const ScopedValue<bool> byParent(child->mRedrawnByParent, true);
    child->Redraw(&area, kGlobalRect);
  }
}

// The draw context is fetched from the root on every draw. A buffered frame draws into the back
// buffer at origin 0,0; any other frame draws into the window with its origin shifted so local
// coordinates land at its global place.
void Frame::BeginDraw(const Rect& area) {
  mDrawContext = mRoot->GetWindowContext();
  if (!mDrawContext) return;
  if (GetExclusionPriority() != 0) mDrawContext->UpdateExclusionRect(this, true);
  OGWorld* back = mRoot->GetBackBuffer();
  const bool buffered = (mFlags & kBuffered) && back;
  if (buffered) mDrawContext = back;
  mDrawContext->BeginDraw();
  if (buffered) {
    mDrawContext->SetOrigin(Point{0, 0});
    mDrawContext->SetClipRect(mDrawContext->GetBounds());
  } else {
    mDrawContext->SetOrigin(Point{-mGlobalRect.left, -mGlobalRect.top});
    mDrawContext->ClipToRect(area);
  }
}

// For a buffered frame, the drawn area is copied from the back buffer to the same place on the
// window, and mDrawContext points at the window again.
void Frame::EndDraw(const Rect& area) {
  DrawContext* window = mRoot->GetWindowContext();
  if (!window) return;
  OGWorld* back = mRoot->GetBackBuffer();
  if ((mFlags & kBuffered) && back) {
    back->EndDraw();
    mDrawContext = window;
    window->BeginDraw();
    window->ResetColors();
    window->SetOrigin(Point{-mGlobalRect.left, -mGlobalRect.top});
    window->ClipToRect(area);
    window->CopyFromWorld(*back, area, Point{area.left, area.top}, true);
    try {
      AfterBlit();
    } catch (...) {
      // The frame is on the window already; what a hook does after that is not the draw's failure.
    }
  }
  // The origin is reset before the window's EndDraw, so the next frame starts from 0,0.
  if (GetExclusionPriority() != 0) window->UpdateExclusionRect(this, false);
  window->SetOrigin(Point{0, 0});
  window->EndDraw();
}

// WillMove hooks run on the frame and then its descendants before the move, and Moved hooks run
// after it. Descendants' global rects must be recomputed because GetGlobalOrigin sums every
// ancestor's offset.
void Frame::SetPosition(std::int32_t x, std::int32_t y) {
  WillMove();
  ForEachDescendant(&Frame::WillMove);
  Invalidate();
  mX = x;
  mY = y;
  if (mParent) ComputeMargins();
  UpdateGlobalRect();
  ForEachDescendant(&Frame::UpdateGlobalRect);
  UpdateVisibleRects();
  Invalidate();
  Moved();
  ForEachDescendant(&Frame::Moved);
}

// Children's margins still describe their distance from this frame's old edges, which
// LayoutChildren keeps after the resize.
void Frame::SetSize(std::int32_t width, std::int32_t height, bool invalidate) {
  if (invalidate) Invalidate();
  mLocalRect = Rect{0, 0, width, height};
  UpdateGlobalRect();
  ForEachDescendant(&Frame::UpdateGlobalRect);
  if (mParent) ComputeMargins();
  // The back buffer is checked again because the frame may now be larger.
  if (mFlags & kBuffered) mRoot->EnsureBackBuffer(*this);
  if (invalidate) Invalidate();
  UpdateVisibleRects();
  LayoutChildren(invalidate);
  Resized();
}

void Frame::SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      bool invalidate) {
  SetPosition(x, y);
  SetSize(width, height, invalidate);
}

// Example: parent resized from width 200 to 300, child at x 10, width 50, right margin 140.
// Anchored left and right, it gets x 10 and width 300-140-10=150. Anchored right only, it gets x
// 300-140-50=110 and width 50.
void Frame::LayoutChildren(bool invalidate) {
  for (size_t i = 0; i < mChildren.size(); ++i) {
    Frame* child = mChildren[i];
    const std::uint32_t anchors = child->mFlags & kAnchorMask;
    if (!anchors) continue;
    std::int32_t x = child->mX, y = child->mY, w = child->GetWidth(), h = child->GetHeight();
    if (anchors & kAnchorLeft) x = child->mMarginLeft;
    if (anchors & kAnchorTop) y = child->mMarginTop;
    if (anchors & kAnchorRight) {
      if (!(anchors & kAnchorLeft)) x = GetWidth() - child->mMarginRight - w;
      w = GetWidth() - child->mMarginRight - x;
    }
    if (anchors & kAnchorBottom) {
      if (!(anchors & kAnchorTop)) y = GetHeight() - child->mMarginBottom - h;
      h = GetHeight() - child->mMarginBottom - y;
    }
    // The child's own SetSize lays out its children in turn.
    child->SetBounds(x, y, w, h, invalidate);
  }
}

// Example: in a 200x100 parent, a 50x30 child at (10,20) gets margins left 10, top 20, right 140
// and bottom 50.
void Frame::ComputeMargins() {
  mMarginLeft = mX;
  mMarginTop = mY;
  mMarginRight = mParent->GetWidth() - GetWidth() - mX;
  mMarginBottom = mParent->GetHeight() - GetHeight() - mY;
}

// Each offset is truncated to signed 16 bits: 70000 counts as 4464, and 40000 as -25536.
Point Frame::GetGlobalOrigin() const {
  Point origin;
  for (const Frame* f = this; f; f = f->mParent) {
    origin.x += Low16(f->mX);
    origin.y += Low16(f->mY);
  }
  return origin;
}

void Frame::LocalToGlobal(Rect& rect) const { OffsetRect(rect, GetGlobalOrigin()); }
void Frame::GlobalToLocal(Rect& rect) const { OffsetRectBack(rect, GetGlobalOrigin()); }
void Frame::LocalToGlobal(Point& point) const {
  const Point o = GetGlobalOrigin();
  point.x += o.x;
  point.y += o.y;
}
void Frame::GlobalToLocal(Point& point) const {
  const Point o = GetGlobalOrigin();
  point.x -= o.x;
  point.y -= o.y;
}
// Only this frame's own offset is added, giving coordinates in its parent's space.
void Frame::ToParent(Rect& rect) const { OffsetRect(rect, Point{Low16(mX), Low16(mY)}); }

void Frame::UpdateGlobalRect() {
  mGlobalRect = mLocalRect;
  LocalToGlobal(mGlobalRect);
}

// Ancestors clip but siblings do not. Children are recomputed after this frame because their
// clipping depends on its position.
void Frame::UpdateVisibleRects() {
  Rect visible = mGlobalRect;
  for (const Frame* a = mParent; a; a = a->mParent) IntersectRect(visible, a->mGlobalRect);
  GlobalToLocal(visible);
  mVisibleRect = visible;
  for (Frame* child : mChildren) child->UpdateVisibleRects();
}

// A frame is effectively visible only when it and every ancestor are visible. Hooks run only on a
// change, but the walk over children always continues.
void Frame::UpdateEffectiveVisibility() {
  const bool effective = mVisible && (!mParent || mParent->mEffectivelyVisible);
  if (effective != mEffectivelyVisible) {
    mEffectivelyVisible = effective;
    UpdateExclusionRect();
    EffectiveVisibilityChanged();
  }
  // By index: a hook may change the list.
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->UpdateEffectiveVisibility();
}

// A priority of 0 means the frame takes no part. An effectively visible frame registers its global
// rect with the window and joins the root's modal frames.
void Frame::UpdateExclusionRect() {
  const std::int32_t priority = GetExclusionPriority();
  if (priority == 0) return;
  DrawContext* context = mRoot->GetWindowContext();
  if (mEffectivelyVisible) {
    if (context) context->AddExclusionRect(this, mGlobalRect, priority);
    mRoot->AddModalFrame(this);
  } else {
    if (context) context->RemoveExclusionRect(this);
    mRoot->RemoveModalFrame(this);
  }
}

// Visits descendants depth first, each frame before its own children.
void Frame::ForEachDescendant(void (Frame::*step)()) {
  for (size_t i = 0; i < mChildren.size(); ++i) {
    Frame* child = mChildren[i];
    (child->*step)();
    child->ForEachDescendant(step);
  }
}

// When hiding, Invalidate already sees this frame as hidden and queues its nearest visible
// ancestor, which repaints the uncovered area.
void Frame::SetVisible(bool on, bool noInvalidate) {
  mVisible = on;
  if (mCursorSet && mMouseOver && mDrawContext) {
    if (on)
      mDrawContext->SetCursor(mCursorId);
    else
      mDrawContext->RestoreCursor();
  }
  if (!noInvalidate) Invalidate();
  UpdateEffectiveVisibility();
}

bool Frame::IsVisible() const { return mVisible; }

// Every descendant takes the same state, whatever it had before.
void Frame::SetEnabled(bool on) {
  mEnabled = on;
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->SetEnabled(on);
  Redraw();
}

std::int32_t Frame::GetId() const { return mId; }

// The cursor is shown at once only on an active frame under the pointer, or when forced; otherwise
// it waits for a mouse enter.
void Frame::SetCursor(std::int16_t cursorId, bool force) {
  mCursorId = cursorId;
  mCursorSet = true;
  if (mActive && (mMouseOver || force) && mDrawContext) mDrawContext->SetCursor(cursorId);
}

// Returns whether the window's cursor was actually restored; the frame's own cursor is forgotten
// either way.
bool Frame::RestoreCursor() {
  const bool restored = mMouseOver && mCursorSet && mDrawContext;
  if (restored) mDrawContext->RestoreCursor();
  mCursorSet = false;
  return restored;
}

void Frame::Draw(DrawContext&, const Rect&) {}
void Frame::Mouse(MouseKind, std::int32_t, std::int32_t) {}
void Frame::ActiveChanged(bool) {}
void Frame::Resized() {}
void Frame::WillMove() {}
void Frame::Moved() {}
void Frame::AfterBlit() {}
void Frame::EffectiveVisibilityChanged() {}

// The hook runs before the invalidation, and the same state passes to every descendant.
void Frame::SetActive(bool on) {
  mActive = on;
  ActiveChanged(on);
  if (mFlags & kInvalidateOnActive) Invalidate();
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->SetActive(on);
}

// The frame itself is skipped when hidden only if visibleOnly is set, but children are always
// tested as visible-only. The first hit in list order wins, and the deepest frame containing the
// point is returned.
Frame* Frame::FindFrameAt(std::int32_t x, std::int32_t y, bool visibleOnly) {
  if (!PointInsideRect(mGlobalRect, Point{x, y}) || (visibleOnly && !IsVisible())) return nullptr;
  for (Frame* child : mChildren)
    if (Frame* hit = child->FindFrameAt(x, y, true)) return hit;
  return this;
}

// Enter and leave update mMouseOver even on a disabled frame. A disabled frame posts only
// mouse-down, as kMouseDownDisabled. An enabled frame calls Mouse, then posts any code outside the
// down-to-move range as kMouseOther.
void Frame::ProcessMouseEvent(const MouseEvent& event) {
  std::int32_t code = event.kind;
  if (event.kind == kMouseEnter) {
    mMouseOver = true;
    if (!mEnabled) return;
    if (mActive && mCursorSet && mVisible && mDrawContext) mDrawContext->SetCursor(mCursorId);
  } else if (event.kind == kMouseLeave) {
    mMouseOver = false;
    if (mCursorSet && mVisible && mDrawContext) mDrawContext->RestoreCursor();
  }
  if (mEnabled) {
    const FrameWatch watch(*this);
    Mouse(event.kind, event.x, event.y);
    // Mouse may have deleted the frame, so nothing of it is touched afterwards.
    if (watch.IsGone()) return;
    if (event.kind < kMouseDown || event.kind > kMouseMove) code = kMouseOther;
  } else {
    if (event.kind != kMouseDown) return;
    code = kMouseDownDisabled;
  }
  Point point{event.x, event.y};
  if (mMsgClass) mRoot->GetMessagingServer().Send(mMsgClass, code, 0, &point);
}

// If the root fails to capture, the WillCaptureMouse announcement is undone with WillReleaseMouse;
// nothing propagates.
void Frame::CaptureMouse() {
  try {
    mRoot->WillCaptureMouse(this);
    mRoot->CaptureMouse(this);
  } catch (...) {
    try {
      mRoot->WillReleaseMouse(this);
    } catch (...) {
      // A failed capture request is dropped, and so is the failure of undoing it.
    }
  }
}

void Frame::ReleaseMouse() {
  // Only the frame holding the capture can release it.
  if (mRoot->GetMouseCaptureFrame() != this) return;
  mRoot->WillReleaseMouse(this);
  mRoot->ReleaseMouse();
}

// The first Redraw runs with no overlay, the second with the new one. The caller receives
// ownership of the old overlay.
std::unique_ptr<FrameOverlay> Frame::SetOverlay(std::unique_ptr<FrameOverlay> overlay) {
  std::unique_ptr<FrameOverlay> old = std::move(mOverlay);
  Redraw();
  mOverlay = std::move(overlay);
  Redraw();
  return old;
}

std::unique_ptr<FrameOverlay> Frame::TakeOverlay() {
  if (!mOverlay) return nullptr;
  std::unique_ptr<FrameOverlay> old = std::move(mOverlay);
  Redraw();
  return old;
}

// Clearing kBuffered for the bracket's life makes BeginDraw target the window; ScopedValue
// restores the flags afterwards. Without a draw context the box stays default-constructed.
Rect Frame::GetTextBox(const char* text, bool redraw) {
  Rect box;
  {
    // Measured on the window, never in the back buffer.
    const ScopedValue<std::uint32_t> unbuffered(mFlags, mFlags & ~std::uint32_t(kBuffered));
    const DrawBracket bracket(*this, mLocalRect);
    if (mDrawContext) box = mDrawContext->GetTextBox(mLocalRect, text);
  }
  if (redraw) Redraw(&box, kLocalRect);
  return box;
}

// Watches on one frame form a stack through mOuter, so they must be destroyed in reverse order of
// creation.
FrameWatch::FrameWatch(Frame& frame) : mFrame(&frame), mOuter(frame.mWatch) { frame.mWatch = this; }

FrameWatch::~FrameWatch() {
  if (mFrame) mFrame->mWatch = mOuter;
}
