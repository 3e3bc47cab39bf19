/*
 * Builds the phase-and-balance panel. It lays down the panel background, then turns each row of
 * the layout table into a widget: balance and correlation meters, the phase scope and its switch,
 * mid and side level bars, a side-to-mid ratio bar, alarm displays, steppers, sliders, readouts,
 * checkboxes, a colour swatch and a picker. Control changes go through ControlValueChanged into
 * the phase configuration with notification. The configuration's messages then return to
 * OnPhaseConfigMessage, which sets controls quietly and refreshes readouts. Two timers push
 * correlation and balance values to the alarms and feed the mid/side bars, and alarm messages
 * reset the held values behind them.
 */
#include "analyser/editor/panel/KorvanePhaseAndBalanceMeterFrame.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "analyser/editor/alarms/KVNAlarmGroupNotificationFrame.h"
#include "analyser/editor/alarms/KVNAlarmSeverityButton.h"
#include "analyser/editor/alarms/KVNAlarmTHDispFrame.h"
#include "analyser/editor/alarms/KVNAlarmedValueDispFrame.h"
#include "analyser/editor/main/InventoryPoints.h"
#include "analyser/editor/meters/KVNPhaseCorrelationMeterFrame.h"
#include "analyser/editor/meters/KorvaneBalanceMeterFrame.h"
#include "analyser/editor/panel/PanelLayout.h"
#include "analyser/editor/scope/KorvanePhaseFrame.h"
#include "analyser/editor/values/KVNTextConvertor.h"
#include "analyser/editor/values/KVNValueIncDecFrame.h"
#include "analyser/engine/Korvane.h"
#include "analyser/engine/MeasurementIds.h"
#include "analyser/engine/alarms/KVNAlarmManager.h"
#include "analyser/engine/alarms/PhaseAndBalanceAlarms.h"
#include "analyser/engine/config/KVNPhaseConfig.h"
#include "analyser/engine/services/KorvaneBalanceService.h"
#include "analyser/engine/services/KorvanePhaseService.h"
#include "analyser/engine/services/KorvaneServiceList.h"
#include "analyser/resources/BitmapInventory.h"
#include "framework/archive/XMLArchive.h"
#include "framework/metering/MeteringManager.h"
#include "platform/Clock.h"
#include "toolkit/controls/ColorFrames.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/controls/PixMapSlider.h"
#include "toolkit/controls/TextFrame.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/frames/Redraw.h"
#include "toolkit/meters/AudioMeter.h"
#include "toolkit/meters/DualLevelAudioMeter.h"

using ZEBCanvas::ColorFillFrame;
using ZEBCanvas::ColorPickerFrame;

namespace {

using namespace panellayout;

// These counts size the style-name tables, and kPolarStyles also bounds the wrap of the polar
// style stepper.
constexpr std::int32_t kPolarStyles = 3;
constexpr std::int32_t kXYStyles = 2;
constexpr std::int32_t kReaderHoldTicks = 15;

// Mid and side are sums of the two channels: 6 dB down, a mono signal's mid bar shows its channels'
// level.
constexpr float kMidSideOffsetDb = 6.0f;
// Correlations reach the alarms in percent.
constexpr float kPercent = 100.0f;

// The mid and side bars: two zones of one colour, a white peak colour; the peak level is their
// main channel, the average the secondary one.
constexpr float kLowerZoneDb = -60.0f;
constexpr Color kBarPeakColour{0xFFFF, 0xFFFF, 0xFFFF};
constexpr std::int32_t kBarZones = 2;
// UpdateMidSideMeters passes the peak first and the average second, matching these channels.
constexpr std::int32_t kPeakChannel = 0;
constexpr std::int32_t kAverageChannel = 1;
constexpr float kBarKneeDb = -26.0f;
constexpr std::int32_t kBarKneePixels = 100;
// With zero attack, a bar jumps straight to a higher level.
constexpr float kBarAttackSeconds = 0.0f;
constexpr float kPeakReleaseSeconds = 3.0f;
constexpr float kAverageReleaseSeconds = 10.0f;
constexpr float kBarFallAcceleration = -0.5f;

// The ratio bar: one colour on black, falling slowly.
constexpr Color kRatioBackground{0, 0, 0};
constexpr float kRatioFloorDb = -40.0f;
constexpr float kRatioScaleCurve = 0.5f;
constexpr float kRatioFallRate = 9.0f;
constexpr std::int32_t kRatioPeakThickness = 2;
constexpr float kRatioPeakFallRate = 6.0f;

constexpr Point kStepperTextOffsets{2, 2};
constexpr const bitmaps::Region& kSliderThumb = bitmaps::RegionNamed("slider thumb");
// These are one-pixel colour chips. NewReadout reads the pixel at each origin to get the readout
// text colours.
constexpr const bitmaps::Region& kReadoutText = bitmaps::RegionNamed("readout text colour");
constexpr const bitmaps::Region& kDisabledText = bitmaps::RegionNamed("disabled text colour");

// row.id indexes kAlarms directly, so every alarm row's id must lie within that table.
const AlarmLook& AlarmOf(const Row& row) { return kAlarms[row.id]; }

// Cuts toward zero instead of rounding: -3.7 shows as -3 and 12.9 as 12. Thirty-two characters
// hold any long long.
std::string Whole(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<long long>(std::trunc(value)));
  return std::string(text, result.ptr);
}

// This is a modulo that stays in [0, count) for negative values: Wrap(-1, 3) is 2 and Wrap(3, 3)
// is 0.
std::int32_t Wrap(std::int32_t value, std::int32_t count) { return ((value % count) + count) % count; }

// Truncates toward zero, so -6.8 dB gives -6. An infinite or NaN gain gives 0, since casting
// either to an integer is undefined.
std::int32_t WholeGain(float db) { return std::isfinite(db) ? static_cast<std::int32_t>(db) : 0; }

}  // namespace

KorvanePhaseAndBalanceMeterFrame::KorvanePhaseAndBalanceMeterFrame(Korvane* plugin, Frame* parent,
                                                                   std::int32_t x, std::int32_t y)
    : PixMapDrawFrame(parent, RectFromOriginSize({x, y}, kWidth, kHeight), Sprite{}),
      TimerClient<KorvanePhaseAndBalanceMeterFrame>(plugin, this),
      MessageSubscriber<KorvanePhaseAndBalanceMeterFrame>(plugin),
      ControlContainer(plugin, 0),
      mBackground(GetRoot(), bitmaps::kPanel),
      mSprites(GetRoot(), bitmaps::kSprites) {
  // The base was built with an empty sprite because the background member exists only now, so it
  // is set here without a redraw.
  SetPixMap(Sprite{mBackground.Get(), {0, 0}}, kNoRedraw);
  // The services and the configuration must be fetched before any row is built, because Build and
  // the readouts read mConfig.
  mAlarmManager = &plugin->GetAlarmManager();
  mPhaseService = &plugin->GetServiceList().GetPhaseService();
  mBalanceService = &plugin->GetServiceList().GetBalanceService();
  mConfig = mPhaseService->GetPhaseConfig();
  // The alarms are registered first so that each FindAlarm below can find its record.
  RegisterPhaseAndBalanceAlarms(*mAlarmManager);
  mCorrelationInstAlarm = mAlarmManager->FindAlarm(MeasurementIds::kCorrelationInst);
  mCorrelationAvgAlarm = mAlarmManager->FindAlarm(MeasurementIds::kCorrelationAvg);
  mBalanceLevelAlarm = mAlarmManager->FindAlarm(MeasurementIds::kBalanceLevel);
  mSideToMidRatioAlarm = mAlarmManager->FindAlarm(MeasurementIds::kSideToMidRatio);

  // One reader is taken per meter of the balance service, and UpdateMidSideMeters reads all four
  // on its timer.
  mSidePeak = mBalanceService->GetSidePeakMeter().AddReader();
  mMidPeak = mBalanceService->GetMidPeakMeter().AddReader();
  mSideAverage = mBalanceService->GetSideAverageMeter().AddReader();
  mMidAverage = mBalanceService->GetMidAverageMeter().AddReader();
  for (MeteringReader* reader : {mSidePeak.get(), mMidPeak.get(), mSideAverage.get(), mMidAverage.get()})
    reader->SetHoldTicks(kReaderHoldTicks);
  // Rows are built in table order. mScope, mPicker, mColourFill, mStyleStepper, mScopeSwitch and
  // the bars are set only by their rows, so the table must contain them, and the scope row must
  // come before the scope switch row, which reads mScope.
  for (const Row& row : kRows) Build(plugin, row);
  // Readouts are filled only after every row exists, because steppers add their text frames to
  // mReadouts while they are being built.
  for (std::int32_t readout : {kGainText, kPlotTypeText, kStyleText, kDensityText, kDecayText})
    UpdateSettingText(readout);

  mStyleStepper->SetEnabled(mConfig->GetPlotType() == KVNPhaseConfig::typePolar);
  UpdateControlEnables();
  // The two timers run at different rates, with key 0 for the alarm push and key 1 for the
  // mid/side feed.
  AddTimer(TimerManager::kPeriodic, kAlarmTimerTicks, &KorvanePhaseAndBalanceMeterFrame::PushAlarmValues, 0);
  AddTimer(TimerManager::kPeriodic, kMidSideTimerTicks,
           &KorvanePhaseAndBalanceMeterFrame::UpdateMidSideMeters, 1);
  Subscribe(mAlarmManager->GetMessageClass(KVNAlarmManager::kAlarmMessageClass), 0,
            &KorvanePhaseAndBalanceMeterFrame::OnAlarmMessage);
  Subscribe(mConfig->GetMessageClass(KVNPhaseConfig::kMessageClass), 1,
            &KorvanePhaseAndBalanceMeterFrame::OnPhaseConfigMessage);
  // The picker subscription needs mPicker, which its row has created above.
  Subscribe(mPicker->GetMsgClass(), 2, &KorvanePhaseAndBalanceMeterFrame::OnColorPicked);
}

// Subscriptions stop first so that no message handler runs on a panel that is being destroyed.
KorvanePhaseAndBalanceMeterFrame::~KorvanePhaseAndBalanceMeterFrame() { StopSubscriptions(); }

// Makes one widget per row according to its kind. Frames that are not stored in a member are not
// touched again here.
void KorvanePhaseAndBalanceMeterFrame::Build(Korvane* plugin, const Row& row) {
  const Point at = row.at;
  const bitmaps::Region* picture = row.picture;
  switch (row.kind) {
    case Widget::kBalanceMeter:
      new KorvaneBalanceMeterFrame(plugin, this, at.x, at.y);
      break;
    case Widget::kScope:
      // The scope gets the bitmap id of the row's picture and that picture's origin as the source
      // of its background.
      mScope = new KorvanePhaseFrame(plugin, this, BoundsOf(row), picture->bitmap, OriginOf(*picture));
      break;
    case Widget::kLevelBar:
      (row.id == kMid ? mMidMeter : mSideMeter) = NewLevelBar(row);
      break;
    case Widget::kRatioBar:
      NewRatioBar(row);
      break;
    case Widget::kAlarmValue:
      // The clear list is empty: a press clears the display's own alarm, with or without Shift.
      new KVNAlarmedValueDispFrame(plugin, this, at.x, at.y, AlarmOf(row).name, {}, AlarmOf(row).convertor);
      break;
    case Widget::kAlarmThreshold:
      new KVNAlarmTHDispFrame(plugin, this, at.x, at.y, {AlarmOf(row).name}, AlarmOf(row).thresholdPrecision,
                              AlarmOf(row).thresholdStep);
      break;
    case Widget::kAlarmSeverity:
      new KVNAlarmSeverityButton(plugin, this, at.x, at.y, {AlarmOf(row).name}, AlarmOf(row).fiveLevels,
                                 AlarmOf(row).severityPicture);
      break;
    case Widget::kGroupNotification:
      new KVNAlarmGroupNotificationFrame(plugin, this, BoundsOf(row), SpriteOf(mBackground.Get(), *picture),
                                         AlarmOf(row).name);
      break;
    case Widget::kStepper:
      NewStepper(row);
      break;
    case Widget::kSlider:
      NewSlider(row);
      break;
    case Widget::kReadout:
      // Each readout row is stored at its own id, which is the index that UpdateSettingText looks
      // up.
      mReadouts[row.id] = NewReadout(row);
      break;
    case Widget::kSwatch:
      mColourFill = new ColorFillFrame(this, BoundsOf(row), 0);
      // The swatch starts with the configuration's colour, and kColourChanged keeps it in step
      // afterwards.
      mColourFill->SetColor(PhaseColour(), kNoRedraw);
      break;
    case Widget::kPicker:
      // The palette looks the same pressed or not.
      mPicker = new ColorPickerFrame(this, BoundsOf(row), mBackground.Get(), OriginOf(*picture),
                                     OriginOf(*picture));
      break;
    case Widget::kCheckbox:
      NewCheckbox(row);
      break;
    case Widget::kCorrelationMeter:
      new KVNPhaseCorrelationMeterFrame(plugin, this, at.x, at.y);
      break;
    case Widget::kScopeSwitch:
      // Image 0 off, image 1 on; the scope's own controller, no control of the panel.
      mScopeSwitch = new BooleanButton(this, BoundsOf(row), SpriteOf(mSprites.Get(), *picture),
                                       ControlOptions().Controller(&mScope->GetEnableController()));
      break;
  }
}

// Both zones share one bar colour, sampled from the panel background at the row picture's origin,
// with white as the peak colour. Mid and side differ only in the upper threshold from
// kUpperZoneDb. Peak hold is off on both channels, and the peak falls back in 3 s while the
// average takes 10 s.
DualLevelAudioMeter* KorvanePhaseAndBalanceMeterFrame::NewLevelBar(const Row& row) {
  auto* meter = new DualLevelAudioMeter(this, BoundsOf(row), kBarZones);
  const Color bar = mBackground.Get()->GetPixelColor(OriginOf(*row.picture));
  meter->SetZoneThreshold(0, kLowerZoneDb, kNoRedraw);
  meter->SetZoneColors(0, bar, kBarPeakColour, nullptr);
  // kUpperZoneDb is indexed by row id, so level-bar ids must lie within that table.
  meter->SetZoneThreshold(1, kUpperZoneDb[row.id], kNoRedraw);
  meter->SetZoneColors(1, bar, kBarPeakColour, nullptr);
  meter->SetMainChannel(kPeakChannel);
  meter->SetShowSecondary(true);
  meter->SetPeakHold(false, kPeakChannel);
  meter->SetPeakHold(false, kAverageChannel);
  meter->SetScaleKneeLevel(kBarKneeDb);
  meter->SetScaleKneeLength(kBarKneePixels);
  meter->SetAttackTime(kBarAttackSeconds, kPeakChannel);
  meter->SetReleaseTime(kPeakReleaseSeconds, kPeakChannel);
  meter->SetAttackTime(kBarAttackSeconds, kAverageChannel);
  meter->SetReleaseTime(kAverageReleaseSeconds, kAverageChannel);
  meter->SetFallAcceleration(kBarFallAcceleration);
  return meter;
}

void KorvanePhaseAndBalanceMeterFrame::NewRatioBar(const Row& row) {
  // All four meter colours are the single colour sampled from the background, drawn on black.
  mRatioMeter = new GainReductionMeter(this, BoundsOf(row));
  const Color ratio = mBackground.Get()->GetPixelColor(OriginOf(*row.picture));
  mRatioMeter->SetFloorLevel(kRatioFloorDb);
  mRatioMeter->SetScaleCurve(kRatioScaleCurve);
  mRatioMeter->SetColors(kRatioBackground, ratio, ratio, ratio, ratio, kRedraw);
  mRatioMeter->SetFallRate(kRatioFallRate);
  mRatioMeter->SetPeakHold(false);
  mRatioMeter->SetPeakMarkerThickness(kRatioPeakThickness);
  mRatioMeter->SetPeakFallRate(kRatioPeakFallRate);
}

void KorvanePhaseAndBalanceMeterFrame::NewStepper(const Row& row) {
  // row.id indexes kSteppers. The stepper's buttons become panel controls under that entry's next
  // and previous ids, and its text frame becomes the readout under its text id.
  const StepperIds& ids = kSteppers[row.id];
  auto* stepper = new KVNValueIncDecFrame(this, row.at.x, row.at.y, row.size.width, kStepperTextOffsets,
                                          TextFrame::kCentred);
  AddControl(stepper->GetRightButton(), ids.next, kNotOwned);
  AddControl(stepper->GetLeftButton(), ids.previous, kNotOwned);
  mReadouts[ids.text] = stepper->GetTextFrame();
  // Only the style stepper is kept, so that the plot type can enable or disable it.
  if (row.id == kStyleStepper) mStyleStepper = stepper;
}

void KorvanePhaseAndBalanceMeterFrame::NewSlider(const Row& row) {
  // row.id indexes kSliders, whose entry supplies the control id, the limits and the starting
  // value.
  const SliderRange& range = kSliders[row.id];
  const bitmaps::Region& track = *row.picture;
  // The track and the thumb both come from the sprites bitmap, and the thumb's rectangle is its
  // image size at its inventory origin.
  const PixMapSlider::Picture picture{mSprites.Get(), OriginOf(track),
                                      ImageRectAt(OriginOf(kSliderThumb), kSliderThumb)};
  auto* slider = new PixMapSlider(this, BoundsOf(row), picture,
                                  ControlOptions()
                                      .Id(range.control)
                                      .Range(range.min, range.max)
                                      .Value(range.defaultValue)
                                      .Flags(kBuffered));
  slider->SetResetOnShiftClick(true);
  // The starting value is replaced at once, quietly, by the configuration's current value.
  slider->SetValueQuiet(SliderValue(range.control));
  AddControl(slider, range.control, kNotOwned);
}

// Any id other than density and decay is taken to be the gain slider.
std::int32_t KorvanePhaseAndBalanceMeterFrame::SliderValue(std::int32_t id) const {
  switch (id) {
    case kDensity:
      return mConfig->GetEffectivePlotDensity();
    case kDecay:
      return mConfig->GetEffectivePlotDecay();
    default:
      return WholeGain(mConfig->GetGainDb());
  }
}

StaticTextPMFrame* KorvanePhaseAndBalanceMeterFrame::NewReadout(const Row& row) {
  OGWorld* sprites = mSprites.Get();
  auto* readout = new StaticTextPMFrame(this, BoundsOf(row), SpriteOf(sprites, *row.picture), 0, 0);
  readout->SetFont(DrawContext::kSmallFont, kNoRedraw);
  readout->SetAlignment(TextFrame::kCentred, kNoRedraw);
  // The text colours come from one-pixel chips in the sprites bitmap.
  readout->SetTextColor(sprites->GetPixelColor(OriginOf(kReadoutText)), kNoRedraw);
  readout->SetDisabledTextColor(sprites->GetPixelColor(OriginOf(kDisabledText)), kNoRedraw);
  return readout;
}

void KorvanePhaseAndBalanceMeterFrame::NewCheckbox(const Row& row) {
  const bitmaps::Region& box = *row.picture;
  auto* button = new BooleanButton(this, ImageRectAt(row.at, box), SpriteOf(mSprites.Get(), box),
                                   ControlOptions().Id(row.id));
  // Any checkbox other than auto gain is taken to be the low-level gate.
  const bool on = row.id == kAutoGain ? mConfig->GetAutoGain() : mConfig->GetLowLevelGate();
  button->SetValueQuiet(on ? 1 : 0);
  AddControl(button, row.id, kNotOwned);
}

Color KorvanePhaseAndBalanceMeterFrame::PhaseColour() const {
  const ZEBCanvas::SerializableColorSpec& colour = mConfig->GetPhaseColor();
  return Color{colour.mRed, colour.mGreen, colour.mBlue};
}

StaticTextPMFrame* KorvanePhaseAndBalanceMeterFrame::GetReadout(std::int32_t readout) const {
  // Ids outside the array give null.
  return readout >= 0 && readout < std::int32_t(mReadouts.size()) ? mReadouts[readout] : nullptr;
}

// Every change goes to the configuration with notification, and the message that results refreshes
// the readouts and the other controls, so nothing is redrawn here.
void KorvanePhaseAndBalanceMeterFrame::ControlValueChanged(std::int32_t key, std::int32_t value,
                                                           GenericControl*) {
  // The plot type is read before any change, so both style keys test the type that was in force at
  // the click.
  const std::int32_t type = mConfig->GetPlotType();
  switch (key) {
    case kAutoGain:
      mConfig->SetAutoGain(value != 0, KVNPhaseConfig::kNotify);
      break;
    case kLowLevelGate:
      mConfig->SetLowLevelGate(value != 0, KVNPhaseConfig::kNotify);
      break;
    case kGain:
      mConfig->SetGainDb(float(value), KVNPhaseConfig::kNotify);
      break;
    case kPlotTypeNext:
      mConfig->SetPlotType(KVNPhaseConfig::StepPlotType(type, 1), KVNPhaseConfig::kNotify);
      break;
    case kPlotTypePrevious:
      mConfig->SetPlotType(KVNPhaseConfig::StepPlotType(type, -1), KVNPhaseConfig::kNotify);
      break;
    case kStyleNext:
    case kStylePrevious:
      // Style steps apply only to the polar plot, and in other types these keys do nothing. For
      // example, style 0 stepped back wraps to 2.
      if (type == KVNPhaseConfig::typePolar)
        mConfig->SetPolarPlotStyle(
            Wrap(mConfig->GetPolarPlotStyle() + (key == kStyleNext ? 1 : -1), kPolarStyles),
            KVNPhaseConfig::kNotify);
      break;
    case kDensity:
      mConfig->SetPlotDensity(value, KVNPhaseConfig::kNotify);
      break;
    case kDecay:
      mConfig->SetPlotDecay(value, KVNPhaseConfig::kNotify);
      break;
    default:
      break;
  }
}

// Reads the scope settings from settings-file text. It stops without change when the import gives
// no archive or the archive has no phase-service object, and any exception ends the load inside
// this method.
void KorvanePhaseAndBalanceMeterFrame::LoadPhaseConfig(const std::optional<std::string>& text) {
  try {
    const std::unique_ptr<ImportedSettings> imported = Korvane::ImportSettingsFile(text);
    if (!imported || !imported->archive) return;
    Serialization::XMLArchive& archive = *imported->archive;
    if (!archive.EnterObjectPath({KorvanePhaseService::kServiceName})) return;
    // The load's own configuration messages refresh the panel, as handled under
    // kGainMayHaveChanged.
    mConfig->LoadAsObject(archive, "KVNPhaseConfig");
  } catch (...) {
    // A file that cannot be read leaves the scope as it was.
  }
}

// Correlations go out in percent, so 0.42 becomes 42. The instantaneous alarm gets the held
// minimum, and the balance alarm gets the service's balance peak as it is.
void KorvanePhaseAndBalanceMeterFrame::PushAlarmValues() {
  PushAlarmValue(mCorrelationInstAlarm, mPhaseService->GetCorrelationMinHold() * kPercent);
  PushAlarmValue(mCorrelationAvgAlarm, mPhaseService->GetCorrelationAverage() * kPercent);
  PushAlarmValue(mBalanceLevelAlarm, mBalanceService->GetBalancePeak());
}

void KorvanePhaseAndBalanceMeterFrame::PushAlarmValue(const AlarmRecord* alarm, float value) {
  mAlarmManager->UpdateValue(alarm, value, KVNAlarmManager::kNotForced, KVNAlarmManager::kNotAnnounced);
}

// Each tick reads the four readers in dB, lowers all of them by kMidSideOffsetDb for the bars, and
// hands the unshifted averages to mRatio with the tick time. For example, a mono signal at -12 dB
// per channel gives a mid of about -6 dB, which the bar shows as -12.
void KorvanePhaseAndBalanceMeterFrame::UpdateMidSideMeters() {
  const std::int64_t now = Clock::GetTimerTick();
  const float midPeak = mMidPeak->ReadDb();
  const float sidePeak = mSidePeak->ReadDb();
  const float midAverage = mMidAverage->ReadDb();
  const float sideAverage = mSideAverage->ReadDb();
  mMidMeter->SetLevels(midPeak - kMidSideOffsetDb, midAverage - kMidSideOffsetDb);
  mSideMeter->SetLevels(sidePeak - kMidSideOffsetDb, sideAverage - kMidSideOffsetDb);
  const float ratio = mRatio.Update(now, sideAverage, midAverage);
  // Only the bar is floored at kLowestRatioShown, and the alarm below gets the ratio as computed.
  mRatioMeter->SetLevel(std::max(ratio, kLowestRatioShown));
  PushAlarmValue(mSideToMidRatioAlarm, ratio);
}

std::int32_t KorvanePhaseAndBalanceMeterFrame::OnAlarmMessage(std::int32_t code) {
  using namespace MeasurementIds;
  const auto* record = static_cast<const AlarmRecord*>(GetCurrentMessagePayload());
  // Only activation and clearing count, and each resets the held value behind that alarm. The
  // side-to-mid ratio alarm has no branch, so it resets nothing.
  if (!record || (code != KVNAlarmManager::kActivated && code != KVNAlarmManager::kCleared)) return 0;
  if (record->name == kCorrelationInst)
    mPhaseService->ResetCorrelationMinHold();
  else if (record->name == kCorrelationAvg)
    mPhaseService->ResetCorrelationAverage();
  else if (record->name == kBalanceLevel)
    mBalanceService->ResetBalancePeak();
  return 0;
}

void KorvanePhaseAndBalanceMeterFrame::SetControlQuietly(std::int32_t id, std::int32_t value) {
  // Unknown ids are ignored.
  if (GenericControl* control = FindControl(id)) control->SetValueQuiet(value);
}

void KorvanePhaseAndBalanceMeterFrame::EnableControl(std::int32_t id, bool on) {
  // A control that is not a Frame cannot be enabled or disabled here and is skipped.
  if (auto* control = dynamic_cast<Frame*>(FindControl(id))) control->SetEnabled(on);
}

// This is the reverse of ControlValueChanged. Each configuration change is mirrored into the
// controls with quiet setters, so the change is not sent back to the configuration.
std::int32_t KorvanePhaseAndBalanceMeterFrame::OnPhaseConfigMessage(std::int32_t code) {
  switch (code) {
    case KVNPhaseConfig::kAutoGainChanged:
      SetControlQuietly(kAutoGain, mConfig->GetAutoGain() ? 1 : 0);
      UpdateControlEnables();
      break;
    case KVNPhaseConfig::kLowLevelGateChanged:
      SetControlQuietly(kLowLevelGate, mConfig->GetLowLevelGate() ? 1 : 0);
      break;
    case KVNPhaseConfig::kManualGainChanged:
      SetControlQuietly(kGain, WholeGain(mConfig->GetGainDb()));
      UpdateSettingText(kGainText);
      break;
    case KVNPhaseConfig::kDensityChanged:
      FollowDensity();
      break;
    case KVNPhaseConfig::kDecayChanged:
      FollowDecay();
      break;
    case KVNPhaseConfig::kPlotTypeChanged:
      FollowPlotType();
      // Density and decay are shown as effective values, so both are read again after a change of
      // type.
      FollowDensity();
      FollowDecay();
      break;
    case KVNPhaseConfig::kScopeEnabledChanged:
      FollowScopeEnabled();
      break;
    case KVNPhaseConfig::kGainMayHaveChanged:
      // A settings load sends 'gain' but neither 'llgt' nor 'psEn'.
      SetControlQuietly(kLowLevelGate, mConfig->GetLowLevelGate() ? 1 : 0);
      FollowScopeEnabled();
      FollowPlotType();
      break;
    case KVNPhaseConfig::kXYStyleChanged:
    case KVNPhaseConfig::kPolarStyleChanged:
      UpdateSettingText(kStyleText);
      break;
    case KVNPhaseConfig::kColourChanged:
      mColourFill->SetColor(PhaseColour(), kRedraw);
      break;
    default:
      break;
  }
  return 0;
}

// The scope sets its controller quietly, which reaches no attached button: the switch follows the
// configuration itself. Its value goes on to the controller and the scope, which find it
// matching and stop there.
void KorvanePhaseAndBalanceMeterFrame::FollowScopeEnabled() {
  const std::int32_t on = mConfig->IsPhaseScopeEnabled() ? 1 : 0;
  if (mScopeSwitch->GetValue() != on) mScopeSwitch->SetValueQuiet(on);
}

void KorvanePhaseAndBalanceMeterFrame::FollowPlotType() {
  // A type change enables or disables the style stepper, refreshes both texts, and updates the
  // gain controls.
  mStyleStepper->SetEnabled(mConfig->GetPlotType() == KVNPhaseConfig::typePolar);
  UpdateSettingText(kPlotTypeText);
  UpdateSettingText(kStyleText);
  UpdateControlEnables();
}

void KorvanePhaseAndBalanceMeterFrame::FollowDensity() {
  SetControlQuietly(kDensity, mConfig->GetEffectivePlotDensity());
  UpdateSettingText(kDensityText);
}

void KorvanePhaseAndBalanceMeterFrame::FollowDecay() {
  SetControlQuietly(kDecay, mConfig->GetEffectivePlotDecay());
  UpdateSettingText(kDecayText);
}

void KorvanePhaseAndBalanceMeterFrame::UpdateControlEnables() {
  const bool polar = mConfig->GetPlotType() == KVNPhaseConfig::typePolar;
  // Auto gain is editable only outside the polar plot. Manual gain and its readout also need auto
  // gain to be off, so XY with auto gain on leaves the gain slider and its text disabled.
  EnableControl(kAutoGain, !polar);
  const bool manualGain = !polar && !mConfig->GetAutoGain();
  EnableControl(kGain, manualGain);
  // The gain readout is checked because no row may have filled that slot.
  if (mReadouts[kGainText]) mReadouts[kGainText]->SetEnabled(manualGain);
}

void KorvanePhaseAndBalanceMeterFrame::UpdateSettingText(std::int32_t readout) {
  StaticTextPMFrame* text = GetReadout(readout);
  if (!text) return;
  // The name tables are indexed by configuration values, and a value outside its table leaves the
  // old text in place.
  static const char* const kTypes[KVNPhaseConfig::kPlotTypeCount] = {"XY", "Vector", "Polar"};
  static const char* const kPolarStyleNames[kPolarStyles] = {"Points", "Rays", "Lines"};
  static const char* const kXYStyleNames[kXYStyles] = {"Points", "Lines"};
  const std::int32_t type = mConfig->GetPlotType();
  switch (readout) {
    case kGainText:
      // The gain text truncates, so 3.9 dB reads 3.
      text->SetText(Whole(mConfig->GetGainDb()), kRedraw);
      break;
    case kPlotTypeText:
      if (type >= 0 && type < KVNPhaseConfig::kPlotTypeCount) text->SetText(kTypes[type], kRedraw);
      break;
    case kStyleText: {
      // Every plot type other than polar shows the XY style and its names.
      const std::int32_t style =
          type == KVNPhaseConfig::typePolar ? mConfig->GetPolarPlotStyle() : mConfig->GetXYPlotStyle();
      const std::int32_t count = type == KVNPhaseConfig::typePolar ? kPolarStyles : kXYStyles;
      if (style >= 0 && style < count)
        text->SetText(type == KVNPhaseConfig::typePolar ? kPolarStyleNames[style] : kXYStyleNames[style],
                      kRedraw);
      break;
    }
    case kDensityText:
      text->SetText(Whole(mConfig->GetEffectivePlotDensity()), kRedraw);
      break;
    case kDecayText:
      text->SetText(Whole(mConfig->GetEffectivePlotDecay()), kRedraw);
      break;
    default:
      break;
  }
}

std::int32_t KorvanePhaseAndBalanceMeterFrame::OnColorPicked(std::int32_t code) {
  // Only a completed pick changes the configuration, and other picker messages are ignored.
  if (code != ColorPickerFrame::kPicked) return 0;
  // The swatch follows the configuration's 'colr'.
  const Color picked = mPicker->GetColor();
  mConfig->SetPhaseColor(ZEBCanvas::SerializableColorSpec(picked.red, picked.green, picked.blue),
                         KVNPhaseConfig::kNotify);
  return 0;
}
