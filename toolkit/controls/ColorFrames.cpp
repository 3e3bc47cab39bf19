/*
 * Implements the swatch and the picker. The picker creates its message class when it is built.
 * LinkColor subscribes to a linked frame's class with OnLinkGone as the removal callback, so a
 * link drops out when that class goes. Mouse events drive the drag: a press captures the mouse and
 * picks, moves pick while dragging, and the release ends the drag and then picks. Disabling or
 * hiding the picker also ends the drag. Each pick reads a pixel of the active image, announces
 * kPicked and writes the colour through every remaining link.
 */
#include "toolkit/controls/ColorFrames.h"

#include <algorithm>
#include <new>
#include <vector>

#include "framework/services/MessagingServer.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/editor/PluginUIRoot.h"

namespace ZEBCanvas {

namespace {
constexpr std::int32_t kDash = 4;
}  // namespace

ColorFillFrame::ColorFillFrame(Frame* parent, const Rect& bounds, std::uint32_t flags)
    : Frame(parent, bounds, flags, 0) {}

// Fills only the requested area. A disabled swatch is black and has no border.
void ColorFillFrame::Draw(DrawContext& context, const Rect& area) {
  context.SetForeColor(IsEnabled() ? mColor : kBlack);
  context.FillRect(area);
  if (!mHatched || !IsEnabled()) return;
  const std::int32_t w = GetWidth(), h = GetHeight();
  bool black = true;
  auto dash = [&](Point from, Point to, bool inBlack) {
    context.SetForeColor(inBlack ? kBlack : kWhite);
    context.MoveTo(from);
    context.LineTo(to);
  };
  // Top and bottom dashes are in opposite phase. The flag carries on into the vertical loop, so
  // the sides start from wherever the top left off: a width of 8 (two dashes) starts them black, a
  // width of 12 starts them white.
  for (std::int32_t x = 0; x < w; x += kDash, black = !black) {
    dash(Point{x, 0}, Point{x + kDash, 0}, black);
    dash(Point{x, h - 1}, Point{x + kDash, h - 1}, !black);
  }
  for (std::int32_t y = 0; y < h; y += kDash, black = !black) {
    dash(Point{0, y}, Point{0, y + kDash}, black);
    dash(Point{w - 1, y}, Point{w - 1, y + kDash}, !black);
  }
}

void ColorFillFrame::SetColor(Color color, bool redraw) {
  mColor = color;
  if (redraw) Redraw();
}

void ColorFillFrame::SetHatched(bool on) {
  mHatched = on;
  Redraw();
}

ColorPickerFrame::ColorPickerFrame(Frame* parent, const Rect& bounds, OGWorld* world, Point activeImage,
                                   Point idleImage)
    : Frame(parent, bounds, 0, 0), mWorld(world), mActive(activeImage), mIdle(idleImage) {
  // A null class throws before anything is linked.
  mMsgClass = GetRoot()->GetMessagingServer().CreateMessageClass(kMsgClassRef);
  if (!mMsgClass) throw std::bad_alloc();
}

ColorPickerFrame::~ColorPickerFrame() {
  MessagingServer& server = GetRoot()->GetMessagingServer();
  // Subscriptions are dropped before the class goes, so no callback reaches a half-destroyed
  // picker.
  for (const auto& [number, link] : mLinks) server.Unsubscribe(link.messageClass, link.subscription);
  mLinks.clear();
  try {
    server.RemoveMessageClass(mMsgClass);
  } catch (...) {
    // A destructor must not throw: a class the server no longer holds is only forgotten.
  }
}

MessageClass* ColorPickerFrame::GetMsgClass() const { return mMsgClass; }

void ColorPickerFrame::Draw(DrawContext& context, const Rect&) {
  if (mWorld) {
    // The image source is the active image only while hovered and enabled. Either source is a
    // frame-sized rectangle.
    const Point source = mHover && IsEnabled() ? mActive : mIdle;
    context.CopyFromWorld(*mWorld, RectFromOriginSize(source, GetWidth(), GetHeight()), Point{0, 0},
                          DrawContext::kResetColors);
  }
  if (!mDragging) return;
  const Point p = mPickedPoint;
  context.SetForeColor(kBlack);
  // A 5-by-5 black outline around a 3-by-3 white one, centred on the pointer.
  context.FrameRect(Rect{p.x - 2, p.y - 2, p.x + 3, p.y + 3});
  context.SetForeColor(kWhite);
  context.FrameRect(Rect{p.x - 1, p.y - 1, p.x + 2, p.y + 2});
}

void ColorPickerFrame::Mouse(MouseKind kind, std::int32_t x, std::int32_t y) {
  switch (kind) {
    case kMouseDown:
      mDragging = true;
      CaptureMouse();
      Pick(x, y);
      break;
    case kMouseUp:
      if (!mDragging) break;
      // The drag ends before the last pick, so that pick's redraw shows no marker.
      EndDrag();
      Pick(x, y);
      break;
    case kMouseEnter:
    case kMouseLeave:
      mHover = kind == kMouseEnter;
      Redraw();
      break;
    case kMouseMove:
      if (mDragging) Pick(x, y);
      break;
    default:
      break;
  }
}

void ColorPickerFrame::EndDrag() {
  mDragging = false;
  ReleaseMouse();
}

void ColorPickerFrame::SetEnabled(bool on) {
  Frame::SetEnabled(on);
  // A disabled frame never hears the release.
  if (!on && mDragging) EndDrag();
}

void ColorPickerFrame::EffectiveVisibilityChanged() {
  if (!IsEffectivelyVisible() && mDragging) EndDrag();
}

void ColorPickerFrame::Pick(std::int32_t x, std::int32_t y) {
  mPickedPoint = Point{x, y};
  // Clamped to the active image. With the image at (100,50) in a 20-by-10 frame, the pointer
  // (-5,12) reads (100,59). The stored point stays unclamped.
  const Point source{std::clamp(mActive.x + x, mActive.x, mActive.x + GetWidth() - 1),
                     std::clamp(mActive.y + y, mActive.y, mActive.y + GetHeight() - 1)};
  mPicked = mWorld ? mWorld->GetPixelColor(source) : kBlack;
  Redraw();
  // Announced before the links are written, so listeners see GetColor updated while linked colours
  // still hold the old value.
  GetRoot()->GetMessagingServer().Send(mMsgClass, kPicked, 0, nullptr);
  // By number, looked up again each time: a subscriber may have destroyed a linked frame.
  std::vector<std::int32_t> numbers;
  for (const auto& entry : mLinks) numbers.push_back(entry.first);
  for (std::int32_t number : numbers) {
    const auto link = mLinks.find(number);
    if (link == mLinks.end()) continue;
    *link->second.color = mPicked;
    link->second.frame->Redraw();
  }
}

void ColorPickerFrame::SetPixMap(OGWorld* world, std::int32_t activeX, std::int32_t activeY) {
  mWorld = world;
  mActive = Point{activeX, activeY};
  Redraw();
}

void ColorPickerFrame::LinkColor(Frame* frame, Color* color) {
  // Numbers count up and are never reused, so a stale callback cannot hit a newer link. The count
  // advances only after the subscription succeeds.
  const std::int32_t number = mLinkCount + 1;
  MessageClass* messageClass = frame->GetMsgClass();
  MessageSubscription* subscription =
      GetRoot()->GetMessagingServer().Subscribe(messageClass, &IgnoreLinkMessage, this, number, &OnLinkGone);
  if (!subscription) throw std::bad_alloc();
  mLinkCount = number;
  mLinks.emplace(number, Link{frame, color, messageClass, subscription});
}

// Messages from linked frames are ignored; the subscription exists for its removal callback.
std::int32_t ColorPickerFrame::IgnoreLinkMessage(MessageSubscription*, void*, std::int32_t, MessageClass*,
                                                 std::int32_t, std::int32_t, void*) {
  return 0;
}

void ColorPickerFrame::OnLinkGone(MessageSubscription* subscription, void* userData,
                                  std::int32_t linkNumber) {
  auto* self = static_cast<ColorPickerFrame*>(userData);
  const auto link = self->mLinks.find(linkNumber);
  // The subscription check erases only the link that owns that subscription.
  if (link != self->mLinks.end() && link->second.subscription == subscription) self->mLinks.erase(link);
}

}  // namespace ZEBCanvas
