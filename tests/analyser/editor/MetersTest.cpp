// The correlation and balance meters: their state alone, and their pixels in the editor's
// coordinates (the panel at (0, 24); the balance strip at (14, 39) and the correlation bar at
// (245, 39) in it).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analyser/editor/main/KorvaneGenericDrawFrame.h"
#include "analyser/editor/meters/KVNPhaseCorrelationMeterFrame.h"
#include "analyser/editor/meters/KorvaneBalanceMeterFrame.h"
#include "analyser/editor/scope/KorvanePhaseFrame.h"
#include "analyser/resources/BitmapInventory.h"
#include "tests/analyser/editor/support/EditorFixture.h"
#include "toolkit/drawing/BitmapStore.h"

namespace {

// Quiet NaN, fed to the glow and the balance scale to check they neither take it as a value nor
// carry it on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::uint32_t BitmapPixel(std::int32_t id, std::int32_t x, std::int32_t y) {
  const BitmapResource* b = FindBitmapResource(id);
  return b->pixels[y * b->width + x];
}

// Segment maps a correlation from -1 to +1 onto columns 0 to 116, with 0 at the middle column 58;
// values outside the range clamp to the ends.
TEST(CorrelationGlow, ColumnsOfCorrelations) {
  EXPECT_EQ(CorrelationGlow::Segment(1.0f), 116);
  EXPECT_EQ(CorrelationGlow::Segment(-1.0f), 0);
  EXPECT_EQ(CorrelationGlow::Segment(0.0f), 58);
  EXPECT_EQ(CorrelationGlow::Segment(5.0f), 116);
  EXPECT_EQ(CorrelationGlow::Segment(-5.0f), 0);
}

TEST(CorrelationGlow, AJumpAcrossTheBarLightsEveryColumnTheNewestMost) {
  CorrelationGlow glow;
  // The glow starts at +1, so a step to -1 lights every column; column 0 gets the most, capped at
  // 49, and each Advance then scales every column by 0.97.
  glow.Advance(-1.0f, 1.0f);  // from the initial +1
  for (std::int32_t k = 0; k < CorrelationGlow::kColumns; ++k) EXPECT_GT(glow.GetGlow()[k], 0.0f) << k;
  EXPECT_FLOAT_EQ(glow.GetGlow()[0], 49.0f * 0.97f) << "capped at 49, then decayed";
  EXPECT_LT(glow.GetGlow()[116], glow.GetGlow()[58]);
}

TEST(CorrelationGlow, ASteadyCorrelationSettlesBelowTheCap) {
  CorrelationGlow glow;
  for (int i = 0; i < 1000; ++i) glow.Advance(0.0f, 0.0f);
  // One added per tick against 3 % lost: 1 / 0.03 before the decay.
  EXPECT_NEAR(glow.GetGlow()[58] / 0.97f, 33.3f, 0.1f);
  // A steady correlation of 0 holds the average column at the middle, 58.
  EXPECT_EQ(glow.GetAverageColumn(), 58);
}

TEST(CorrelationGlow, NotANumberKeepsTheLastColumnAndTheAverageReadsOne) {
  CorrelationGlow glow;
  // With NaN as the second argument the average column reads 116, as for +1; with NaN as the
  // first, column 58 from the call before is lit again by one and every column decays by 0.97.
  glow.Advance(0.0f, kNaN);
  EXPECT_EQ(glow.GetAverageColumn(), 116);
  const auto before = glow.GetGlow();
  glow.Advance(kNaN, 0.0f);
  for (std::int32_t k = 0; k < CorrelationGlow::kColumns; ++k)
    EXPECT_FLOAT_EQ(glow.GetGlow()[k], (before[k] + (k == 58 ? 1.0f : 0.0f)) * 0.97f) << k;
}

TEST(BalanceScale, ColumnsOfBalances) {
  // A 189-column scale with 0 dB at the middle column 94; -10 dB sits at column 1 but -5 dB at 36,
  // so positions are not linear in dB. NaN reads as the centre, and values past ±10 dB, infinities
  // included, clamp to columns 0 and 188.
  const BalanceScale scale(189);
  const struct {
    float db;
    std::int32_t column;
  } cases[] = {{-20, 0}, {-10, 1}, {-5, 36}, {-1, 80}, {0, 94}, {1, 108}, {5, 152}, {10, 188}, {20, 188}};
  for (const auto& c : cases) EXPECT_EQ(scale.Position(c.db), c.column) << c.db << " dB";
  EXPECT_EQ(scale.Position(kNaN), 94);
  EXPECT_EQ(scale.Position(std::numeric_limits<float>::infinity()), 188);
  EXPECT_EQ(scale.Position(-std::numeric_limits<float>::infinity()), 0);
}

// The panel sits at (0, 24) and both meters inside it, so a meter pixel's editor coordinates are
// the panel offset plus the meter's own position: row 63 is 24 + 39.
struct MeterFixture : EditorFixture {
  Frame* panel{new KorvaneGenericDrawFrame(root.GetRootFrame(), RectFromOriginSize({0, 24}, 399, 369),
                                           bitmaps::kPanel, Point{0, 0})};
  KVNPhaseCorrelationMeterFrame* correlation{new KVNPhaseCorrelationMeterFrame(&plugin, panel, 245, 39)};
  KorvaneBalanceMeterFrame* balance{new KorvaneBalanceMeterFrame(&plugin, panel, 14, 39)};

  // Both meters read their data on the timer, and the flush that follows makes the pixels show
  // that tick.
  void Tick() {
    correlation->OnTimer();
    balance->OnTimer();
    root.Flush();
  }
  // Whole 50 ms windows of a 1 kHz tone, the right channel `gain` times the left.
  void FeedWindows(std::int32_t windows, float gain) {
    // 2205 samples are 50 ms at 44.1 kHz. Right = gain × left gives a fixed balance of
    // 20·log10(gain) dB, about +6.02 for 2 and -6.02 for 0.5, and a gain of -1 gives a correlation
    // of -1.
    const std::int32_t n = 2205 * windows;
    std::vector<float> left(n), right(n);
    for (std::int32_t i = 0; i < n; ++i) {
      left[i] = 0.25f * std::sin(2.0f * 3.14159265f * 1000.0f * float(i) / 44100.0f);
      right[i] = gain * left[i];
    }
    Feed(left, right);
  }
};

TEST(CorrelationMeterFrame, SteadyAntiPhaseGlowsAtTheLeftWithTheAverageMarker) {
  MeterFixture f;
  for (int i = 0; i < 40; ++i) {
    f.FeedWindows(1, -1.0f);
    f.Tick();
  }
  const std::int32_t level = f.correlation->GetGlow().Level(0);
  EXPECT_GE(level, 15);
  // A column glowing at level L draws from scale bitmap row 26 + 49 - L; two rows of the bar are
  // checked against that same source row.
  EXPECT_EQ(f.root.Pixel(245, 63), BitmapPixel(bitmaps::kMeterScales, 0, 26 + 49 - level));
  EXPECT_EQ(f.root.Pixel(245, 68), BitmapPixel(bitmaps::kMeterScales, 0, 26 + 49 - level));
  const std::int32_t o = f.correlation->GetGlow().GetAverageColumn();
  EXPECT_LT(o, 116) << "the average has moved towards -1";
  EXPECT_GT(o, 1) << "but slowly";
  // The average marker is three white pixels centred on the average column.
  for (std::int32_t x = o - 1; x <= o + 1; ++x) EXPECT_EQ(f.root.Pixel(245 + x, 63), 0xFFFFFFu) << x;
  f.root.SavePicture("meters-anti-phase");
}

TEST(BalanceMeterFrame, HistoryMarksInTheirSideColoursAndTheMeanMarker) {
  MeterFixture f;
  f.FeedWindows(59, 2.0f);  // right 6 dB louder in every entry
  f.Tick();
  f.FeedWindows(20, 0.5f);  // then 20 entries left 6 dB louder
  f.Tick();
  const BalanceScale& scale = f.balance->GetScale();
  std::vector<float> history;
  // ReadBalanceHistory fills the history and returns its mean, and the mean marker is placed where
  // the scale puts that mean.
  const float mean = f.Balance().ReadBalanceHistory(&history);
  EXPECT_EQ(f.root.Pixel(14 + scale.Position(6.02f), 63), bitmaps::chips::kBalanceRight[0]);
  EXPECT_EQ(f.root.Pixel(14 + scale.Position(-6.02f), 63), bitmaps::chips::kBalanceLeft[0]);
  const std::int32_t m = scale.Position(mean);
  for (std::int32_t x = m - 1; x <= m + 1; ++x) EXPECT_EQ(f.root.Pixel(14 + x, 63), 0xFFFFFFu) << x;
  f.root.SavePicture("meters-balance");
}

TEST(BalanceMeterFrame, TrailsFadeTickByTick) {
  MeterFixture f;
  f.FeedWindows(59, 2.0f);
  f.Tick();
  // The whole history moves to -6 dB; the +6 dB marks stay behind as trails, one step darker a tick.
  f.FeedWindows(59, 0.5f);
  // Once the whole history has moved to -6 dB, the pixel at the +6 dB column takes the next darker
  // chip colour, kBalanceRight[age], on each of kTrails ticks; one tick more leaves the scale
  // background, bitmap column 3 + x and row 86.
  const std::int32_t x = 14 + f.balance->GetScale().Position(6.02f);
  for (std::int32_t age = 1; age <= KorvaneBalanceMeterFrame::kTrails; ++age) {
    f.Tick();
    EXPECT_EQ(f.root.Pixel(x, 63), bitmaps::chips::kBalanceRight[age]) << age;
  }
  f.Tick();
  EXPECT_EQ(f.root.Pixel(x, 63), BitmapPixel(bitmaps::kMeterScales, 3 + x - 14, 86)) << "gone after five";
}

}  // namespace

namespace {

TEST(MeterFrames, KeepFlag0x200AndAreBuffered) {
  MeterFixture f;
  auto* scope = new KorvanePhaseFrame(&f.plugin, f.panel, RectFromOriginSize({9, 88}, 200, 200),
                                      bitmaps::kPanel, Point{9, 88});
  // Each of the three frames must carry exactly 0x300, compared as a whole rather than bit by bit.
  for (const Frame* frame : {static_cast<const Frame*>(f.correlation), static_cast<const Frame*>(f.balance),
                             static_cast<const Frame*>(scope)})
    EXPECT_EQ(frame->GetFlags(), 0x300u);
}

}  // namespace
