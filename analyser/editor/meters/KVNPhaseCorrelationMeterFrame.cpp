/*
 * Draws a correlation meter over a track taken from the meter-scales bitmap. At construction it
 * copies a block of that bitmap's pixels into a colour table, kWidth columns by
 * CorrelationGlow::kLevels levels, and starts a periodic timer. Each tick hands the phase
 * service's correlation and its average to mGlow, and redraws only when mGlow reports a change.
 * Draw paints one full-height line per column in the colour its glow level picks, then a white bar
 * three columns wide at the average's column.
 */
#include "analyser/editor/meters/KVNPhaseCorrelationMeterFrame.h"

#include "analyser/engine/Korvane.h"
#include "analyser/engine/services/KorvaneServiceList.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/frames/Redraw.h"

namespace {
constexpr std::uint32_t kMeterFlags = Frame::kBuffered | Frame::kInert;
constexpr Point kTrack{233, 87};
constexpr Point kScale{0, 26};
}  // namespace

KVNPhaseCorrelationMeterFrame::KVNPhaseCorrelationMeterFrame(Korvane* plugin, Frame* parent, std::int32_t x,
                                                             std::int32_t y)
    : PixMapDrawFrame(parent, RectFromOriginSize({x, y}, kWidth, kHeight), Sprite{}, kMeterFlags),
      TimerClient<KVNPhaseCorrelationMeterFrame>(plugin, this),
      mPicture(GetRoot(), bitmaps::kMeterScales),
      mColours(static_cast<std::size_t>(kWidth * CorrelationGlow::kLevels)) {
  AttachToService(plugin->GetServiceList());
  SetPixMap(Sprite{mPicture.Get(), kTrack}, kNoRedraw);
  // Read from the image in memory, never from the window.
  OGWorld& scale = *mPicture.Get();
  for (std::int32_t i = 0; i < kWidth; ++i)
    for (std::int32_t j = 0; j < CorrelationGlow::kLevels; ++j)
      mColours[static_cast<std::size_t>(i * CorrelationGlow::kLevels + j)] =
          scale.GetPixelColor(Point{kScale.x + i, kScale.y + j});
  AddTimer(TimerManager::kPeriodic, kTimerTicks, &KVNPhaseCorrelationMeterFrame::OnTimer, 0);
}

void KVNPhaseCorrelationMeterFrame::OnTimer() {
  const KorvanePhaseService* service = GetService();
  // Without a service the glow is not advanced and nothing is redrawn.
  if (service && mGlow.Advance(service->GetCorrelation(), service->GetCorrelationAverage())) Redraw();
}

void KVNPhaseCorrelationMeterFrame::Draw(DrawContext& context, const Rect& area) {
  PixMapDrawFrame::Draw(context, area);
  const std::int32_t h = GetHeight();
  for (std::int32_t k = 0; k < kWidth; ++k) {
    // The level index is flipped before lookup, so level kLevels-1 takes index 0 and level 0 takes
    // the last index.
    context.SetForeColor(ColourOf(k, CorrelationGlow::kLevels - 1 - mGlow.Level(k)));
    context.MoveTo(Point{k, 0});
    context.LineTo(Point{k, h});
  }
  context.SetForeColor(kWhite);
  const std::int32_t o = mGlow.GetAverageColumn();
  // Columns o-1 to o+1 are drawn. When the average sits at column 0, one of them falls left of the
  // frame.
  for (std::int32_t x = o - 1; x <= o + 1; ++x) {
    context.MoveTo(Point{x, 0});
    context.LineTo(Point{x, h});
  }
}
