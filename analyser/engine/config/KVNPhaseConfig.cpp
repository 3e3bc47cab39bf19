/*
 * Holds the phase scope's user settings, validating them in the setters and sending each change
 * through Notify on kMessageClass when asked. Density and decay live in three-element arrays
 * indexed by the current plot type, so SetPlotType switches which pair the getters and setters
 * reach. Save writes enum values as names. Load maps the names back, keeps loaded numbers
 * unclamped, widens old 8-bit colours, and then sends a fixed set of change codes.
 */
#include "analyser/engine/config/KVNPhaseConfig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/archive/Archive.h"

namespace {

// This is the range of density and decay: 0 becomes 1 and 15 becomes 10.
std::int32_t ClampSetting(std::int32_t value) { return std::clamp<std::int32_t>(value, 1, 10); }

const char* PlotTypeName(std::int32_t type) {
  switch (type) {
    case KVNPhaseConfig::typeXY:
      return "typeXY";
    case KVNPhaseConfig::typeXYCentered:
      return "typeXYCentered";
    default:
      return "typePolar";
  }
}

const char* PolarStyleName(std::int32_t style) {
  switch (style) {
    case KVNPhaseConfig::ppsPoints:
      return "ppsPoints";
    case KVNPhaseConfig::ppsLines:
      return "ppsLines";
    default:
      return "ppsBars";
  }
}

// These are indexed by the PlotType value, matching mPlotDensity and mPlotDecay.
const char* const kDensityNames[3] = {"mPlotDensity[typeXY]", "mPlotDensity[typeXYCentered]",
                                      "mPlotDensity[typePolar]"};
const char* const kDecayNames[3] = {"mPlotDecay[typeXY]", "mPlotDecay[typeXYCentered]",
                                    "mPlotDecay[typePolar]"};

// Older settings stored the colour with 8-bit components; as 16-bit ones they would be nearly
// black. Only black itself is all zeros in both forms.
void WidenEightBitColour(ZEBCanvas::SerializableColorSpec& colour) {
  // A colour counts as 8-bit when every component is at most 0xFF, so a 16-bit colour that dark is
  // widened as well.
  const bool eightBit = colour.mRed <= 0xFF && colour.mGreen <= 0xFF && colour.mBlue <= 0xFF;
  const bool black = colour.mRed == 0 && colour.mGreen == 0 && colour.mBlue == 0;
  if (!eightBit || black) return;
  // Multiplying by 0x101 repeats the byte: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
  colour.mRed = static_cast<std::uint16_t>(colour.mRed * 0x101);
  colour.mGreen = static_cast<std::uint16_t>(colour.mGreen * 0x101);
  colour.mBlue = static_cast<std::uint16_t>(colour.mBlue * 0x101);
}

}  // namespace

KVNPhaseConfig::KVNPhaseConfig(PluginServices* services) : MessagePublisher(services) {
  Publish(kMessageClass);
}

void KVNPhaseConfig::Notify(std::int32_t code) { SendMessage(kMessageClass, code, 0); }

void KVNPhaseConfig::SetPlotType(std::int32_t type, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  // Keeps mPlotType within 0..2, which the density and decay arrays rely on as their index.
  if (type < typeXY || type > typePolar) return;
  mPlotType = type;
  if (notify) Notify(kPlotTypeChanged);
}

void KVNPhaseConfig::SetXYPlotStyle(std::int32_t style, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  // The style is stored unchecked; Save writes anything other than xysLines as xysPoints.
  mXYPlotStyle = style;
  if (notify) Notify(kXYStyleChanged);
}

void KVNPhaseConfig::SetPolarPlotStyle(std::int32_t style, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  mPolarPlotStyle = style;
  if (notify) Notify(kPolarStyleChanged);
}

void KVNPhaseConfig::SetAutoGain(bool on, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  mAutoGain = on;
  if (notify) Notify(kAutoGainChanged);
}

void KVNPhaseConfig::SetGainDb(float db, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  if (std::isnan(db)) return;
  // -3 dB is stored as 0, and 40 dB as kMaxGainDb, 25.
  mGainDb = std::clamp(db, 0.0f, kMaxGainDb);
  if (notify) Notify(kManualGainChanged);
}

void KVNPhaseConfig::SetLowLevelGate(bool on, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  mLowLevelGate = on;
  if (notify) Notify(kLowLevelGateChanged);
}

void KVNPhaseConfig::SetPlotDensity(std::int32_t density, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  // Only the current plot type's entry changes; the other types keep theirs.
  mPlotDensity[mPlotType] = ClampSetting(density);
  if (notify) Notify(kDensityChanged);
}

// Loaded values can lie outside 1..10; a loaded 0 is used as 1.
std::int32_t KVNPhaseConfig::GetEffectivePlotDensity() const { return ClampSetting(GetPlotDensity()); }

std::int32_t KVNPhaseConfig::GetEffectivePlotDecay() const { return ClampSetting(GetPlotDecay()); }

void KVNPhaseConfig::SetPlotDecay(std::int32_t decay, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  mPlotDecay[mPlotType] = ClampSetting(decay);
  if (notify) Notify(kDecayChanged);
}

void KVNPhaseConfig::SetPhaseColor(const ZEBCanvas::SerializableColorSpec& colour, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  mPhaseColor.mRed = colour.mRed;
  mPhaseColor.mGreen = colour.mGreen;
  mPhaseColor.mBlue = colour.mBlue;
  if (notify) Notify(kColourChanged);
}

void KVNPhaseConfig::SetPhaseScopeEnabled(bool on, bool notify) {
  MessagePublisher::ExpectInstanceLock(__func__);
  // The flag is atomic because the audio thread reads it through IsPhaseScopeEnabled. No other
  // data is ordered with it, hence the relaxed order.
  mPhaseScopeEnabled.store(on, std::memory_order_relaxed);
  if (notify) Notify(kScopeEnabledChanged);
}

void KVNPhaseConfig::Save(Serialization::Archive& archive) {
  archive.WriteString("mPlotType", PlotTypeName(mPlotType));
  archive.WriteBool("mAutoGain", mAutoGain);
  archive.WriteFloat("mGainDb", mGainDb);
  archive.WriteBool("mLowLevelGate", mLowLevelGate);
  archive.WriteString("mXYPlotStyle", mXYPlotStyle == xysLines ? "xysLines" : "xysPoints");
  archive.WriteString("mPolarPlotStyle", PolarStyleName(mPolarPlotStyle));
  for (int type = 0; type < 3; ++type) {
    archive.WriteInt(kDensityNames[type], mPlotDensity[type]);
    archive.WriteInt(kDecayNames[type], mPlotDecay[type]);
  }
  mPhaseColor.SaveAsObject(archive, "mPhaseColor");
  archive.WriteBool("mPhaseScopeEnabled", IsPhaseScopeEnabled());
}

void KVNPhaseConfig::Load(Serialization::Archive& archive) {
  MessagePublisher::ExpectInstanceLock(__func__);
  const std::string type = archive.ReadStringOrDefault("mPlotType", "typePolar");
  // An unknown or missing type reads as typePolar.
  mPlotType = type == "typeXY" ? typeXY : type == "typeXYCentered" ? typeXYCentered : typePolar;
  mAutoGain = archive.ReadBoolOrDefault("mAutoGain", true);
  // A gain out of range is clamped, a NaN one refused.
  const double gain = archive.ReadFloatOrDefault("mGainDb", mGainDb);
  if (!std::isnan(gain)) mGainDb = static_cast<float>(std::clamp(gain, 0.0, static_cast<double>(kMaxGainDb)));
  mLowLevelGate = archive.ReadBoolOrDefault("mLowLevelGate", mLowLevelGate);
  // Only the exact string xysPoints, or a missing entry, gives points; any other string gives
  // xysLines.
  mXYPlotStyle =
      archive.ReadStringOrDefault("mXYPlotStyle", "xysPoints") == "xysPoints" ? xysPoints : xysLines;
  const std::string polar = archive.ReadStringOrDefault("mPolarPlotStyle", "ppsBars");
  // A missing entry gives ppsBars, and an unknown string gives ppsPoints.
  mPolarPlotStyle = polar == "ppsBars" ? ppsBars : polar == "ppsLines" ? ppsLines : ppsPoints;
  for (int t = 0; t < 3; ++t) {
    // A missing entry keeps the value already held, so a partial archive changes only the types it
    // names.
    mPlotDensity[t] = archive.ReadIntOrDefault(kDensityNames[t], mPlotDensity[t]);
    mPlotDecay[t] = archive.ReadIntOrDefault(kDecayNames[t], mPlotDecay[t]);
  }
  // Without this entry the current colour is kept and no widening runs.
  if (archive.HasEntry("mPhaseColor")) {
    mPhaseColor.LoadAsObject(archive, "mPhaseColor");
    WidenEightBitColour(mPhaseColor);
  }
  mPhaseScopeEnabled.store(archive.ReadBoolOrDefault("mPhaseScopeEnabled", true), std::memory_order_relaxed);

  // These codes are sent once every field is read, so a listener reacting to any of them sees the
  // whole loaded state.
  for (std::int32_t code : {kAutoGainChanged, kManualGainChanged, kGainMayHaveChanged, kXYStyleChanged,
                            kPolarStyleChanged, kDensityChanged, kDecayChanged, kColourChanged})
    Notify(code);
}
