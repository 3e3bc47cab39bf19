/*
 * Draws a button by copying one button-sized image out of an offscreen world, chosen from the
 * control's value, its button type, its hilite and an optional hover strip. GetStateCount and
 * GetState fold the value into 0..count-1 counted from the minimum, and Advance steps that state
 * forward with wrap-around. Action calls Advance on the press or the release, depending on
 * mActsOnPress, and then returns action buttons to 0. Mouse keeps the hover flag that Draw reads.
 * The subclasses fix the type, and some fix the range and start value, in their constructors.
 */
#include "toolkit/controls/PixMapButton.h"

#include <algorithm>
#include <climits>

#include "toolkit/drawing/OGWorld.h"
#include "toolkit/editor/PluginUIRoot.h"

namespace {

constexpr std::int16_t kButtonCursor = 2000;

// a mod n in 0..n-1 for any sign of a, n > 0.
std::int64_t Modulo(std::int64_t a, std::int64_t n) {
  // C++ % keeps the sign of a, so a = -3, n = 4 gives r = -3, which becomes 1.
  const std::int64_t r = a % n;
  return r < 0 ? r + n : r;
}

}  // namespace

PixMapButton::PixMapButton(Frame* parent, const Rect& bounds, const Sprite& images,
                           const ControlOptions& options)
    : GraphicControl(parent, bounds, options),
      mWorld(images.world),
      mOrigin(images.origin),
      mStep(images.step) {
  SetCursor(kButtonCursor, kOnlyIfOver);
}

void PixMapButton::SetButtonType(ButtonType type) {
  mButtonType = type;
  // A multi-state button keeps whatever range it already has.
  if (type == kAction || type == kToggle) SetRange(0, 1);
}

std::int32_t PixMapButton::GetStateCount() const {
  // This is computed in 64 bits so that a range of INT32_MIN..INT32_MAX (2^32 states) cannot
  // overflow; it is capped at INT32_MAX, and max < min counts as one state.
  const std::int64_t count = std::int64_t(GetMax()) - GetMin() + 1;
  return count < 1 ? 1 : std::int32_t(std::min<std::int64_t>(count, INT32_MAX));
}

std::int32_t PixMapButton::GetState() const {
  // Values outside min..max wrap around: with min 1, max 3 and value 5, (5 - 1) mod 3 gives state
  // 1.
  return std::int32_t(Modulo(std::int64_t(GetValue()) - GetMin(), GetStateCount()));
}

void PixMapButton::Advance() {
  // Example: min 1, max 3, value 3 is state 2, and (2 + 1) mod 3 = 0 gives value 1.
  SetValue(std::int32_t(GetMin() + Modulo(std::int64_t(GetState()) + 1, GetStateCount())));
}

void PixMapButton::Mouse(MouseKind kind, std::int32_t x, std::int32_t y) {
  // The flag is recomputed on each mouse event while enabled, and cleared on leave; a disabled
  // button keeps the old flag, which Draw ignores.
  if (mHoverEnabled) {
    if (kind == kMouseLeave)
      mHoverShown = false;
    else if (IsEnabled())
      mHoverShown = IsAcceptedModifierDown();
    Redraw();
  }
  GraphicControl::Mouse(kind, x, y);
}

void PixMapButton::Action(ActionKind kind, std::int32_t, std::int32_t, bool inside) {
  // Setting a value can reach handlers that delete this frame, so every member access after
  // Advance is guarded by the watch.
  const FrameWatch watch(*this);
  if (kind == kActionPress) {
    // For a press-acting action button, the 1 from Advance is the reported value, and the quiet
    // reset right after puts the stored value back to 0.
    if (mActsOnPress) Advance();
    // A value handler may have deleted the button.
    if (!watch.IsGone() && mButtonType == kAction) SetValueQuiet(0);
  } else if (kind == kActionRelease) {
    // A release outside the button leaves the value alone.
    if (inside && !mActsOnPress) Advance();
    if (watch.IsGone() || mButtonType != kAction) return;
    // A press-acting action button was already reset quietly on the press and reports 0 here with
    // SetValue; a release-acting one sent 1 through Advance just above and resets quietly.
    if (mActsOnPress)
      SetValue(0);
    else
      SetValueQuiet(0);
  }
}

std::int32_t PixMapButton::GetImageIndex() const {
  const std::int32_t state = GetState();
  switch (mButtonType) {
    case kMultiState:
      // Each state has two images, normal at 2 * state and pressed just after it; for example,
      // state 2 while hilited gives image 5.
      return (IsHilited() ? 1 : 0) + state * 2;
    case kAction:
    case kToggle:
      // While hilited, the image of the other state is shown (state 0 shows image 1). A
      // press-acting toggle does not swap, because its value has already changed.
      if (IsHilited() && (!mActsOnPress || mButtonType == kAction)) return state == 0 ? 1 : 0;
      return state;
    default:
      return 0;
  }
}

void PixMapButton::Draw(DrawContext& context, const Rect&) {
  if (!mWorld) return;
  Rect source{};
  // The disabled image is used only once both coordinates differ from the -1 they start at.
  if (!IsEnabled() && mDisabledOrigin.x != -1 && mDisabledOrigin.y != -1) {
    source = RectFromOriginSize(mDisabledOrigin, GetWidth(), GetHeight());
  } else if (mButtonType != kMultiState && mButtonType != kAction && mButtonType != kToggle) {
    // Any other type value draws from the world's top-left corner, not from mOrigin.
    source = RectFromOriginSize(Point{0, 0}, GetWidth(), GetHeight());
  } else {
    const bool hover = mHoverEnabled && mHoverShown && IsEnabled();
    const Point origin = hover ? mHoverOrigin : mOrigin, step = hover ? mHoverStep : mStep;
    // The index is 64-bit so that i * step is formed before narrowing; with origin (0,0), step
    // (0,20) and i = 3, the source top is y = 60.
    const std::int64_t i = GetImageIndex();
    source =
        RectFromOriginSize(Point{std::int32_t(origin.x + i * step.x), std::int32_t(origin.y + i * step.y)},
                           GetWidth(), GetHeight());
  }
  context.ResetColors();
  context.CopyFromWorld(*mWorld, source, Point{0, 0}, DrawContext::kResetColors);
}

void PixMapButton::SetDisabledImage(Point origin) { mDisabledOrigin = origin; }

void PixMapButton::SetHoverImage(Point origin, Point step) {
  mHoverEnabled = true;
  mHoverOrigin = origin;
  mHoverStep = step;
  EnableHoverMoves();
}

MultiStateButton::MultiStateButton(Frame* parent, const Rect& bounds, const Sprite& images,
                                   const ControlOptions& options)
    : PixMapButton(parent, bounds, images, options) {
  SetButtonType(kMultiState);
}

ActionButton::ActionButton(Frame* parent, const Rect& bounds, const Sprite& images,
                           const ControlOptions& options)
    : PixMapButton(parent, bounds, images, ControlOptions(options).Range(0, 1).Value(0)) {
  SetButtonType(kAction);
}

InstantActionButton::InstantActionButton(Frame* parent, const Rect& bounds, const Sprite& images,
                                         const ControlOptions& options)
    : PixMapButton(parent, bounds, images, ControlOptions(options).Range(0, 1).Value(0)) {
  SetButtonType(kAction);
  SetActsOnPress(true);
}

void InstantActionButton::Mouse(MouseKind kind, std::int32_t x, std::int32_t y) {
  // Only a move event sets this; every other kind of event clears it.
  mDragging = kind == kMouseMove;
  PixMapButton::Mouse(kind, x, y);
}

void InstantActionButton::SetHilite(bool on, bool redraw) {
  // A press-acting button that is being dragged while pressed ignores requests to drop its hilite,
  // so it stays lit off the button.
  if (!on && mDragging && IsPressed() && ActsOnPress()) return;
  PixMapButton::SetHilite(on, redraw);
}

BooleanButton::BooleanButton(Frame* parent, const Rect& bounds, const Sprite& images,
                             const ControlOptions& options)
    : PixMapButton(parent, bounds, images, ControlOptions(options).Range(0, 1)) {
  SetButtonType(kToggle);
}
