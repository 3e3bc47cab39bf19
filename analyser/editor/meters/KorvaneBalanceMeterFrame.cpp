/*
 * Draws a balance meter: a track from the meter-scales bitmap with one full-height mark per recent
 * balance value, kTrails older sets of marks kept as fading trails, and a white bar at the mean.
 * At construction it reads the history once, fills every trail with those first marks, and copies
 * kTrails+1 colours, one per age, from three rows of the bitmap: marks left of, right of and
 * exactly at the scale's centre. Each timer tick shifts the trails back by one, stores the current
 * marks as the newest trail, rereads the history and redraws only if something moved. Draw paints
 * the trails from newest to oldest, then the current marks, then the mean bar on top.
 */
#include "analyser/editor/meters/KorvaneBalanceMeterFrame.h"

#include <algorithm>
#include <cmath>

#include "analyser/engine/Korvane.h"
#include "analyser/engine/services/KorvaneServiceList.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/frames/Redraw.h"

namespace {
constexpr std::uint32_t kMeterFlags = Frame::kBuffered | Frame::kInert;
constexpr Point kTrack{3, 86};
constexpr std::int32_t kLeftRow = 5, kCentreRow = 12, kRightRow = 19, kColourStep = 4;

// A positive value stands, and zero or less gives the fallback. For example, Or(0, 120) is 120.
std::int32_t Or(std::int32_t value, std::int32_t fallback) { return value > 0 ? value : fallback; }
}  // namespace

KorvaneBalanceMeterFrame::KorvaneBalanceMeterFrame(Korvane* plugin, Frame* parent, std::int32_t x,
                                                   std::int32_t y, std::int32_t width, std::int32_t height)
    : PixMapDrawFrame(
          parent, RectFromOriginSize({x, y}, Or(width, kDefaultWidth), width > 0 ? height : kDefaultHeight),
          Sprite{}, kMeterFlags),
      TimerClient<KorvaneBalanceMeterFrame>(plugin, this),
      mHistory(BalanceAnalysis::kHistoryLength, 0.0f),
      mPicture(GetRoot(), bitmaps::kMeterScales),
      mScale(GetWidth()) {
  AttachToService(plugin->GetServiceList());
  SetPixMap(Sprite{mPicture.Get(), kTrack}, kNoRedraw);
  ReadHistory();
  // Every trail starts equal to the first marks, so the first tick finds a still picture unless
  // the history has moved.
  mTrails.fill(mMarks);
  // Read from the image in memory, never from the window.
  OGWorld& picture = *mPicture.Get();
  for (std::int32_t i = 0; i <= kTrails; ++i) {
    mLeftColours[i] = picture.GetPixelColor(Point{kColourStep * i, kLeftRow});
    mRightColours[i] = picture.GetPixelColor(Point{kColourStep * i, kRightRow});
    mCentreColours[i] = picture.GetPixelColor(Point{kColourStep * i, kCentreRow});
  }
  AddTimer(TimerManager::kPeriodic, kTimerTicks, &KorvaneBalanceMeterFrame::OnTimer, 0);
}

void KorvaneBalanceMeterFrame::ReadHistory() {
  float mean = 0.0f;
  // With no service, or with a NaN mean, the mean column comes from 0.
  if (const KorvaneBalanceService* service = GetService()) mean = service->ReadBalanceHistory(&mHistory);
  if (std::isnan(mean)) mean = 0.0f;
  mMeanColumn = mScale.Position(mean);
  // Marks are filled by index from mHistory, which holds kHistoryLength values, so mMarks must not
  // be longer than that.
  for (std::size_t i = 0; i < mMarks.size(); ++i) {
    const float value = std::isnan(mHistory[i]) ? 0.0f : mHistory[i];
    // NaN samples count as 0, and values beyond plus or minus kReach are clamped before being
    // turned into columns.
    mMarks[i] = mScale.Position(std::clamp(value, -kReach, kReach));
  }
}

void KorvaneBalanceMeterFrame::OnTimer() {
  // The mean column is saved before ReadHistory overwrites it, so a change in the mean alone can
  // be detected.
  const std::int32_t meanColumn = mMeanColumn;
  // All six histories alike, and the new one as well: the shifted picture is the same one.
  bool still = true;
  // This is checked before the shift. The picture is still only if every old trail already equals
  // the current marks.
  for (const Marks& trail : mTrails) still = still && trail == mMarks;
  for (std::int32_t t = kTrails - 1; t > 0; --t) mTrails[t] = mTrails[t - 1];
  mTrails[0] = mMarks;
  ReadHistory();
  // If the marks stay unchanged for kTrails ticks, all trails match and later ticks skip the
  // redraw until a mark or the mean moves.
  if (!still || mMarks != mTrails[0] || mMeanColumn != meanColumn) Redraw();
}

void KorvaneBalanceMeterFrame::PaintMarks(DrawContext& context, const Marks& marks, std::int32_t age) const {
  const std::int32_t h = GetHeight();
  const float centre = mScale.GetCentre();
  // Marks are painted from last to first, so the first mark ends up on top where columns coincide.
  for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
    const std::int32_t x = *mark;
    const float fx = float(x);
    // Only a column exactly equal to the centre takes the centre colour, and the age picks which
    // of the kTrails+1 shades is used.
    context.SetForeColor(fx < centre   ? mLeftColours[age]
                         : fx > centre ? mRightColours[age]
                                       : mCentreColours[age]);
    context.MoveTo(Point{x, 0});
    context.LineTo(Point{x, h});
  }
}

void KorvaneBalanceMeterFrame::Draw(DrawContext& context, const Rect& area) {
  PixMapDrawFrame::Draw(context, area);
  // Trail t is painted with age t+1. Age 0 is reserved for the current marks painted next.
  for (std::int32_t t = 0; t < kTrails; ++t) PaintMarks(context, mTrails[t], t + 1);
  PaintMarks(context, mMarks, 0);
  const std::int32_t x = mMeanColumn;
  context.SetForeColor(kWhite);
  // The mean bar is filled from column x-1 to x+2, centred on the mean.
  context.FillRect(Rect{x - 1, 0, x + 2, GetHeight()});
}
