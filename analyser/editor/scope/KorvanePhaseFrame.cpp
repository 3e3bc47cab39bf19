/*
 * Drives the phase scope from a periodic timer and the phase configuration's messages. The
 * constructor takes a first picture, and each tick collects the phase service's ready scope
 * buffers, picks one, advances the model with it, releases it and redraws only when the picture
 * changed. Configuration messages refresh the draw mode, clear the model or resync the on/off
 * switch, and the switch writes back only a differing value, so the two never bounce.
 */
#include "analyser/editor/scope/KorvanePhaseFrame.h"

#include "analyser/editor/scope/PhaseScopePainter.h"

#include <algorithm>
#include <cmath>

#include "analyser/engine/Korvane.h"
#include "analyser/engine/services/KorvaneServiceList.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/frames/Redraw.h"

using namespace phasescope;

namespace {
constexpr std::uint32_t kScopeFlags = Frame::kBuffered | Frame::kInert;
}  // namespace

KorvanePhaseFrame::KorvanePhaseFrame(Korvane* plugin, Frame* parent, const Rect& bounds,
                                     std::int32_t backgroundId, Point source)
    : PixMapDrawFrame(parent, bounds, Sprite{}, kScopeFlags),
      TimerClient<KorvanePhaseFrame>(plugin, this),
      MessageSubscriber<KorvanePhaseFrame>(plugin),
      mMeterPicture(GetRoot(), bitmaps::kMeterScales),
      mBackground(GetRoot(), backgroundId),
      mModel(RectWidth(bounds), RectHeight(bounds)),
      mPainter(RectWidth(bounds), RectHeight(bounds)),
      mEnableController(plugin, false, 0) {
  // Attached before GetService() is first called on the lines below.
  AttachToService(plugin->GetServiceList());
  SetPixMap(Sprite{mBackground.Get(), source}, kNoRedraw);
  mConfig = GetService()->GetPhaseConfig();
  // The first paint may come before the first tick.
  mModel.UpdateDrawMode(ReadSettings());
  mPicture.Take(mModel, ReadLook());
  mReady.reserve(ScopeBufferPool::kSize);
  AddTimer(TimerManager::kPeriodic, kTimerTicks, &KorvanePhaseFrame::OnTimer, 0);
  Subscribe(mConfig->GetMessageClass(KVNPhaseConfig::kMessageClass), 0, &KorvanePhaseFrame::OnConfigMessage);
  // The switch takes the flag before its own messages are subscribed on the next line, so this
  // first sync reaches no handler of this frame.
  FollowEnabledFlag();
  Subscribe(mEnableController.GetControlMsgClass(), 1, &KorvanePhaseFrame::OnToggleButton);
}

void KorvanePhaseFrame::FollowEnabledFlag() {
  const std::int32_t on = mConfig->IsPhaseScopeEnabled() ? 1 : 0;
  if (mEnableController.GetValue() != on) mEnableController.SetValueQuiet(on);
}

std::int32_t KorvanePhaseFrame::OnToggleButton(std::int32_t code) {
  // Only a value change acts; the configuration then notifies, and FollowEnabledFlag in
  // OnConfigMessage finds the switch already matching.
  if (code != GenericControl::kValueChanged) return 0;
  // Nothing when the flag matches already, so the configuration's echo ends here.
  if (mEnableController.IsOn() != mConfig->IsPhaseScopeEnabled())
    mConfig->SetPhaseScopeEnabled(mEnableController.IsOn(), KVNPhaseConfig::kNotify);
  return 0;
}

// Subscriptions stop in the body, before the members their handlers read are destroyed; the
// subscriber base is destroyed only after them.
KorvanePhaseFrame::~KorvanePhaseFrame() { StopSubscriptions(); }

ScopeSettings KorvanePhaseFrame::ReadSettings() const {
  ScopeSettings s;
  s.plotType = mConfig->GetPlotType();
  s.xyStyle = mConfig->GetXYPlotStyle();
  s.polarStyle = mConfig->GetPolarPlotStyle();
  s.autoGain = mConfig->GetAutoGain();
  s.gainDb = mConfig->GetGainDb();
  s.lowLevelGate = mConfig->GetLowLevelGate();
  s.density = mConfig->GetEffectivePlotDensity();
  s.decay = mConfig->GetEffectivePlotDecay();
  s.enabled = mConfig->IsPhaseScopeEnabled();
  return s;
}

// Walks the ready buffers in collected order. Without the gate the first is chosen; with it, each
// buffer below kGateLevel is released and skipped until one passes. For three buffers where only
// the second passes, the first is released, the second returned and the third left untouched here.
// None ready, or none passing, gives null.
ScopeBuffer* KorvanePhaseFrame::ChooseBuffer(bool gate) {
  for (ScopeBuffer* buffer : mReady) {
    if (!gate || buffer->peak.load(std::memory_order_relaxed) >= kGateLevel) return buffer;
    buffer->Release();
  }
  return nullptr;
}

void KorvanePhaseFrame::OnTimer() {
  KorvanePhaseService* service = GetService();
  // Without the service the tick does nothing: no buffer is taken and nothing is redrawn.
  if (!service) return;
  const ScopeSettings settings = ReadSettings();
  service->CollectReadyScopeBuffers(mReady);
  // A disabled scope still releases everything it collected, and Advance still runs so the draw
  // mode follows the settings.
  if (!settings.enabled) {
    for (ScopeBuffer* buffer : mReady) buffer->Release();
    mModel.Advance(settings, nullptr, nullptr);
  } else {
    ScopeBuffer* chosen = ChooseBuffer(settings.lowLevelGate);
    if (chosen) {
      mModel.Advance(settings, chosen->first, chosen->second);
      chosen->Release();
    } else {
      mModel.Advance(settings, nullptr, nullptr);
    }
  }
  mReady.clear();
  if (mPicture.Take(mModel, ReadLook())) Redraw();
}

std::int32_t KorvanePhaseFrame::OnConfigMessage(std::int32_t code) {
  const bool typeChanged = code == KVNPhaseConfig::kPlotTypeChanged;
  if (typeChanged || code == KVNPhaseConfig::kGainMayHaveChanged || code == KVNPhaseConfig::kXYStyleChanged ||
      code == KVNPhaseConfig::kPolarStyleChanged)
    mModel.UpdateDrawMode(ReadSettings());
  // Layers of another density or decay, or another plot type's, are not this picture's.
  if (typeChanged || code == KVNPhaseConfig::kDensityChanged || code == KVNPhaseConfig::kDecayChanged)
    mModel.Clear();
  // A settings load sends 'gain' but no 'psEn'.
  if (code == KVNPhaseConfig::kScopeEnabledChanged || code == KVNPhaseConfig::kGainMayHaveChanged)
    FollowEnabledFlag();
  // Whatever paints before the next tick paints the configured picture.
  if (mPicture.Take(mModel, ReadLook())) Redraw();
  return 0;
}

void KorvanePhaseFrame::Mouse(MouseKind kind, std::int32_t, std::int32_t) {
  if (kind != kMouseDown) return;
  // Steps the plot type forward by one with notification; the resulting kPlotTypeChanged message
  // updates the draw mode and clears the model.
  mConfig->SetPlotType(KVNPhaseConfig::StepPlotType(mConfig->GetPlotType(), 1), KVNPhaseConfig::kNotify);
}

ScopeLook KorvanePhaseFrame::ReadLook() const {
  const auto& c = mConfig->GetPhaseColor();
  return ScopeLook{Color{c.mRed, c.mGreen, c.mBlue}, mConfig->GetEffectivePlotDensity(),
                   mConfig->GetEffectivePlotDecay()};
}

void KorvanePhaseFrame::Draw(DrawContext& context, const Rect& area) {
  // The background sprite is painted only for a polar picture; XY pictures go over whatever the
  // context already holds.
  if (mPicture.IsPolar()) PixMapDrawFrame::Draw(context, area);
  mPainter.Paint(context, area, mModel, mPicture);
}
