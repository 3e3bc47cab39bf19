/*
 * Drives single-level meters from timer ticks. SetLevel clamps and stores the level, then
 * FollowLevel runs Advance at the current tick, which moves the displayed level and the peak. It
 * then compares the resulting BarPixels with mPainted, which Draw records each time it paints, and
 * redraws only on a difference. Restyled empties mPainted, so a change of look is painted with the
 * next level. GainReductionMeter runs the same path in the other direction: the display climbs
 * back toward 0 dB and the peak keeps the lowest value.
 */
#include "toolkit/meters/AudioMeter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/metering/Taper.h"
#include "platform/Clock.h"
#include "toolkit/meters/MeterPaint.h"

namespace {

constexpr float kTopLevel = 60.0f;
constexpr float kBottomReduction = -200.0f;
constexpr std::int32_t kBeyondBar = 1000;

}  // namespace

// Ticks run 60 per second here: 3 s gives 180, -1.5 s gives -90, and huge values stop at the int32
// limits.
std::int32_t SecondsToTicks(float seconds) {
  const double ticks = double(seconds) * 60.0;
  if (std::isnan(ticks)) return 0;
  return std::int32_t(std::clamp(std::trunc(ticks), double(INT32_MIN), double(INT32_MAX)));
}

AudioMeter::AudioMeter(Frame* parent, const Rect& bounds, float initialDb, const MeterOptions& options)
    : Frame(parent, bounds, options.flags | kBuffered, options.id),
      mLevel(initialDb),
      mDisplayed(initialDb),
      mPeak(initialDb),
      mVertical(RectHeight(bounds) >= RectWidth(bounds)),
      mBarRect{0, 0, RectWidth(bounds), RectHeight(bounds)},
      mInitial(initialDb) {}

void AudioMeter::SetLevel(float db) {
  // With offset 10, an input of 5 dB becomes -5 and is raised to the initial value if that is
  // higher; 75 after the offset stops at 60.
  float level = db - mLevelOffset;
  if (!(level >= mInitial)) level = mInitial;  // NaN too
  if (level > kTopLevel) level = kTopLevel;
  mLevel = level;
  FollowLevel();
}

// UpdateLevel and UpdatePeak measure elapsed ticks from mLastTick, so it may change only after
// both have run.
void AudioMeter::Advance(std::int64_t tick) {
  mDisplayed = UpdateLevel(mLevel, tick);
  if (mPeakHold || mPeakOnly) UpdatePeak(tick);
  mLastTick = tick;
}

// Floor -100, zone 1 at -15, zone 2 at -6: -10 dB reaches 2, -6 reaches 3, -120 reaches 0.
std::int32_t AudioMeter::ZonesReached(float db) const {
  return std::int32_t(db >= mFloor) + std::int32_t(db >= mZone1) + std::int32_t(db >= mZone2);
}

// known is always true here, so the empty BarPixels that Restyled leaves never compares equal and
// the next FollowLevel redraws.
AudioMeter::BarPixels AudioMeter::PixelsOf(float shown) {
  return BarPixels{true, LevelToPixel(shown), LevelToPixel(mPeak), ZonesReached(shown), ZonesReached(mPeak)};
}

void AudioMeter::FollowLevel() {
  Advance(Clock::GetTimerTick());
  if (!(PixelsOf(mDisplayed) == mPainted)) Redraw();
}

std::int32_t AudioMeter::GetBarLength() const {
  return mVertical ? RectHeight(mBarRect) : RectWidth(mBarRect);
}

std::int16_t AudioMeter::LevelToPixel(float db) {
  const std::int32_t length = GetBarLength();
  // NaN lands here too; the pixel lies past the bar's end, which GainReductionMeter::DrawBar
  // recognises as a value below the scale.
  if (!(db >= mFloor)) return std::int16_t(length + kBeyondBar);
  // A floor at or above 0 dB leaves no scale: whatever reaches it fills the bar.
  if (!(mFloor < 0.0f)) return std::int16_t(length);
  // A bar without length has no pixel to give; the taper below would divide by it.
  if (length == 0) return 0;
  // Linear: multiplied before the division, so whole dB land on whole pixels.
  double pixel = (double(db) - mFloor) * length / -double(mFloor);
  // Floor -100, length 200: -50 dB gives 50 * 200 / 100 = 100; a positive curve then passes the
  // fraction 0.5 through TaperPositionToValue and scales it back by the length.
  if (mScaleCurve > 0.0f) pixel = double(TaperPositionToValue(float(pixel / length), mScaleCurve)) * length;
  pixel = std::trunc(pixel);
  return std::int16_t(std::clamp(pixel, -32768.0, 32767.0));
}

float AudioMeter::UpdateLevel(float level, std::int64_t tick) {
  // Only falls are limited: displayed -10, level -40, 15 ticks at 48 dB per 60 ticks allow 12 dB,
  // giving -22; a rise shows at once.
  if (level < mDisplayed) {
    const float limit = float(tick - mLastTick) / 60.0f * mFallRate;
    level = std::max(level, mDisplayed - limit);
  }
  return std::max(level, mInitial);
}

// A new high takes the peak and restarts the hold; once the hold has run out, never when hold
// ticks are negative, the peak falls from its previous value at the peak fall rate, but not below
// the level.
void AudioMeter::UpdatePeak(std::int64_t tick) {
  if (mLevel > mPeak) {
    mPeak = mLevel;
    mHoldStart = tick;
  } else if (mHoldTicks >= 0 && tick >= mHoldStart + mHoldTicks) {
    mPeak = std::max(mLevel, mPreviousPeak - float(tick - mLastTick) / 60.0f * mPeakFallRate);
  }
  mPreviousPeak = mPeak;
}

void AudioMeter::Draw(DrawContext& context, const Rect&) {
  // The background covers the whole frame, and mPainted is set before the bar is painted, so
  // FollowLevel compares later levels against exactly what this draw shows.
  DrawBackground(context, GetLocalRect());
  mPainted = PixelsOf(mDisplayed);
  DrawBar(context, mDisplayed, mPainted.level, mPainted.peak);
  const std::int32_t across = mVertical ? RectWidth(mBarRect) : RectHeight(mBarRect);
  mScaleMarks.Draw(context, mBarRect, mVertical, across,
                   [this](float level) { return std::int32_t(LevelToPixel(level - mLevelOffset)); });
}

void AudioMeter::DrawBackground(DrawContext& context, const Rect& rect) {
  PaintArea(context, rect, mWorld, mBackgroundSource, mBackgroundColor);
}

// Vertical segments count up from the bar's bottom: 10 to 30 on bar {0, 0, 8, 100} gives {0, 70,
// 8, 90}.
Rect AudioMeter::BarSegment(std::int32_t from, std::int32_t to) const {
  if (mVertical) return Rect{mBarRect.left, mBarRect.bottom - to, mBarRect.right, mBarRect.bottom - from};
  return Rect{mBarRect.left + from, mBarRect.top, mBarRect.left + to, mBarRect.bottom};
}

void AudioMeter::DrawBar(DrawContext& context, float level, std::int32_t levelPixel, std::int32_t peakPixel) {
  // Each zone ends one pixel before the next threshold's pixel or at the level pixel, whichever is
  // lower, and zone 2 ends at the 0 dB pixel; peak-only meters skip the bar.
  if (level >= mFloor && !mPeakOnly) {
    const std::int16_t zone0 = std::int16_t(std::min<std::int32_t>(LevelToPixel(mZone1) - 1, levelPixel));
    DrawZone0(context, BarSegment(0, zone0));
    if (level >= mZone1) {
      const std::int16_t zone1 = std::int16_t(std::min<std::int32_t>(LevelToPixel(mZone2) - 1, levelPixel));
      DrawZone1(context, BarSegment(zone0, zone1));
      if (level >= mZone2)
        DrawZone2(context, BarSegment(zone1, std::min<std::int32_t>(LevelToPixel(0.0f), levelPixel)));
    }
  }
  if (!(mPeakHold || mPeakOnly) || !(mPeak >= mFloor)) return;
  Rect marker{};
  // Vertical markers hang down from the peak pixel with their top kept at 0 or below it;
  // horizontal ones end at the pixel, kept before the last column, and reach back by the
  // thickness.
  if (mVertical) {
    const std::int32_t top = std::max(mBarRect.bottom - peakPixel, 0);
    marker = Rect{mBarRect.left, top, mBarRect.right, top + mPeakThickness};
  } else {
    const std::int32_t right = std::min(mBarRect.left + peakPixel, GetWidth() - 1);
    marker = Rect{right - mPeakThickness, mBarRect.top, right, mBarRect.bottom};
  }
  if (mPeak < mZone1)
    DrawZone0(context, marker);
  else if (mPeak >= mZone2)
    DrawZone2(context, marker);
  else
    DrawZone1(context, marker);
}

void AudioMeter::DrawZone0(DrawContext& context, const Rect& rect) { DrawZone(context, rect, kZone0); }
void AudioMeter::DrawZone1(DrawContext& context, const Rect& rect) { DrawZone(context, rect, kZone1); }
void AudioMeter::DrawZone2(DrawContext& context, const Rect& rect) { DrawZone(context, rect, kZone2); }

void AudioMeter::DrawZone(DrawContext& context, Rect rect, std::int32_t zone) {
  if (mMirrored && mVertical) {
    const std::int32_t height = RectHeight(rect);
    // Mirroring flips the rect about the bar's middle: on bar {0, 0, 8, 100} the segment from 80
    // to 100 moves to 0 to 20, so the bar grows downward.
    rect.bottom = mBarRect.top + mBarRect.bottom - rect.top;
    rect.top = rect.bottom - height;
  }
  // The image source moves with the rect, so each zone image lines up with the frame instead of
  // restarting at each segment.
  const Point source{rect.left + mZoneSources[zone].x, rect.top + mZoneSources[zone].y};
  PaintArea(context, rect, mWorld, source, mZoneColors[zone]);
}

void AudioMeter::SetPeakHoldTime(float seconds) { mHoldTicks = SecondsToTicks(seconds); }

void AudioMeter::SetPeakMarkerThickness(std::int16_t pixels) {
  mPeakThickness = pixels;
  Redraw();
}

void AudioMeter::SetFloorLevel(float db) {
  mFloor = db;
  Redraw();
}

void AudioMeter::SetZoneThresholds(float zone2Db, float zone1Db) {
  if (zone2Db < 0.0f) mZone2 = zone2Db;
  if (zone1Db < 0.0f) mZone1 = zone1Db;
  Redraw();
}

void AudioMeter::SetColors(Color background, Color, Color zone0, Color zone1, Color zone2, bool redraw) {
  mBackgroundColor = background;
  mZoneColors[kZone0] = zone0;
  mZoneColors[kZone1] = zone1;
  mZoneColors[kZone2] = zone2;
  Restyled();
  if (redraw) Redraw();
}

void AudioMeter::SetPixMap(const OGWorld* world, Point background, Point zone0, Point zone1, Point zone2) {
  mWorld = world;
  mBackgroundSource = background;
  mZoneSources[kZone0] = zone0;
  mZoneSources[kZone1] = zone1;
  mZoneSources[kZone2] = zone2;
  Restyled();
}

void AudioMeter::SetPeakState(float peak, std::int64_t holdStart) {
  mPeak = mPreviousPeak = peak;
  mHoldStart = holdStart;
}

void AudioMeter::SetPeakHold(bool on) {
  mPeakHold = on;
  // Switching peak hold either way drops the peak to the initial value and restarts its hold at
  // the current tick.
  ResetPeak();
}

void AudioMeter::ResetPeak() {
  SetPeakState(mInitial, Clock::GetTimerTick());
  Redraw();
}

GainReductionMeter::GainReductionMeter(Frame* parent, const Rect& bounds, const MeterOptions& options)
    : AudioMeter(parent, bounds, 0.0f, options) {}

void GainReductionMeter::SetLevel(float db) {
  float level = db - GetLevelOffset();
  level = std::isnan(level) ? GetInitialValue() : std::clamp(level, kBottomReduction, GetInitialValue());
  StoreLevel(level);
  FollowLevel();
}

float GainReductionMeter::UpdateLevel(float level, std::int64_t tick) {
  const float displayed = GetDisplayedLevel();
  // Here rises are limited, since the display returns toward 0: displayed -20, level 0, 10 ticks
  // at 48 allow 8 dB, giving -12; a deeper reduction shows at once.
  if (level > displayed) {
    const float limit = float(tick - GetLastTick()) / 60.0f * GetFallRate();
    level = std::min(level, displayed + limit);
  }
  return std::min(level, GetInitialValue());
}

void GainReductionMeter::UpdatePeak(std::int64_t tick) {
  const float level = GetLevel();
  // The peak follows the lowest value and restarts the hold there; after the hold it rises from
  // the previous peak at the peak fall rate, no higher than the level, keeping the hold start.
  if (level < GetPeak()) {
    SetPeakState(level, tick);
  } else if (GetPeakHoldTicks() >= 0 && tick >= GetHoldStart() + GetPeakHoldTicks()) {
    const float risen =
        std::min(level, GetPreviousPeak() + float(tick - GetLastTick()) / 60.0f * GetPeakFallRate());
    SetPeakState(risen, GetHoldStart());
  }
  SetPreviousPeak(GetPeak());
}

void GainReductionMeter::DrawBar(DrawContext& context, float, std::int32_t levelPixel,
                                 std::int32_t peakPixel) {
  const std::int32_t length = GetBarLength();
  // A value below the floor lies beyond the scale: the whole bar, vertical or not.
  if (levelPixel > length) levelPixel = 0;
  if (peakPixel > length) peakPixel = 0;
  // The bar covers the scale from the value's pixel to the end: with a linear scale, floor -100
  // and length 200, -50 dB fills 100 to 200, the top half of a vertical meter.
  DrawZone0(context, BarSegment(levelPixel, length));
  if (!IsPeakHold()) return;
  const std::int16_t thickness = GetPeakMarkerThickness();
  // The marker reaches from the peak pixel toward the end by the thickness, in zone 0's look.
  DrawZone0(context, BarSegment(peakPixel, peakPixel + thickness));
}
