// The phase scope in the editor's coordinates: the panel at (0, 24), the scope at (9, 88) in it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyser/editor/main/KorvaneGenericDrawFrame.h"
#include "analyser/editor/scope/KorvanePhaseFrame.h"
#include "analyser/resources/BitmapInventory.h"
#include "tests/analyser/editor/support/EditorFixture.h"
#include "tests/support/TreeArchive.h"

namespace {

// The phase colour as the window stores it, red in the high byte as SavePicture reads it; a pixel
// equal to this shows the newest layer painted at full strength.
constexpr std::uint32_t kGreen = 0x00FF00;

// XY with auto gain off and 0 dB gain, so a sample maps to a pixel without any scaling. The panel
// sits at (0, 24) and the scope at (9, 88) inside it, so scope point (x, y) is root pixel (9 + x,
// 112 + y), as the tests below add.
struct ScopeFixture : EditorFixture {
  ScopeFixture() {
    Config().SetPlotType(KVNPhaseConfig::typeXY, true);
    Config().SetAutoGain(false, true);
    Config().SetGainDb(0.0f, true);
  }
  Frame* panel{new KorvaneGenericDrawFrame(root.GetRootFrame(), RectFromOriginSize({0, 24}, 399, 369),
                                           bitmaps::kPanel, Point{0, 0})};
  // Declared after panel, so panel is already built when the scope takes it as its parent.
  KorvanePhaseFrame* scope{new KorvanePhaseFrame(&plugin, panel, RectFromOriginSize({9, 88}, 200, 200),
                                                 bitmaps::kPanel, Point{9, 88})};

  // The flush lets the root draw what the tick invalidated; pixels read before it still show the
  // previous picture.
  void Tick() {
    scope->OnTimer();
    root.Flush();
  }
  // One whole scope buffer of constant samples, ready for the scope.
  void FeedBuffer(float left, float right) { Feed(left, right, ScopeBuffer::kFrames); }
  // Feeds use constant samples, so each waiting buffer's first left sample tells which fed buffer
  // it is; the tests expect them oldest first.
  std::vector<float> ReadyFirstSamples() {
    std::vector<ScopeBuffer*> ready;
    Phase().CollectReadyScopeBuffers(ready);
    std::vector<float> firsts;
    for (ScopeBuffer* b : ready) firsts.push_back(b->first[0]);
    return firsts;
  }
  // The middle byte, 0 to 255, so layers faded toward the background can be compared by
  // brightness.
  std::uint32_t Green(std::int32_t x, std::int32_t y) { return (root.Pixel(x, y) >> 8) & 0xFF; }
};

// Loads the configuration from name and value pairs, the way restoring saved settings does.
void LoadAttributes(KVNPhaseConfig& config, std::vector<std::pair<std::string, std::string>> attributes) {
  LoadFromAttributes(config, "KVNPhaseConfig", "QMR_KVNPhaseConfig", std::move(attributes));
}

TEST(PhaseScope, KnownSignalsLandOnKnownPixels) {
  {
    // XY: right across, left up.
    ScopeFixture f;
    // Left 0.5 and right 0.25 give scope point (125, 51): 25 right of centre and about half the
    // half-height above it. The two unlit neighbours check that the dot is exact, not one pixel
    // off.
    f.FeedBuffer(0.5f, 0.25f);
    f.Tick();
    EXPECT_EQ(f.root.Pixel(134, 163), kGreen);
    EXPECT_NE(f.root.Pixel(133, 163), kGreen);
    EXPECT_NE(f.root.Pixel(134, 162), kGreen);
    f.root.SavePicture("scope-xy-point");
  }
  {
    // Polar points: the right channel alone lies at angle 0, a full-scale sample 0.73 of the
    // radius in from the rim.
    ScopeFixture f;
    f.Config().SetPlotType(KVNPhaseConfig::typePolar, true);
    f.Config().SetPolarPlotStyle(KVNPhaseConfig::ppsPoints, true);
    f.FeedBuffer(0.0f, 1.0f);
    f.Tick();
    // Scope point (126, 114). The polar centre is (100, 114) and the rim radius is 97, so 0.73 of
    // it in from the rim leaves about 26 pixels from the centre.
    EXPECT_EQ(f.root.Pixel(135, 226), kGreen);
  }
  {
    // Silence sits on the rim at angle pi.
    ScopeFixture f;
    f.Config().SetPlotType(KVNPhaseConfig::typePolar, true);
    f.Config().SetPolarPlotStyle(KVNPhaseConfig::ppsPoints, true);
    f.Tick();
    // Scope point (3, 114) is 100 - 97: the rim straight left of the centre.
    EXPECT_EQ(f.root.Pixel(12, 226), kGreen);
    f.root.SavePicture("scope-polar-silence");
  }
}

// One buffer per tick makes one layer, so the first case fed is the oldest layer. Its green is the
// dimmest, and the newest is the full 255; decay decides how many layers show and how they are
// spread.
TEST(PhaseScope, LayersFadeFromOldestToNewest) {
  const struct {
    std::int32_t decay;
    std::vector<std::uint32_t> greens;
  } cases[] = {
      {10, {24, 49, 74, 99, 124, 150, 176, 202, 229, 255}},
      {2, {124, 255}},
  };
  for (const auto& c : cases) {
    ScopeFixture f;
    f.Config().SetPlotDecay(c.decay, true);
    const std::int32_t n = static_cast<std::int32_t>(c.greens.size());
    std::vector<Point> where;
    for (std::int32_t i = 0; i < n; ++i) {
      // Left runs -0.9, -0.72 and so on up to 0.72, so each layer lands on its own pixel and no
      // two layers overlap.
      const float left = -0.9f + 0.18f * float(i);
      f.FeedBuffer(left, 0.5f);
      f.Tick();
      where.push_back(phasescope::MapPoint(left, 0.5f, false, 200, 200));
    }
    for (std::int32_t i = 0; i < n; ++i)
      EXPECT_EQ(f.Green(9 + where[i].x, 112 + where[i].y), c.greens[i])
          << "decay " << c.decay << " layer " << i;
    if (c.decay == 10) f.root.SavePicture("scope-fade-decay-10");
  }
}

// Three buffers are ready; each tick takes only the oldest and leaves the rest waiting in order.
TEST(PhaseScope, EachTickTakesTheOldestReadyBuffer) {
  ScopeFixture f;
  // With the low-level gate off, no buffer is passed over for its level, so only order decides
  // what a tick takes.
  f.Config().SetLowLevelGate(false, true);
  for (float v : {0.1f, 0.2f, 0.3f}) f.FeedBuffer(v, v);
  f.Tick();
  EXPECT_EQ(f.ReadyFirstSamples(), (std::vector<float>{0.2f, 0.3f}));
  const Point oldest = phasescope::MapPoint(0.1f, 0.1f, false, 200, 200);
  EXPECT_EQ(f.root.Pixel(9 + oldest.x, 112 + oldest.y), kGreen);
  f.Tick();
  EXPECT_EQ(f.ReadyFirstSamples(), (std::vector<float>{0.3f}));
}

// The gate in its default state: quiet buffers are released unshown while a loud one waits behind
// them.
TEST(PhaseScope, TheGateThrowsQuietBuffersAway) {
  ScopeFixture f;
  f.FeedBuffer(0.0009f, 0.0f);
  f.FeedBuffer(0.5f, 0.5f);
  f.FeedBuffer(0.0009f, 0.0f);
  // The tick passes the first quiet buffer, shows the loud one and stops, so the last quiet one
  // stays ready.
  f.Tick();
  // The quiet first one went back unread, the loud one was shown; the last waits its turn.
  EXPECT_EQ(f.ReadyFirstSamples(), (std::vector<float>{0.0009f}));
  const Point loud = phasescope::MapPoint(0.5f, 0.5f, false, 200, 200);
  EXPECT_EQ(f.root.Pixel(9 + loud.x, 112 + loud.y), kGreen);
  // Now only quiet buffers wait; the tick releases both and draws silence at the centre instead.
  f.FeedBuffer(0.0009f, 0.0f);
  f.Tick();
  EXPECT_TRUE(f.ReadyFirstSamples().empty()) << "all quiet: all released, silence shown";
  const Point centre = phasescope::MapPoint(0.0f, 0.0f, false, 200, 200);
  EXPECT_EQ(f.root.Pixel(9 + centre.x, 112 + centre.y), kGreen);
}

// Disabled, a tick empties the ready queue but paints nothing. Once enabled again, the very next
// buffer shows.
TEST(PhaseScope, SwitchedOffItReleasesEverythingAndFreezes) {
  ScopeFixture f;
  f.FeedBuffer(0.5f, 0.25f);
  f.Tick();
  for (float v : {0.1f, 0.2f, 0.3f}) f.FeedBuffer(v, v);
  // Three buffers are queued before switching off, so the tick has something to release.
  f.Config().SetPhaseScopeEnabled(false, true);
  const std::vector<std::uint32_t> before(f.root.Window().GetSurface().pixels,
                                          f.root.Window().GetSurface().pixels + 399 * 470);
  f.Tick();
  EXPECT_TRUE(f.ReadyFirstSamples().empty());
  EXPECT_EQ(std::vector<std::uint32_t>(f.root.Window().GetSurface().pixels,
                                       f.root.Window().GetSurface().pixels + 399 * 470),
            before);
  f.Config().SetPhaseScopeEnabled(true, true);
  f.FeedBuffer(0.3f, 0.3f);
  f.Tick();
  const Point next = phasescope::MapPoint(0.3f, 0.3f, false, 200, 200);
  EXPECT_EQ(f.root.Pixel(9 + next.x, 112 + next.y), kGreen);
}

TEST(PhaseScope, ARedrawWithoutATickChangesNothing) {
  ScopeFixture f;
  f.Config().SetPlotDecay(10, true);
  for (float v : {0.1f, 0.2f, 0.3f}) f.FeedBuffer(v, -v);
  f.Tick();
  const std::vector<std::uint32_t> before(f.root.Window().GetSurface().pixels,
                                          f.root.Window().GetSurface().pixels + 399 * 470);
  // Invalidating the whole tree and flushing repaints from the kept picture; the picture only
  // changes on a tick.
  for (int i = 0; i < 3; ++i) {
    f.root.GetRootFrame()->Invalidate();
    f.root.Flush();
  }
  EXPECT_EQ(std::vector<std::uint32_t>(f.root.Window().GetSurface().pixels,
                                       f.root.Window().GetSurface().pixels + 399 * 470),
            before);
  // Redraws take no buffers: the one tick took one of the three.
  EXPECT_EQ(f.ReadyFirstSamples().size(), 2u);
}

// With silence or with the scope off, no layer data exists yet. Painting must not show the layers'
// zeroed points, which would land at the scope's origin or, once mapped, on the rim at angle 0.
TEST(PhaseScope, LayersNeverMadeAreNotDrawn) {
  // No dot at the layers' initial (0, 0) nor at the rim's angle 0, before or after switching on.
  for (bool startOff : {false, true}) {
    ScopeFixture f;
    f.Config().SetPlotType(KVNPhaseConfig::typePolar, true);
    f.Config().SetPolarPlotStyle(KVNPhaseConfig::ppsPoints, true);
    f.Config().SetPhaseScopeEnabled(!startOff, true);
    f.Tick();
    f.root.GetRootFrame()->Invalidate();
    f.root.Flush();
    EXPECT_NE(f.root.Pixel(9, 112), kGreen);
    // Rim radius 97 to the right of centre (100, 114).
    EXPECT_NE(f.root.Pixel(9 + 100 + 97, 112 + 114), kGreen) << "rim at angle 0";
    // Silence lies on the rim at pi only when the scope was on for the tick.
    EXPECT_EQ(f.root.Pixel(12, 226) == kGreen, !startOff);
  }
}

// Each mouse-down advances the plot type by one and wraps after 2; mouse-up leaves it alone.
TEST(PhaseScope, ClickStepsThePlotType) {
  ScopeFixture f;
  std::vector<std::int32_t> seen;
  for (int i = 0; i < 3; ++i) {
    f.scope->Mouse(Frame::kMouseDown, 5, 5);
    seen.push_back(f.Config().GetPlotType());
  }
  f.scope->Mouse(Frame::kMouseUp, 5, 5);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(f.Config().GetPlotType(), 0);
}

TEST(PhaseScope, APlotTypeStepClearsTheModelOnce) {
  ScopeFixture f;
  const PhaseScopeModel& model = f.scope->GetModel();
  for (int i = 0; i < 3; ++i) {
    f.FeedBuffer(0.5f, 0.25f);
    f.Tick();
    ASSERT_GT(model.GetLayerCount(10), 0) << i;
    const std::uint32_t before = model.GetBinChanges();
    f.scope->Mouse(Frame::kMouseDown, 5, 5);
    // Bin changes rise by exactly one per click, so a type step clears the model a single time.
    EXPECT_EQ(model.GetBinChanges() - before, 1u) << "clears of step " << i;
    EXPECT_EQ(model.GetLayerCount(10), 0) << i;
  }
}

// A bare EditorFixture, so the configuration is set before the scope exists and the constructor
// alone picks the mode.
TEST(PhaseScope, TheFirstPictureBeforeAnyTickIsOfTheConfiguredMode) {
  struct Case {
    std::int32_t type, style;
    PhaseScopeModel::DrawMode mode;
  };
  const Case cases[] = {
      {KVNPhaseConfig::typeXY, KVNPhaseConfig::xysPoints, PhaseScopeModel::kXYPoints},
      {KVNPhaseConfig::typeXYCentered, KVNPhaseConfig::xysLines, PhaseScopeModel::kXYLines},
      {KVNPhaseConfig::typePolar, KVNPhaseConfig::ppsPoints, PhaseScopeModel::kPolarPoints},
      {KVNPhaseConfig::typePolar, KVNPhaseConfig::ppsBars, PhaseScopeModel::kPolarRays},
      {KVNPhaseConfig::typePolar, KVNPhaseConfig::ppsLines, PhaseScopeModel::kPolarLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EditorFixture f;
    f.Config().SetPlotType(c.type, true);
    // Both style setters get the one case value; only the one that matches the plot type is
    // expected to decide the mode.
    f.Config().SetXYPlotStyle(c.style == KVNPhaseConfig::xysLines, true);
    f.Config().SetPolarPlotStyle(c.style, true);
    Frame* panel = new KorvaneGenericDrawFrame(f.root.GetRootFrame(), RectFromOriginSize({0, 24}, 399, 369),
                                               bitmaps::kPanel, Point{0, 0});
    auto* scope = new KorvanePhaseFrame(&f.plugin, panel, RectFromOriginSize({9, 88}, 200, 200),
                                        bitmaps::kPanel, Point{9, 88});
    EXPECT_EQ(scope->GetModel().GetDrawMode(), c.mode);
    // No tick has run, so the flush paints only what construction set up.
    f.root.Flush();
    // Only the lines outline silence on the rim.
    EXPECT_EQ(f.root.Pixel(9 + 3, 112 + 114) == kGreen, c.mode == PhaseScopeModel::kPolarLines);
  }
}

TEST(PhaseScope, APaintAfterAChangeOfTypeOrStyleIsOfTheNewModeBeforeTheNextTick) {
  ScopeFixture f;
  f.Tick();
  f.Config().SetPlotType(KVNPhaseConfig::typePolar, true);
  f.Config().SetPolarPlotStyle(KVNPhaseConfig::ppsLines, true);
  // The mode follows the configuration change at once, with no tick in between.
  EXPECT_EQ(f.scope->GetModel().GetDrawMode(), PhaseScopeModel::kPolarLines);
  f.root.Flush();
  EXPECT_EQ(f.root.Pixel(9 + 3, 112 + 114), kGreen) << "the lines outline silence on the rim";
  f.Config().SetPolarPlotStyle(KVNPhaseConfig::ppsPoints, true);
  EXPECT_EQ(f.scope->GetModel().GetDrawMode(), PhaseScopeModel::kPolarPoints);
  // A settings load sends 'gain' among its items, and 'gain' redraws.
  LoadAttributes(f.Config(), {{"mPlotType", "typeXY"}, {"mXYPlotStyle", "xysLines"}});
  // The mode switches to XY lines as soon as the load is done.
  EXPECT_EQ(f.scope->GetModel().GetDrawMode(), PhaseScopeModel::kXYLines);
  f.root.Flush();
  // The cross's vertical arm at scope x 100, drawn grey, shows that the flush painted the XY
  // background.
  EXPECT_EQ(f.root.Pixel(9 + 100, 112 + 150), 0x7F7F7Fu) << "the XY cross";
}

// Densities 1 to 10 give 36 to 360 bins. For 36 bins of 10 degrees, 225 degrees falls in bin 22
// (220 to 230) and 315 degrees in bin 31 (310 to 320).
TEST(PhaseScope, PolarSectorEdgesPerBinCount) {
  const std::pair<std::int32_t, phasescope::SectorJump> cases[] = {
      {36, {22, 31}},   {40, {25, 35}},   {60, {37, 52}},    {72, {45, 63}},    {80, {50, 70}},
      {120, {75, 105}}, {144, {90, 126}}, {180, {112, 157}}, {220, {137, 192}}, {360, {225, 315}},
  };
  for (std::int32_t density = 1; density <= 10; ++density) {
    const auto& [bins, jump] = cases[density - 1];
    EXPECT_EQ(phasescope::BinCount(density), bins);
    EXPECT_EQ(phasescope::Jump(bins).first, jump.first) << bins;
    EXPECT_EQ(phasescope::Jump(bins).last, jump.last) << bins;
    // Both edges are the bins holding 5pi/4 and 7pi/4; both are drawn.
    const double step = 2 * M_PI / bins;
    for (const auto& [bin, edge] :
         {std::pair{jump.first, 5 * M_PI / 4}, std::pair{jump.last, 7 * M_PI / 4}}) {
      // The 1e-9 margin matters at 360 bins, where 5pi/4 falls right on the start of bin 225 and
      // rounding could put it just below.
      EXPECT_LE(bin * step, edge + 1e-9) << bins;
      EXPECT_GT((bin + 1) * step, edge + 1e-9) << bins;
    }
  }
}

TEST(PhaseScope, PolarRaysDrawTheBinAfterTheGap) {
  // A signal whose folded angle lies in the first bin after the gap must show its ray.
  ScopeFixture f;
  f.Config().SetPlotType(KVNPhaseConfig::typePolar, true);
  f.Config().SetPolarPlotStyle(KVNPhaseConfig::ppsBars, true);
  f.Config().SetPlotDensity(1, true);  // 36 bins of 10 degrees; bin 31 starts at 310 degrees
  // Folded at 317.5 degrees, inside bin 31 and past the gap: unfolded 275 degrees, which is
  // twice the angle of the ratio plus pi.
  const double folded = 2 * M_PI * 31.75 / 36;
  const double unfolded = 2 * M_PI - (2 * M_PI - folded) * 2;
  const double t = std::tan(unfolded / 2 - M_PI);
  f.FeedBuffer(static_cast<float>(t), 1.0f);
  f.Tick();
  // Bin 31 is the sector's last edge, so its hold must fill even though it borders the gap.
  EXPECT_GT(f.scope->GetModel().GetBinHold()[31], 0.9f);
  // The ray of bin 31 runs inward from the rim at 310 degrees.
  const double b = 2 * M_PI * 31 / 36;
  // cos 310 degrees times 90 is 57.85, truncated to 57, so x is 166; sin 310 degrees times 90 is
  // -68.94, truncated to -68, so y is 294.
  const std::int32_t x = 9 + 100 + static_cast<std::int32_t>(90 * std::cos(b));
  const std::int32_t y = 112 + 114 - static_cast<std::int32_t>(90 * std::sin(b));
  bool lit = false;
  // A 3 by 3 window around the point allows for the one-pixel slack that truncation and line
  // drawing can leave.
  for (std::int32_t dy = -1; dy <= 1; ++dy)
    for (std::int32_t dx = -1; dx <= 1; ++dx) lit |= f.root.Pixel(x + dx, y + dy) == kGreen;
  EXPECT_TRUE(lit);
  f.root.SavePicture("scope-polar-rays");
}

// Extreme samples and out-of-range stored densities and decays. Each case runs twelve ticks and
// passes if drawing completes; only two cases check values.
TEST(PhaseScope, OddSettingsAndSamplesDrawSafely) {
  const float kHuge = 1e38f, kSubnormal = std::numeric_limits<float>::denorm_min() * 4;
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    float left, right;
  } cases[] = {
      {"1e38 at 25 dB", {{"mAutoGain", "false"}, {"mGainDb", "25"}}, kHuge, -kHuge},
      {"subnormal peak, auto gain", {{"mAutoGain", "true"}}, kSubnormal, kSubnormal},
      {"density 0", {{"mPlotDensity[typeXY]", "0"}, {"mPlotType", "typeXY"}}, 0.5f, 0.5f},
      {"density 11", {{"mPlotDensity[typePolar]", "11"}}, 0.5f, -0.5f},
      {"density 50", {{"mPlotDensity[typePolar]", "50"}, {"mPolarPlotStyle", "ppsLines"}}, 0.5f, 0.1f},
      {"decay 50", {{"mPlotDecay[typeXY]", "50"}, {"mPlotType", "typeXY"}}, 0.5f, 0.1f},
      {"decay 0", {{"mPlotDecay[typePolar]", "0"}, {"mPolarPlotStyle", "ppsPoints"}}, 0.5f, 0.1f},
  };
  for (const auto& c : cases) {
    ScopeFixture f;
    LoadAttributes(f.Config(), c.settings);
    for (int i = 0; i < 12; ++i) {
      f.FeedBuffer(c.left, c.right);
      f.Tick();
    }
    // A subnormal peak must leave auto gain at 1 rather than a huge boost.
    if (std::string(c.name) == "subnormal peak, auto gain") {
      EXPECT_EQ(f.scope->GetModel().GetLastGain(), 1.0f);
    }
    if (std::string(c.name) == "density 50") {
      EXPECT_EQ(f.Config().GetPlotDensity(), 50) << "the stored value is kept, so files round-trip";
    }
  }
}

}  // namespace

namespace {

TEST(PhaseScope, PolarLinesOutlineSilenceOnTheRimAndJumpTheEmptySector) {
  ScopeFixture f;
  f.Config().SetPlotType(KVNPhaseConfig::typePolar, true);
  f.Config().SetPolarPlotStyle(KVNPhaseConfig::ppsLines, true);
  f.Tick();
  f.root.SavePicture("scope-polar-lines-silence");
  EXPECT_EQ(f.root.Pixel(9 + 3, 112 + 114), kGreen) << "the rim at pi";
  // Rim radius 97 straight above the centre.
  EXPECT_EQ(f.root.Pixel(9 + 100, 112 + 114 - 97), kGreen) << "the rim at pi/2";
  // At 5pi/4 and 7pi/4 the offsets are 97 / sqrt 2, about 68.6, truncated to 68 each way.
  EXPECT_EQ(f.root.Pixel(9 + 100 - 68, 112 + 114 + 68), kGreen) << "the rim at 5pi/4";
  EXPECT_EQ(f.root.Pixel(9 + 100 + 68, 112 + 114 + 68), kGreen) << "the rim at 7pi/4";
  // Along the row through both edge points, every tenth pixel between them is checked: the outline
  // jumps the empty sector and does not join the edges.
  for (std::int32_t x = 100 - 60; x <= 100 + 60; x += 10)
    EXPECT_NE(f.root.Pixel(9 + x, 112 + 114 + 68), kGreen) << "no line across the gap at x " << x;
}

}  // namespace

namespace {

TEST(PhaseScope, TheSwitchMeansOnAtOneAndFollowsTheConfiguration) {
  ScopeFixture f;
  BooleanController& power = f.scope->GetEnableController();
  EXPECT_TRUE(power.IsOn()) << "taken from the configuration at construction";
  // Controller value 0 switches the configuration off, and 1 switches it back on.
  power.SetValue(0);
  EXPECT_FALSE(f.Config().IsPhaseScopeEnabled());
  power.SetValue(1);
  EXPECT_TRUE(f.Config().IsPhaseScopeEnabled());
  // The configuration change reaches the controller through its 'psEn' notification.
  f.Config().SetPhaseScopeEnabled(false, true);
  EXPECT_FALSE(power.IsOn()) << "'psEn'";
  // A settings load sends no 'psEn', but 'gain'.
  LoadAttributes(f.Config(), {{"mPhaseScopeEnabled", "true"}});
  // The load sends 'gain' rather than 'psEn', and the controller still picks up the loaded state.
  EXPECT_TRUE(power.IsOn());
  EXPECT_TRUE(f.Config().IsPhaseScopeEnabled());
}

}  // namespace

namespace {

// In every mode a tick of silence once the picture settled asks for no redraw, a new buffer does,
// and so does a look changed meanwhile; a scope switched off asks for nothing.
TEST(PhaseScope, ATickAsksForARedrawOnlyWhenThePictureChanges) {
  // Type, XY style and polar style: XY points, XY lines, centred XY, and the three polar styles.
  const struct {
    std::int32_t type, xyStyle, polarStyle;
  } modes[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(testing::Message() << "mode " << mode.type << mode.xyStyle << mode.polarStyle);
    ScopeFixture f;
    f.Config().SetPlotType(mode.type, true);
    f.Config().SetXYPlotStyle(mode.xyStyle, true);
    f.Config().SetPolarPlotStyle(mode.polarStyle, true);
    // Reads the update set after the tick and before the flush, so it sees only what that tick
    // asked for.
    auto asks = [&f] {
      f.scope->OnTimer();
      const bool asked = !f.root.GetUpdateSet().empty();
      f.root.Flush();
      return asked;
    };
    f.FeedBuffer(0.5f, -0.25f);
    EXPECT_TRUE(asks());
    // Three hundred ticks let the bins' hold fade out fully, so the picture settles before the
    // checks.
    for (int i = 0; i < 300; ++i) asks();  // the bins' hold fades out
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(asks()) << i;
    f.FeedBuffer(0.5f, -0.25f);
    EXPECT_TRUE(asks());
    for (int i = 0; i < 300; ++i) asks();
    f.Config().SetPhaseColor({0xFFFF, 0, 0}, true);
    EXPECT_TRUE(asks());
    EXPECT_FALSE(asks());
    f.Config().SetPhaseScopeEnabled(false, true);
    // Flushes whatever redraw the switch itself asked for, so the checks below see only the ticks.
    f.root.Flush();
    f.FeedBuffer(0.5f, -0.25f);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(asks()) << i;
  }
}

}  // namespace

namespace {

// The scope keeps one picture, which a configuration change takes at once: the new look shows
// with the next draw, and the tick after it finds nothing left to redraw.
TEST(PhaseScope, AChangedLookShowsAtOnceAndTheNextTickAsksNothing) {
  // Run for both outline and dots, since each draws silence differently.
  for (std::int32_t style : {KVNPhaseConfig::ppsLines, KVNPhaseConfig::ppsPoints}) {
    SCOPED_TRACE(style);
    ScopeFixture f;
    f.Config().SetPlotType(KVNPhaseConfig::typePolar, true);
    f.Config().SetPolarPlotStyle(style, true);
    f.Tick();
    // Silence: the lines outline it on the rim, the dots lie on the rim at pi.
    const Point shown = style == KVNPhaseConfig::ppsLines ? Point{9 + 3, 112 + 114} : Point{12, 226};
    EXPECT_EQ(f.root.Pixel(shown.x, shown.y), kGreen);
    // Setting the colour invalidates at once, before any tick.
    f.Config().SetPhaseColor({0xFFFF, 0, 0}, true);
    EXPECT_FALSE(f.root.GetUpdateSet().empty());
    f.root.Flush();
    EXPECT_EQ(f.root.Pixel(shown.x, shown.y), 0xFF0000u);
    // The picture was already retaken with the change, so this tick finds nothing to redraw.
    f.scope->OnTimer();
    EXPECT_TRUE(f.root.GetUpdateSet().empty());
  }
}

}  // namespace
