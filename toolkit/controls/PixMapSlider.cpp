/*
 * Maps between a pointer position, a thumb position along the track and the control's value, both
 * ways through an optional taper. Draw paints the background and then the thumb at the position
 * given by the current value. Action turns a pointer point into a thumb edge with PointToPosition,
 * and PositionToValue removes the grab offset and converts it to a value. GetThumbRect is built
 * from ValueToPosition, so the press hit test always uses the current value. The grab offset is
 * set by a press on the thumb and cleared by a release or by a press elsewhere.
 */
#include "toolkit/controls/PixMapSlider.h"

#include <algorithm>
#include <cmath>

#include "framework/metering/Taper.h"
#include "toolkit/drawing/OGWorld.h"

PixMapSlider::PixMapSlider(Frame* parent, const Rect& bounds, const Picture& picture,
                           const ControlOptions& options, const std::optional<Rect>& track)
    : GraphicControl(parent, bounds, options),
      mWorld(picture.world),
      mBackground(picture.background),
      mThumb{picture.thumb.left, picture.thumb.top},
      mThumbWidth(RectWidth(picture.thumb)),
      mThumbHeight(RectHeight(picture.thumb)),
      mTrack(track ? *track : Rect{0, 0, RectWidth(bounds), RectHeight(bounds)}),
      mVertical(RectHeight(bounds) > RectWidth(bounds)) {}

void PixMapSlider::Draw(DrawContext& context, const Rect&) {
  DrawBackground(context);
  DrawThumb(context);
}

void PixMapSlider::DrawBackground(DrawContext& context) {
  if (!mWorld) return;
  context.ResetColors();
  context.CopyFromWorld(*mWorld, RectFromOriginSize(mBackground, GetWidth(), GetHeight()), Point{0, 0},
                        DrawContext::kResetColors);
}

void PixMapSlider::DrawThumb(DrawContext& context) {
  if (!mWorld || !mShowThumb) return;
  const Rect thumb = GetThumbRect();
  context.CopyFromWorld(*mWorld, RectFromOriginSize(mThumb, mThumbWidth, mThumbHeight),
                        Point{thumb.left, thumb.top}, DrawContext::kResetColors);
}

void PixMapSlider::Action(ActionKind kind, std::int32_t x, std::int32_t y, bool) {
  switch (kind) {
    case kActionPress: {
      const Rect thumb = GetThumbRect();
      if (PointInsideRect(thumb, Point{x, y})) {
        // Held where it was taken: the value moves only with the pointer.
        mGrabOffset = mVertical ? y - (thumb.top + mThumbHeight / 2) : x - (thumb.left + mThumbWidth / 2);
        return;
      }
      mGrabOffset = 0;
      // A press off the thumb moves the thumb's centre to the pointer.
      SetValue(PositionToValue(PointToPosition(x, y)));
      break;
    }
    case kActionDrag:
      SetValue(PositionToValue(PointToPosition(x, y)));
      break;
    case kActionRelease:
      mGrabOffset = 0;
      break;
    default:
      break;
  }
}

std::int32_t PixMapSlider::TravelLength() const {
  // The travel is the track's length less the thumb's length, measured from the track's top or
  // left edge.
  return mVertical ? mTrack.bottom - mThumbHeight - mTrack.top : mTrack.right - mThumbWidth - mTrack.left;
}

std::int32_t PixMapSlider::PositionToValue(std::int32_t position) {
  const std::int32_t travel = TravelLength();
  const std::int64_t range = std::int64_t(GetMax()) - GetMin();
  // A degenerate track or an empty or inverted range always gives the minimum.
  if (travel <= 0 || range <= 0) return GetMin();
  const std::int64_t p = std::int64_t(position) - mGrabOffset;
  // Along the travel from the minimum's end: 0 .. travel.
  const std::int64_t along = mVertical ? std::int64_t(mTrack.bottom) - mThumbHeight - p : p - mTrack.left;
  // Clamping means a pointer past either end gives the minimum or the maximum.
  const float x = float(std::clamp<std::int64_t>(along, 0, travel)) / float(travel);
  const float t = Taper(false, x);
  // This also catches NaN from the taper.
  if (!(t > 0.0f)) return GetMin();
  // Linear example: travel 200, min 0, max 100, along 150 gives t = 0.75, so the value is 75. The
  // cap keeps a taper above 1 from passing the maximum.
  return std::int32_t(GetMin() + std::min<std::int64_t>(std::llround(double(t) * double(range)), range));
}

std::int32_t PixMapSlider::ValueToPosition(std::int32_t value) {
  // A negative travel counts as 0, which pins the thumb at the minimum end.
  const std::int32_t travel = std::max(TravelLength(), 0);
  const std::int64_t range = std::int64_t(GetMax()) - GetMin();
  std::int64_t along = 0;
  if (travel > 0 && range > 0) {
    const float fraction =
        float(std::clamp<std::int64_t>(std::int64_t(value) - GetMin(), 0, range)) / float(range);
    const float t = Taper(true, fraction);
    // Inverse of the example above: value 75 gives fraction 0.75, and 0.75 * 200 is 150 pixels
    // along.
    if (t > 0.0f) along = std::min<std::int64_t>(std::llround(double(t) * travel), travel);
  }
  // Horizontal returns the right edge, left + width + along, which GetThumbRect turns back into a
  // left edge of left + along.
  return mVertical ? std::int32_t(mTrack.bottom - mThumbHeight - along)
                   : std::int32_t(mTrack.left + mThumbWidth + along);
}

float PixMapSlider::Taper(bool inverse, float x) {
  // NaN and the default of -1 both fall through to linear.
  if (!(mTaperCurve > 0.0f)) return x;
  return inverse ? TaperValueToPosition(x, mTaperCurve) : TaperPositionToValue(x, mTaperCurve);
}

std::int32_t PixMapSlider::PointToPosition(std::int32_t x, std::int32_t y) {
  return mVertical ? y - mThumbHeight / 2 : x - mThumbWidth / 2;
}

Rect PixMapSlider::GetThumbRect() {
  // The thumb covers the full width of the track across its axis.
  const std::int32_t position = ValueToPosition(GetValue());
  if (mVertical) return Rect{mTrack.left, position, mTrack.right, position + mThumbHeight};
  return Rect{position - mThumbWidth, mTrack.top, position, mTrack.bottom};
}

void PixMapSlider::SetThumbSource(std::int32_t x, std::int32_t y) { mThumb = Point{x, y}; }

void PixMapSlider::SetShowThumb(bool on) {
  mShowThumb = on;
  Redraw();
}

void PixMapSlider::SetTaperCurve(float curve) {
  mTaperCurve = curve;
  Redraw();
}
