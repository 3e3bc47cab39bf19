/*
 * Tests the editor's phase-and-balance panel and the SideToMidRatio smoother behind its ratio bar.
 * PanelAccess extends the panel fixture so a test can reach the panel, its controls by id and the
 * phase service's KVNPhaseConfig. Most tests change the configuration and check that controls,
 * readouts and enabled states follow, or work a control and check that the configuration follows.
 * Loading is checked through whole settings text and through the panel's own LoadPhaseConfig,
 * including inputs that must change nothing. A layout test checks that every child lies inside the
 * panel and overlaps no other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analyser/editor/panel/KorvanePhaseAndBalanceMeterFrame.h"
#include "analyser/editor/panel/SideToMidRatio.h"
#include "analyser/editor/values/KVNValueIncDecFrame.h"
#include "analyser/engine/MeasurementIds.h"
#include "analyser/engine/config/KVNPhaseConfig.h"
#include "analyser/engine/services/KorvanePhaseService.h"
#include "analyser/engine/services/KorvaneServiceList.h"
#include "tests/analyser/editor/support/PanelFixture.h"
#include "toolkit/controls/ColorFrames.h"
#include "toolkit/controls/ControlContainer.h"
#include "toolkit/controls/GenericControl.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/controls/TextFrame.h"
#include "toolkit/meters/AudioMeter.h"
#include "toolkit/meters/DualLevelAudioMeter.h"

using namespace MeasurementIds;

namespace {
// Infinity stands in for a silent channel's level in dB; quiet NaN checks that an update without a
// number is skipped.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ControlFrame casts a control to a reference of its Frame so its enabled state can be read; a
// control that is no Frame makes that cast throw std::bad_cast.
struct PanelAccess : PanelFixture {
  KorvanePhaseAndBalanceMeterFrame& Panel() { return *Find<KorvanePhaseAndBalanceMeterFrame>(); }
  KVNPhaseConfig& Config() { return *plugin.GetServiceList().GetPhaseService().GetPhaseConfig(); }
  GenericControl& Control(std::int32_t id) { return *Panel().FindControl(id); }
  Frame& ControlFrame(std::int32_t id) { return dynamic_cast<Frame&>(Control(id)); }
};
}  // namespace

TEST(SideToMidRatio, FollowsWithAThreeSecondTimeConstantAndStaysANumber) {
  SideToMidRatio first;
  // The first update counts from tick 0, so 1000 ticks pass and the value comes within 1.2 of side
  // minus mid: -30 - (-10) = -20.
  EXPECT_NEAR(first.Update(1000, -30.0f, -10.0f), -20.0f, 1.2f) << "the first update counts from tick 0";
  // Two updates at the same tick pass no time, so the value does not move.
  EXPECT_EQ(first.Update(1000, 0.0f, 0.0f), first.Get()) << "no time passed";
  const float before = first.Get();
  // An earlier tick leaves the value alone but still stores 900 as the last tick, so the next
  // update counts its time from there.
  EXPECT_EQ(first.Update(900, 0.0f, 0.0f), before) << "time ran back";
  EXPECT_EQ(first.GetLastTick(), 900);
  // A NaN level leaves the value as it was but still moves the last tick on to 901.
  EXPECT_EQ(first.Update(901, kNaN, -10.0f), before) << "not a number is skipped";
  EXPECT_EQ(first.GetLastTick(), 901);

  SideToMidRatio silentSide;
  // About a thousand updates with the side at -infinity pull the ratio below -500 yet keep it
  // finite, which lets the equal levels that follow bring it back to within 0.01 of 0.
  for (std::int64_t tick = 2; tick < 2000; tick += 2) silentSide.Update(tick, -kInf, -20.0f);
  EXPECT_TRUE(std::isfinite(silentSide.Get()));
  EXPECT_LT(silentSide.Get(), -500.0f);
  for (std::int64_t tick = 2000; tick < 4000; tick += 2) silentSide.Update(tick, -20.0f, -20.0f);
  EXPECT_NEAR(silentSide.Get(), 0.0f, 0.01f) << "and recovers";

  // The weight of an update is the smoothing coefficient of the time since the last one.
  SideToMidRatio ratio;
  ratio.Update(1, 0.0f, 0.0f);
  // From tick 1 to 61 is a 60-tick gap, whose weight is SmoothingCoefficient(3.0, 1.0); starting
  // from 0, the value moves to -10 times that weight.
  ratio.Update(61, -10.0f, 0.0f);
  EXPECT_FLOAT_EQ(ratio.Get(), float(-10.0 * SmoothingCoefficient(3.0, 1.0)));
}

TEST(Panel, ConfigurationChangesSetTheControlsQuietly) {
  PanelAccess f;
  // With true as the second argument the gain control shows 12.5 truncated to 12, and setting the
  // control does not write 12 back into the configuration.
  f.Config().SetGainDb(12.5f, true);
  EXPECT_EQ(f.Control(KorvanePhaseAndBalanceMeterFrame::kGain).GetValue(), 12);
  EXPECT_EQ(f.Config().GetGainDb(), 12.5f) << "not rewritten as 12";
  EXPECT_EQ(f.Panel().GetReadout(KorvanePhaseAndBalanceMeterFrame::kGainText)->GetText(), "12");

  f.Config().SetPlotDensity(8, true);
  EXPECT_EQ(f.Control(KorvanePhaseAndBalanceMeterFrame::kDensity).GetValue(), 8);
  EXPECT_EQ(f.Panel().GetReadout(KorvanePhaseAndBalanceMeterFrame::kDensityText)->GetText(), "8");

  // The opposite direction: setting a control's value writes it into the configuration.
  f.Control(KorvanePhaseAndBalanceMeterFrame::kDecay).SetValue(3);
  EXPECT_EQ(f.Config().GetPlotDecay(), 3) << "a control change goes to the configuration";
  f.Control(KorvanePhaseAndBalanceMeterFrame::kAutoGain).SetValue(1);
  EXPECT_TRUE(f.Config().GetAutoGain());
  // Auto gain on disables the manual gain control.
  EXPECT_FALSE(f.ControlFrame(KorvanePhaseAndBalanceMeterFrame::kGain).IsEnabled());
}

TEST(Panel, APlotTypeStepShowsThatTypesDensityAndDecay) {
  PanelAccess f;
  using Panel = KorvanePhaseAndBalanceMeterFrame;
  // Each plot type keeps its own density and decay. The first loop stores them per type with false
  // as the second argument; the second loop then shows the panel reloading both on each type
  // change: type 0 shows 3 and 7, type 1 shows 4 and 6, type 2 shows 5 and 5.
  for (std::int32_t type : {0, 1, 2}) {
    f.Config().SetPlotType(type, false);
    f.Config().SetPlotDensity(3 + type, false);
    f.Config().SetPlotDecay(7 - type, false);
  }
  for (std::int32_t type : {0, 1, 2}) {
    f.Config().SetPlotType(type, true);
    EXPECT_EQ(f.Control(Panel::kDensity).GetValue(), 3 + type) << type;
    EXPECT_EQ(f.Panel().GetReadout(Panel::kDensityText)->GetText(), std::to_string(3 + type)) << type;
    EXPECT_EQ(f.Control(Panel::kDecay).GetValue(), 7 - type) << type;
    EXPECT_EQ(f.Panel().GetReadout(Panel::kDecayText)->GetText(), std::to_string(7 - type)) << type;
  }
}

TEST(Panel, PlotTypeAndStyleStepWrapAndPolarDisablesTheGain) {
  PanelAccess f;
  // Type 2 is Polar, and next wraps it to 0. In the XY type the style step changes neither the XY
  // nor the polar style.
  f.Config().SetPlotType(2, true);
  f.Panel().ControlValueChanged(KorvanePhaseAndBalanceMeterFrame::kPlotTypeNext, 1, nullptr);
  EXPECT_EQ(f.Config().GetPlotType(), 0);
  const std::int32_t xyStyle = f.Config().GetXYPlotStyle();
  const std::int32_t polarStyle = f.Config().GetPolarPlotStyle();
  f.Panel().ControlValueChanged(KorvanePhaseAndBalanceMeterFrame::kStyleNext, 1, nullptr);
  EXPECT_EQ(f.Config().GetXYPlotStyle(), xyStyle);
  EXPECT_EQ(f.Config().GetPolarPlotStyle(), polarStyle) << "styles step only in the polar type";
  EXPECT_TRUE(f.ControlFrame(KorvanePhaseAndBalanceMeterFrame::kAutoGain).IsEnabled());

  // Previous from 0 wraps to Polar, which disables auto gain, the gain control and its readout.
  f.Panel().ControlValueChanged(KorvanePhaseAndBalanceMeterFrame::kPlotTypePrevious, 1, nullptr);
  EXPECT_EQ(f.Config().GetPlotType(), 2);
  EXPECT_FALSE(f.ControlFrame(KorvanePhaseAndBalanceMeterFrame::kAutoGain).IsEnabled());
  EXPECT_FALSE(f.ControlFrame(KorvanePhaseAndBalanceMeterFrame::kGain).IsEnabled());
  EXPECT_FALSE(f.Panel().GetReadout(KorvanePhaseAndBalanceMeterFrame::kGainText)->IsEnabled());
  // Polar styles wrap both ways between 2 and 0.
  f.Config().SetPolarPlotStyle(2, true);
  f.Panel().ControlValueChanged(KorvanePhaseAndBalanceMeterFrame::kStyleNext, 1, nullptr);
  EXPECT_EQ(f.Config().GetPolarPlotStyle(), 0);
  f.Panel().ControlValueChanged(KorvanePhaseAndBalanceMeterFrame::kStylePrevious, 1, nullptr);
  EXPECT_EQ(f.Config().GetPolarPlotStyle(), 2);
}

TEST(Panel, TheRatioBarStopsAtMinusFiftyWhileTheAlarmGetsTheTrueValue) {
  PanelAccess f;
  // With identical channels the alarm gets the true ratio, below -50 dB, while the bar stops at
  // -50; the mid meter still shows the tone above -20.
  f.Play(Sine(0.5f), Sine(0.5f), 400);
  EXPECT_LT(f.Alarms().GetValueByName(kSideToMidRatio), -50.0f);
  EXPECT_EQ(f.Panel().GetRatioMeter().GetLevel(), -50.0f);
  EXPECT_GT(f.Panel().GetMidMeter().GetDisplayLevel(0), -20.0f);
}

TEST(Panel, ActivatingOrClearingTheCorrelationAlarmResetsTheMinimumHold) {
  PanelAccess f;
  // Opposite sines drive the correlation's minimum hold below 0. Clearing the correlation alarm
  // resets the hold to +1, and the alarm's value then reads 100.
  f.Play(Sine(0.5f), Sine(-0.5f), 60);
  KorvanePhaseService& phase = f.plugin.GetServiceList().GetPhaseService();
  ASSERT_LT(phase.GetCorrelationMinHold(), 0.0f);
  f.Alarms().ClearAlarm(kCorrelationInst);
  EXPECT_EQ(phase.GetCorrelationMinHold(), 1.0f);
  EXPECT_EQ(f.Alarms().GetValueByName(kCorrelationInst), 100.0f);
}

TEST(Panel, LoadsThePhaseConfigurationOfASettingsFileAndIgnoresEveryFailure) {
  PanelAccess f;
  f.Config().SetPlotType(1, true);
  const std::string saved = f.plugin.LiveSettingsText();
  f.Config().SetPlotType(2, true);
  // No text, empty text, a cut-off archive and text that is no XML each leave plot type 2 in
  // place; only the saved text brings back 1.
  for (const std::optional<std::string>& bad :
       {std::optional<std::string>{}, std::optional<std::string>{""},
        std::optional<std::string>{"<obj_archive"}, std::optional<std::string>{"not xml at all"}}) {
    f.Panel().LoadPhaseConfig(bad);
    EXPECT_EQ(f.Config().GetPlotType(), 2);
  }
  f.Panel().LoadPhaseConfig(saved);
  EXPECT_EQ(f.Config().GetPlotType(), 1);
}

TEST(Panel, TheSteppersStepThePlotTypeAndOnlyThePolarStyle) {
  PanelAccess f;
  f.Config().SetPlotType(2, true);
  KVNValueIncDecFrame& style = f.Panel().GetStyleStepper();
  EXPECT_TRUE(style.GetRightButton()->IsEnabled());
  EXPECT_EQ(f.Panel().GetReadout(KorvanePhaseAndBalanceMeterFrame::kPlotTypeText)->GetText(), "Polar");
  auto* type = dynamic_cast<InstantActionButton*>(
      f.Panel().FindControl(KorvanePhaseAndBalanceMeterFrame::kPlotTypeNext));
  ASSERT_NE(type, nullptr);
  // A press and a release make one step. Next from Polar wraps to XY, where the style stepper's
  // right button is disabled and pressing it leaves the XY style unchanged.
  type->Mouse(Frame::kMouseDown, 2, 2);
  type->Mouse(Frame::kMouseUp, 2, 2);
  EXPECT_EQ(f.Config().GetPlotType(), 0) << "next from Polar is XY";
  EXPECT_EQ(f.Panel().GetReadout(KorvanePhaseAndBalanceMeterFrame::kPlotTypeText)->GetText(), "XY");
  EXPECT_FALSE(style.GetRightButton()->IsEnabled());
  const std::int32_t xyStyle = f.Config().GetXYPlotStyle();
  style.GetRightButton()->Mouse(Frame::kMouseDown, 2, 2);
  style.GetRightButton()->Mouse(Frame::kMouseUp, 2, 2);
  EXPECT_EQ(f.Config().GetXYPlotStyle(), xyStyle);

  // The scope's switch drives the configuration through the scope's controller.
  BooleanButton& scopeSwitch = f.Panel().GetScopeSwitch();
  EXPECT_EQ(scopeSwitch.GetValue(), f.Config().IsPhaseScopeEnabled() ? 1 : 0);
  const bool wasOn = f.Config().IsPhaseScopeEnabled();
  // Pressing the switch toggles the configuration. Setting the configuration back then moves the
  // switch, so both directions are checked.
  scopeSwitch.Mouse(Frame::kMouseDown, 2, 2);
  scopeSwitch.Mouse(Frame::kMouseUp, 2, 2);
  EXPECT_EQ(f.Config().IsPhaseScopeEnabled(), !wasOn);
  f.Config().SetPhaseScopeEnabled(wasOn, true);
  EXPECT_EQ(scopeSwitch.GetValue(), wasOn ? 1 : 0) << "the switch follows the configuration";
  EXPECT_EQ(f.Config().IsPhaseScopeEnabled(), wasOn);
}

namespace {

// One state of every setting the panel shows, and how the panel shows it.
struct PanelState {
  std::int32_t plotType, style;
  bool autoGain;
  float gainDb;
  bool gate;
  std::int32_t density, decay;
  Color colour;
  bool scopeOn;
  const char *typeText, *styleText, *gainText, *densityText, *decayText;

  // The plot type is set first because density, decay and style are kept per type; setting it
  // first makes them land on this state's type. The style goes to the polar or the XY setter to
  // match that type.
  void SetInto(KVNPhaseConfig& config) const {
    config.SetPlotType(plotType, true);
    if (plotType == KVNPhaseConfig::typePolar)
      config.SetPolarPlotStyle(style, true);
    else
      config.SetXYPlotStyle(style, true);
    config.SetAutoGain(autoGain, true);
    config.SetGainDb(gainDb, true);
    config.SetLowLevelGate(gate, true);
    config.SetPlotDensity(density, true);
    config.SetPlotDecay(decay, true);
    // Colour's 16-bit channels are passed through ZEBCanvas::SerializableColorSpec, the form the
    // configuration stores.
    config.SetPhaseColor(ZEBCanvas::SerializableColorSpec(colour.red, colour.green, colour.blue), true);
    config.SetPhaseScopeEnabled(scopeOn, true);
  }
};

// The gain control shows gainDb truncated to an int. Auto gain is enabled only outside Polar, the
// gain only when the type is not Polar and auto gain is off, and the style stepper's right button
// only in Polar.
void ExpectPanelShows(PanelAccess& f, const PanelState& s) {
  using P = KorvanePhaseAndBalanceMeterFrame;
  const bool polar = s.plotType == KVNPhaseConfig::typePolar;
  EXPECT_EQ(f.Control(P::kAutoGain).GetValue(), s.autoGain ? 1 : 0);
  EXPECT_EQ(f.Control(P::kLowLevelGate).GetValue(), s.gate ? 1 : 0);
  EXPECT_EQ(f.Control(P::kGain).GetValue(), std::int32_t(s.gainDb));
  EXPECT_EQ(f.Control(P::kDensity).GetValue(), s.density);
  EXPECT_EQ(f.Control(P::kDecay).GetValue(), s.decay);
  EXPECT_EQ(f.Panel().GetScopeSwitch().GetValue(), s.scopeOn ? 1 : 0);
  EXPECT_EQ(*f.Panel().GetColourFill().GetColor(), s.colour);
  EXPECT_EQ(f.Panel().GetReadout(P::kPlotTypeText)->GetText(), s.typeText);
  EXPECT_EQ(f.Panel().GetReadout(P::kStyleText)->GetText(), s.styleText);
  EXPECT_EQ(f.Panel().GetReadout(P::kGainText)->GetText(), s.gainText);
  EXPECT_EQ(f.Panel().GetReadout(P::kDensityText)->GetText(), s.densityText);
  EXPECT_EQ(f.Panel().GetReadout(P::kDecayText)->GetText(), s.decayText);
  EXPECT_EQ(f.ControlFrame(P::kAutoGain).IsEnabled(), !polar);
  EXPECT_EQ(f.ControlFrame(P::kGain).IsEnabled(), !polar && !s.autoGain);
  EXPECT_EQ(f.Panel().GetStyleStepper().GetRightButton()->IsEnabled(), polar);
  // The swatch, in the editor's coordinates.
  f.root.Flush();
  // The colour swatch pixel at panel-relative (369, 273), moved down by the panel's 24 rows.
  EXPECT_EQ(f.root.Pixel(369, 24 + 273), ToPixel(s.colour));
}

}  // namespace

TEST(Panel, AfterALoadEveryControlShowsTheLoadedSettings) {
  // The two states differ in every field, so a load that skipped any one setting would show the
  // wrong value.
  const PanelState a{KVNPhaseConfig::typeXY,
                     KVNPhaseConfig::xysLines,
                     false,
                     7.0f,
                     false,
                     3,
                     9,
                     Color{0x1212, 0x3434, 0x5656},
                     false,
                     "XY",
                     "Lines",
                     "7",
                     "3",
                     "9"};
  const PanelState b{KVNPhaseConfig::typePolar,
                     KVNPhaseConfig::ppsPoints,
                     true,
                     12.0f,
                     true,
                     8,
                     2,
                     Color{0xFFFF, 0x8080, 0x0101},
                     true,
                     "Polar",
                     "Points",
                     "12",
                     "8",
                     "2"};
  PanelAccess f;
  a.SetInto(f.Config());
  // Each state is captured after it is set, and b is left current, so loading a first really
  // changes every control.
  const std::string savedA = f.plugin.LiveSettingsText();
  b.SetInto(f.Config());
  const std::string savedB = f.plugin.LiveSettingsText();
  ExpectPanelShows(f, b);

  // The settings load of the header, the default settings and a host chunk; the panel's own.
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "settings" : "phase configuration");
    // Each load switches to a state that differs from the one before it. This happens through both
    // paths: ApplySettingsText for the whole settings, and LoadPhaseConfig for the panel's part.
    for (const auto& [text, state] : {std::pair{&savedA, &a}, std::pair{&savedB, &b}}) {
      if (whole)
        ASSERT_TRUE(f.plugin.ApplySettingsText(*text));
      else
        f.Panel().LoadPhaseConfig(*text);
      ExpectPanelShows(f, *state);
    }
  }
  f.root.SavePicture("panel-after-load");
}

// A slip in the layout puts a widget over another or off the panel, where it hides or is hidden.
TEST(Panel, EveryWidgetLiesInsideThePanelAndOverlapsNoOther) {
  PanelAccess f;
  KorvanePhaseAndBalanceMeterFrame& panel = f.Panel();
  const std::vector<Frame*>& widgets = panel.GetChildren();
  // The exact count of 33 children makes a widget added or lost fail here before the layout
  // checks.
  ASSERT_EQ(widgets.size(), 33u);
  // Bounds run from left and top up to, but not including, right and bottom.
  const auto bounds = [](const Frame& frame) {
    return Rect{frame.GetX(), frame.GetY(), frame.GetX() + frame.GetWidth(),
                frame.GetY() + frame.GetHeight()};
  };
  const Rect inside{0, 0, panel.GetWidth(), panel.GetHeight()};
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const Rect a = bounds(*widgets[i]);
    EXPECT_TRUE(a.left >= inside.left && a.top >= inside.top && a.right <= inside.right &&
                a.bottom <= inside.bottom)
        << "widget " << i << " at (" << a.left << ", " << a.top << ")";
    for (std::size_t j = i + 1; j < widgets.size(); ++j) {
      const Rect b = bounds(*widgets[j]);
      // Strict comparisons on these half-open bounds let widgets share an edge without counting as
      // an overlap.
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          << "widgets " << i << " and " << j << " at (" << a.left << ", " << a.top << ") and (" << b.left
          << ", " << b.top << ")";
    }
  }
}
