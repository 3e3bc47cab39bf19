/*
 * Shows two channels on one bar: the main channel as coloured zone segments, the secondary as a
 * marker, and a held peak marker for each. SetLevels clamps both inputs and moves each channel's
 * display by attack or release smoothing scaled to how often levels arrive, or by an accelerating
 * linear fall when the release is negative, then updates the peaks. It redraws only when enabled
 * and when PictureOfNow differs from mPainted, the picture Draw recorded at its last paint. Each
 * setter and getter that takes a channel or zone index checks it and ignores a bad one or answers
 * a default.
 */
#include "toolkit/meters/DualLevelAudioMeter.h"

#include <algorithm>
#include <cmath>

#include "framework/metering/Decibels.h"
#include "framework/metering/Taper.h"
#include "platform/Clock.h"
#include "toolkit/meters/AudioMeter.h"
#include "toolkit/meters/MeterPaint.h"

namespace {

constexpr float kBottom = -1000.0f;
constexpr float kTopLevel = 60.0f;
constexpr float kBelowFloor = 2.0f;
constexpr float kSlowestLinearFall = -3.0f;  // dB per 60 ticks
constexpr float kFallTarget = -2.0f;

}  // namespace

// At least one zone is kept, so ZoneOf and Draw always have mZones[0]; a 200-pixel-tall meter
// starts with a 100-pixel knee.
DualLevelAudioMeter::DualLevelAudioMeter(Frame* parent, const Rect& bounds, std::int32_t zoneCount,
                                         const MeterOptions& options)
    : Frame(parent, bounds, options.flags | kBuffered, options.id),
      mZones(std::size_t(std::max(zoneCount, 1))),
      mVertical(RectHeight(bounds) >= RectWidth(bounds)),
      mMeterRect{0, 0, RectWidth(bounds), RectHeight(bounds)} {
  // Defaults differ per channel: channel 0 releases over 5 s, channel 1 attacks and releases over
  // 0.6 s.
  mChannels[0].release = 5.0f;
  mChannels[1].attack = 0.6f;
  mChannels[1].release = 0.6f;
  mKneeLength = float((mVertical ? RectHeight(bounds) : RectWidth(bounds)) / 2);
}

std::int32_t DualLevelAudioMeter::GetMeterLength() const {
  return mVertical ? RectHeight(mMeterRect) : RectWidth(mMeterRect);
}

void DualLevelAudioMeter::SetLevels(float level0, float level1) {
  const std::int64_t now = Clock::GetTimerTick();
  const std::int64_t elapsed = now - mLastUpdateTick;
  // Updates per 60 ticks; two updates in one tick count as the usual rate.
  const double rate = elapsed > 0 ? 60.0 / double(elapsed) : 60.0;
  const float floor = Floor();
  const float levels[kChannels] = {level0, level1};
  for (std::int32_t c = 0; c < kChannels; ++c) {
    float level = levels[c];
    // NaN and inputs more than 2 dB below the floor sit just under it: with floor -60 they become
    // -62.
    if (!(level >= floor - kBelowFloor)) level = floor - kBelowFloor;  // NaN too
    if (level > kTopLevel) level = kTopLevel;
    Channel& ch = mChannels[c];
    float& d = ch.display;
    const double ka = SmoothingCoefficient(ch.attack, rate), kr = SmoothingCoefficient(ch.release, rate);
    // A rise uses the attack coefficient, where 1 means a jump, and rearms the linear fall at the
    // release rate.
    if (level >= d) {
      d = ka == 1.0 ? level : float(d + (level - d) * ka);
      ch.fallRate = ch.release;
    } else if (ch.release >= 0.0f) {
      d = float(d + (level - d) * kr);
    } else {
      // A negative release is a linear fall in dB per 60 ticks; positive acceleration eases a fall
      // steeper than -2 toward -2, negative pushes it toward twice the release, and the rate used
      // is never shallower than -3. Release -10, acceleration -1: the rate becomes -10.5, and 6
      // ticks lower the display by 1.05 dB, stopping at the level.
      const float a = mFallAcceleration * 0.05f;
      if (a > 0.0f && ch.fallRate < kFallTarget)
        ch.fallRate += (kFallTarget - ch.fallRate) * a;
      else if (a < 0.0f)
        ch.fallRate -= (2.0f * ch.release - ch.fallRate) * a;
      const float used = std::min(ch.fallRate, kSlowestLinearFall);
      d += float(elapsed) * used / 60.0f;
      if (d < level) d = level;
    }
    if (!(d >= kBottom)) d = kBottom;
  }
  mLastUpdateTick = now;
  UpdatePeaks(now);
  // A disabled meter shows no levels, and SetEnabled redraws it.
  if (IsEnabled() && !(PictureOfNow() == mPainted)) Redraw();
}

std::int32_t DualLevelAudioMeter::LevelToPixel(float db) const {
  const std::int32_t length = GetMeterLength();
  const float floor = Floor();
  if (std::isnan(db)) return -1;
  double pixel = 0.0;
  // Linear: floor -60, length 120, -30 dB gives 60; anything above 0 dB fills the bar.
  if (mLinearScale) {
    if (db < floor) return -1;
    if (db > 0.0f || !(floor < 0.0f)) return length;
    pixel = (db - floor) / -floor * length;
  } else {
    // Otherwise the top mKneeLength pixels run linearly from the knee level to 0 dB and the pixels
    // below follow a taper from the floor up to the knee: length 200, knee length 100, knee -20,
    // -10 dB gives 100 + (-20 + 10) / -20 * 100 = 150.
    const double linearStart = length - mKneeLength;
    if (db >= mKneeLevel) {
      pixel = mKneeLevel < 0.0f ? linearStart + (mKneeLevel - db) / mKneeLevel * mKneeLength : linearStart;
    } else if (db < floor) {
      return -1;
    } else {
      const double t = 1.0 - (double(mKneeLevel) - db) / (double(mKneeLevel) - floor);
      pixel = linearStart * TaperPositionToValue(float(t), 1.0f);
    }
  }
  // Infinite knee or floor levels leave no scale: nothing is drawn for the level.
  if (std::isnan(pixel)) return -1;
  // Truncated and kept within -1 to twice the length, so levels above 0 dB may run past the end.
  return std::int32_t(std::clamp(std::trunc(pixel), -1.0, double(length) * 2.0));
}

// A display at or above the peak takes it and restarts the hold; after the hold, never for
// negative hold ticks, the peak moves toward the display by the release coefficient for the rate
// since its last update, only once time has passed.
void DualLevelAudioMeter::UpdatePeak(Channel& ch, std::int64_t now) {
  const float p = ch.display;
  if (p >= ch.peak) {
    ch.peak = p;
    ch.holdStart = now;
  } else if (ch.holdTicks >= 0 && now >= ch.holdStart + ch.holdTicks && now > ch.lastPeakTick) {
    const double k = SmoothingCoefficient(ch.peakRelease, 60.0 / double(now - ch.lastPeakTick));
    ch.peak = std::max(float(ch.peak + (p - ch.peak) * k), kBottom);
  }
  // Always recorded, so the next release step counts only the ticks since this call.
  ch.lastPeakTick = now;
}

void DualLevelAudioMeter::UpdatePeaks(std::int64_t now) {
  UpdatePeak(mChannels[1 - mMainChannel], now);
  UpdatePeak(mChannels[mMainChannel], now);
}

// With thresholds in rising order this is the highest zone whose threshold lies below db: {-60,
// -20, -6} gives zone 1 for -10 and zone 0 for -70; equal thresholds go to the later zone.
std::int32_t DualLevelAudioMeter::ZoneOf(float db) const {
  std::size_t found = 0;
  for (std::size_t i = 0; i < mZones.size(); ++i)
    if (mZones[i].threshold < db && mZones[i].threshold >= mZones[found].threshold) found = i;
  return std::int32_t(found);
}

DualLevelAudioMeter::Picture DualLevelAudioMeter::PictureOfNow() const {
  const Channel& main = mChannels[mMainChannel];
  const Channel& secondary = mChannels[1 - mMainChannel];
  const float floor = Floor();
  auto marker = [this](float db) { return Marker{ZoneOf(db), LevelToPixel(db)}; };
  Picture p;
  p.known = true;
  // The bar counts zones in order while the display exceeds each threshold, so the first threshold
  // not exceeded ends the count.
  if (mShowMain) {
    p.barPixel = LevelToPixel(main.display);
    while (p.barZones < GetZoneCount() && main.display > mZones[p.barZones].threshold) ++p.barZones;
  }
  // Markers are set only for values above the floor; peaks show even for a hidden channel when
  // mShowPeaksAlways is set.
  if (mShowSecondary && secondary.display > floor) p.secondary = marker(secondary.display);
  if (secondary.peakHold && (mShowSecondary || mShowPeaksAlways) && secondary.peak > floor)
    p.secondaryPeak = marker(secondary.peak);
  if (main.peakHold && (mShowMain || mShowPeaksAlways) && main.peak > floor) p.mainPeak = marker(main.peak);
  return p;
}

// Vertical markers hang down from the pixel by the thickness, their top never above the frame's
// edge; horizontal ones end at the pixel, kept inside the meter, and reach back left.
Rect DualLevelAudioMeter::MarkerAt(std::int32_t pixel, std::int32_t thickness) const {
  if (mVertical) {
    const std::int32_t top = std::max(mMeterRect.bottom - pixel, 0);
    return Rect{mMeterRect.left, top, mMeterRect.right, top + thickness};
  }
  const std::int32_t right = std::min(mMeterRect.left + pixel, mMeterRect.right);
  return Rect{right - thickness, mMeterRect.top, right, mMeterRect.bottom};
}

void DualLevelAudioMeter::Paint(DrawContext& context, const Rect& rect, Color color,
                                Point imageSource) const {
  // The source follows the rect's place in the meter, so a zone image stays aligned with the meter
  // however the segment is cut.
  const Point source{imageSource.x + rect.left - mMeterRect.left, imageSource.y + rect.top - mMeterRect.top};
  PaintArea(context, rect, mWorld, source, color);
}

void DualLevelAudioMeter::DrawBackground(DrawContext& context, const Rect& rect) {
  PaintArea(context, rect, mWorld, mBackgroundSource, mBackgroundColor);
}

void DualLevelAudioMeter::Draw(DrawContext& context, const Rect&) {
  DrawBackground(context, mMeterRect);
  // A disabled meter shows only its background and leaves mPainted as it was.
  if (!IsEnabled()) return;
  // Recorded before painting, so SetLevels compares later pictures against what this draw shows.
  mPainted = PictureOfNow();
  const Picture& p = mPainted;
  const std::int32_t length = GetMeterLength();
  const Rect bar{mMeterRect.left + mBarInsets.left, mMeterRect.top + mBarInsets.top,
                 mMeterRect.right - mBarInsets.right, mMeterRect.bottom - mBarInsets.bottom};
  auto segment = [&](std::int32_t from, std::int32_t to) {
    return mVertical ? Rect{bar.left, bar.bottom - to, bar.right, bar.bottom - from}
                     : Rect{bar.left + from, bar.top, bar.left + to, bar.bottom};
  };
  std::int32_t start = 0;
  // Zone i runs from the previous end to the next zone's threshold pixel or the bar pixel, the
  // last zone to the full length; start never moves back, so segments do not overlap.
  for (std::int32_t i = 0; i < p.barZones; ++i) {
    const std::int32_t zoneEnd = i + 1 < GetZoneCount() ? LevelToPixel(mZones[i + 1].threshold) : length;
    const std::int32_t end = std::min(zoneEnd, p.barPixel);
    Paint(context, segment(start, end), mZones[i].bar, mZones[i].barSource);
    start = std::max(start, end);
  }
  // The secondary level uses its zone's peak colour and the secondary thickness, its peak the hold
  // colour, and the main peak the bar colour.
  if (p.secondary.zone >= 0) {
    const Zone& zone = mZones[p.secondary.zone];
    Paint(context, MarkerAt(p.secondary.pixel, mSecondaryThickness), zone.peak, zone.peakSource);
  }
  if (p.secondaryPeak.zone >= 0) {
    const Zone& zone = mZones[p.secondaryPeak.zone];
    Paint(context, MarkerAt(p.secondaryPeak.pixel, mPeakThickness), zone.hold, zone.peakSource);
  }
  if (p.mainPeak.zone >= 0) {
    const Zone& zone = mZones[p.mainPeak.zone];
    Paint(context, MarkerAt(p.mainPeak.pixel, mPeakThickness), zone.bar, zone.barSource);
  }
  mScaleMarks.Draw(context, mMeterRect, mVertical, (mVertical ? GetWidth() : GetHeight()) / 2,
                   [this](float level) { return LevelToPixel(level); });
}

void DualLevelAudioMeter::SetMainChannel(std::int32_t channel) {
  if (!IsChannel(channel)) return;
  mMainChannel = channel;
  Restyled();
}

void DualLevelAudioMeter::SetAttackTime(float seconds, std::int32_t channel) {
  if (IsChannel(channel)) mChannels[channel].attack = seconds;
}

void DualLevelAudioMeter::SetReleaseTime(float seconds, std::int32_t channel) {
  if (IsChannel(channel)) mChannels[channel].release = seconds;
}

void DualLevelAudioMeter::SetFallAcceleration(float acceleration) {
  mFallAcceleration = std::isnan(acceleration) ? 0.0f : std::clamp(acceleration, -1.0f, 1.0f);
}

void DualLevelAudioMeter::SetPeakHold(bool on, std::int32_t channel) {
  if (!IsChannel(channel)) return;
  mChannels[channel].peakHold = on;
  ResetPeak(channel);
}

void DualLevelAudioMeter::ResetPeak(std::int32_t channel) {
  if (!IsChannel(channel)) return;
  mChannels[channel].peak = kBottom;
  // The peak drops to the -1000 dB bottom, so the next update takes the display as the new peak
  // and restarts the hold.
  mChannels[channel].holdStart = Clock::GetTimerTick();
  Redraw();
}

void DualLevelAudioMeter::SetHoldTime(float seconds, std::int32_t channel) {
  if (IsChannel(channel)) mChannels[channel].holdTicks = SecondsToTicks(seconds);
}

void DualLevelAudioMeter::SetPeakReleaseTime(float seconds, std::int32_t channel) {
  if (IsChannel(channel)) mChannels[channel].peakRelease = seconds;
}

void DualLevelAudioMeter::SetPeakMarkerThickness(std::int16_t pixels) {
  mPeakThickness = pixels;
  Redraw();
}

void DualLevelAudioMeter::SetSecondaryThickness(std::int16_t pixels) {
  mSecondaryThickness = pixels;
  Redraw();
}

void DualLevelAudioMeter::SetZoneThreshold(std::int32_t zone, float db, bool redraw) {
  if (!IsZone(zone) || std::isnan(db)) return;
  // Changing zone 0 first moves every display and peak at or below Floor(), read before the
  // change, to 2 dB under the new threshold.
  if (zone == 0) {
    const float oldFloor = Floor();
    for (Channel& ch : mChannels) {
      if (ch.display <= oldFloor) ch.display = db - kBelowFloor;
      if (ch.peak <= oldFloor) ch.peak = db - kBelowFloor;
    }
  }
  mZones[zone].threshold = db;
  Restyled();
  if (redraw) Redraw();
}

void DualLevelAudioMeter::SetZoneColors(std::int32_t zone, Color bar, Color peak, const Color* hold) {
  if (!IsZone(zone)) return;
  mZones[zone].bar = bar;
  mZones[zone].peak = peak;
  // Without a hold colour the hold marker uses the peak colour; setting colours also drops the
  // image world.
  mZones[zone].hold = hold ? *hold : peak;
  mWorld = nullptr;
  Restyled();
}

void DualLevelAudioMeter::SetZoneImages(std::int32_t zone, Point barSource, Point peakSource) {
  if (!IsZone(zone)) return;
  mZones[zone].barSource = barSource;
  mZones[zone].peakSource = peakSource;
  Restyled();
}

void DualLevelAudioMeter::SetScaleKneeLevel(float db) {
  if (std::isnan(db)) return;
  mKneeLevel = db;
  Restyled();
}

void DualLevelAudioMeter::ResetLevels() {
  for (Channel& ch : mChannels) ch.display = kBottom;
}

float DualLevelAudioMeter::GetDisplayLevel(std::int32_t channel) const {
  return IsChannel(channel) ? mChannels[channel].display : kBottom;
}
float DualLevelAudioMeter::GetPeak(std::int32_t channel) const {
  return IsChannel(channel) ? mChannels[channel].peak : kBottom;
}
float DualLevelAudioMeter::GetAttackTime(std::int32_t channel) const {
  return IsChannel(channel) ? mChannels[channel].attack : 0.0f;
}
float DualLevelAudioMeter::GetReleaseTime(std::int32_t channel) const {
  return IsChannel(channel) ? mChannels[channel].release : 0.0f;
}
std::int32_t DualLevelAudioMeter::GetHoldTicks(std::int32_t channel) const {
  return IsChannel(channel) ? mChannels[channel].holdTicks : 0;
}
bool DualLevelAudioMeter::GetPeakHold(std::int32_t channel) const {
  return IsChannel(channel) && mChannels[channel].peakHold;
}
float DualLevelAudioMeter::GetPeakReleaseTime(std::int32_t channel) const {
  return IsChannel(channel) ? mChannels[channel].peakRelease : 0.0f;
}
