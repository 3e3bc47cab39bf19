/*
 * Tests KVNPhaseConfig, the phase scope's settings: its defaults, the one message each setter
 * sends when asked to notify, clamping and refusal of bad values, and a save and load through
 * TreeArchive. A Listener subscribed on the config's message class records every code it receives
 * as four characters of text, so each test compares lists of strings. Each config gets its own
 * PluginServices, and a listener only hears configs on the same services. Plot density and decay
 * are kept per plot type, so tests call SetPlotType before reading or setting them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/engine/config/KVNPhaseConfig.h"
#include "framework/services/MessageSubscriber.h"
#include "framework/services/PluginServices.h"
#include "tests/support/TreeArchive.h"

namespace {

// Unpacks a four-character code most significant byte first: shifts 24, 16, 8 and 0 take out the
// four bytes in turn, so a code packed from 'p','t','y','p' yields "ptyp".
std::string CodeText(std::int32_t code) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((code >> shift) & 0xFF);
  return s;
}

// Records the codes sent on the configuration's class.
class Listener : public MessageSubscriber<Listener> {
 public:
  Listener(PluginServices* services, KVNPhaseConfig& config) : MessageSubscriber<Listener>(services) {
    // Subscribing in the constructor means every message the config sends from the fixture's first
    // step on is recorded.
    Subscribe(config.GetMessageClass(KVNPhaseConfig::kMessageClass), 1, &Listener::OnMessage);
  }
  // Each received code is appended, never replaced, so the list grows until a test clears it.
  std::int32_t OnMessage(std::int32_t code) {
    codes.push_back(CodeText(code));
    return 0;
  }
  std::vector<std::string> codes;
};

class PhaseConfig : public ::testing::Test {
 protected:
  PluginServices services;
  KVNPhaseConfig config{&services};
  // Declared after `config` on purpose: members are built in declaration order, and the listener's
  // constructor asks the config for its message class.
  Listener listener{&services, config};
  using Codes = std::vector<std::string>;
};

TEST_F(PhaseConfig, Defaults) {
  EXPECT_EQ(config.GetPlotType(), KVNPhaseConfig::typePolar);
  EXPECT_TRUE(config.GetAutoGain());
  EXPECT_EQ(config.GetGainDb(), 0.0f);
  EXPECT_TRUE(config.GetLowLevelGate());
  EXPECT_EQ(config.GetXYPlotStyle(), KVNPhaseConfig::xysPoints);
  EXPECT_EQ(config.GetPolarPlotStyle(), KVNPhaseConfig::ppsBars);
  EXPECT_EQ(config.GetPlotDensity(), 8);
  EXPECT_EQ(config.GetPlotDecay(), 2);
  // Density and decay come from the current type's entry: polar starts at 8 and 2, XY at 6 and 6.
  // Passing false sends no message, so the listener stays empty.
  config.SetPlotType(KVNPhaseConfig::typeXY, false);
  EXPECT_EQ(config.GetPlotDensity(), 6);
  EXPECT_EQ(config.GetPlotDecay(), 6);
  EXPECT_EQ(config.GetPhaseColor().mRed, 0);
  EXPECT_EQ(config.GetPhaseColor().mGreen, 0xFFFF);
  EXPECT_EQ(config.GetPhaseColor().mBlue, 0);
  EXPECT_TRUE(config.IsPhaseScopeEnabled());
  EXPECT_TRUE(listener.codes.empty()) << "no notify, no message";
}

// With notify true each setter sends exactly one code. The list is cleared before every case, so a
// missing, extra or wrong code shows as a mismatch.
TEST_F(PhaseConfig, SettersSendTheirCodes) {
  config.SetPlotType(KVNPhaseConfig::typeXYCentered, true);
  EXPECT_EQ(listener.codes, Codes{"ptyp"});
  struct Case {
    void (*set)(KVNPhaseConfig&);
    const char* code;
  };
  // The setters are captureless lambdas, which convert to the plain function pointer the Case
  // struct holds.
  const Case cases[] = {
      {[](KVNPhaseConfig& c) { c.SetXYPlotStyle(1, true); }, "xySt"},
      {[](KVNPhaseConfig& c) { c.SetPolarPlotStyle(2, true); }, "ppSt"},
      {[](KVNPhaseConfig& c) { c.SetAutoGain(false, true); }, "agai"},
      {[](KVNPhaseConfig& c) { c.SetGainDb(12.0f, true); }, "mgai"},
      {[](KVNPhaseConfig& c) { c.SetLowLevelGate(false, true); }, "llgt"},
      {[](KVNPhaseConfig& c) { c.SetPlotDensity(3, true); }, "dens"},
      {[](KVNPhaseConfig& c) { c.SetPlotDecay(4, true); }, "decy"},
      {[](KVNPhaseConfig& c) {
         c.SetPhaseColor({1, 2, 3}, true);
       },
       "colr"},
      {[](KVNPhaseConfig& c) { c.SetPhaseScopeEnabled(false, true); }, "psEn"},
  };
  for (const Case& c : cases) {
    listener.codes.clear();
    c.set(config);
    EXPECT_EQ(listener.codes, Codes{c.code});
  }
  // The density 3 and decay 4 from the table landed in the entry for typeXYCentered, the type
  // selected at the start.
  EXPECT_EQ(config.GetPlotDensity(), 3);
  EXPECT_EQ(config.GetPlotDecay(), 4);
  EXPECT_EQ(config.GetPhaseColor().mBlue, 3);
  EXPECT_FALSE(config.IsPhaseScopeEnabled());
}

// Gain is clamped to 0..25 dB and density and decay to 1..10. A NaN gain and a plot type outside
// the three known ones leave the value as it was and send nothing, even with notify true.
TEST_F(PhaseConfig, SettersClampAndRefuse) {
  config.SetGainDb(-3.0f, false);
  EXPECT_EQ(config.GetGainDb(), 0.0f);
  config.SetGainDb(30.0f, false);
  EXPECT_EQ(config.GetGainDb(), 25.0f);
  listener.codes.clear();
  config.SetGainDb(NAN, true);
  EXPECT_EQ(config.GetGainDb(), 25.0f);
  EXPECT_TRUE(listener.codes.empty());

  config.SetPlotDensity(0, false);
  EXPECT_EQ(config.GetPlotDensity(), 1);
  config.SetPlotDecay(11, false);
  EXPECT_EQ(config.GetPlotDecay(), 10);
  // Polar now holds density 1 and decay 10, while XY still holds its own default of 6 and 6.
  config.SetPlotType(KVNPhaseConfig::typeXY, false);
  EXPECT_EQ(config.GetPlotDensity(), 6) << "only the current type's entry changed";
  EXPECT_EQ(config.GetPlotDecay(), 6);

  // The config is on typeXY here; -1, 3 and 1000 all lie outside the three types 0 to 2.
  for (int bad : {-1, 3, 1000}) {
    config.SetPlotType(bad, true);
    EXPECT_EQ(config.GetPlotType(), KVNPhaseConfig::typeXY) << bad;
    EXPECT_TRUE(listener.codes.empty()) << bad;
  }
}

// Each type gets different numbers (type 0: density 2, decay 9; type 1: 3 and 8; type 2: 4 and 7),
// so a load that mixed up the per-type entries would show.
TEST_F(PhaseConfig, RoundTripKeepsEverySetting) {
  for (int type = 0; type < 3; ++type) {
    config.SetPlotType(type, false);
    config.SetPlotDensity(type + 2, false);
    config.SetPlotDecay(9 - type, false);
  }
  config.SetPlotType(KVNPhaseConfig::typeXYCentered, false);
  config.SetAutoGain(false, false);
  config.SetGainDb(7.5f, false);
  config.SetLowLevelGate(false, false);
  config.SetXYPlotStyle(KVNPhaseConfig::xysLines, false);
  config.SetPolarPlotStyle(KVNPhaseConfig::ppsLines, false);
  config.SetPhaseColor({0x1234, 0x5678, 0x9ABC}, false);
  config.SetPhaseScopeEnabled(false, false);

  TreeArchive archive;
  archive.BeginSave();
  config.SaveAsObject(archive, "KVNPhaseConfig");
  archive.EndSave();
  std::vector<std::string> names;
  // The saved object is the archive root's first child; its attributes are checked by name and in
  // the order written, with each per-type entry named after its type in brackets.
  for (const auto& attribute : archive.root.children[0]->attributes) names.push_back(attribute.first);
  EXPECT_EQ(names, (std::vector<std::string>{"mPlotType", "mAutoGain", "mGainDb", "mLowLevelGate",
                                             "mXYPlotStyle", "mPolarPlotStyle", "mPlotDensity[typeXY]",
                                             "mPlotDecay[typeXY]", "mPlotDensity[typeXYCentered]",
                                             "mPlotDecay[typeXYCentered]", "mPlotDensity[typePolar]",
                                             "mPlotDecay[typePolar]", "mPhaseScopeEnabled"}));

  PluginServices otherServices;
  KVNPhaseConfig loaded(&otherServices);
  // Subscribed on otherServices, this listener hears only the loaded config, never the one that
  // was saved.
  Listener loadListener(&otherServices, loaded);
  archive.BeginLoad();
  loaded.LoadAsObject(archive, "KVNPhaseConfig");
  // A load sends these codes in this order, "gain" among them, and no code for the plot type, the
  // low-level gate or the scope's enabling.
  EXPECT_EQ(loadListener.codes, (Codes{"agai", "mgai", "gain", "xySt", "ppSt", "dens", "decy", "colr"}));
  EXPECT_EQ(loaded.GetPlotType(), KVNPhaseConfig::typeXYCentered);
  EXPECT_FALSE(loaded.GetAutoGain());
  EXPECT_EQ(loaded.GetGainDb(), 7.5f);
  EXPECT_FALSE(loaded.GetLowLevelGate());
  EXPECT_EQ(loaded.GetXYPlotStyle(), KVNPhaseConfig::xysLines);
  EXPECT_EQ(loaded.GetPolarPlotStyle(), KVNPhaseConfig::ppsLines);
  EXPECT_EQ(loaded.GetPhaseColor().mGreen, 0x5678);
  EXPECT_FALSE(loaded.IsPhaseScopeEnabled());
  // Per-type values can only be read by switching to each type in turn.
  for (int type = 0; type < 3; ++type) {
    loaded.SetPlotType(type, false);
    EXPECT_EQ(loaded.GetPlotDensity(), type + 2);
    EXPECT_EQ(loaded.GetPlotDecay(), 9 - type);
  }
}

// Loads one object holding the given attributes into `config`.
void LoadAttributes(KVNPhaseConfig& config, std::vector<std::pair<std::string, std::string>> attributes) {
  LoadFromAttributes(config, "KVNPhaseConfig", "QMR_KVNPhaseConfig", std::move(attributes));
}

// Unknown names fall back: plot type to polar, XY style to lines, polar style to points.
// Out-of-range density and decay are stored as loaded, and only the Effective getters clamp them:
// 50 reads as 10 and -4 as 1.
TEST_F(PhaseConfig, LoadingUnknownNamesAndOddValues) {
  config.SetGainDb(5.0f, false);
  LoadAttributes(config, {{"mPlotType", "typeSpiral"},
                          {"mXYPlotStyle", "dots"},
                          {"mPolarPlotStyle", "rings"},
                          {"mPlotDensity[typePolar]", "50"},
                          {"mPlotDecay[typePolar]", "-4"},
                          {"mGainDb", "40"}});
  EXPECT_EQ(config.GetPlotType(), KVNPhaseConfig::typePolar);
  EXPECT_EQ(config.GetXYPlotStyle(), KVNPhaseConfig::xysLines);
  EXPECT_EQ(config.GetPolarPlotStyle(), KVNPhaseConfig::ppsPoints);
  EXPECT_EQ(config.GetPlotDensity(), 50) << "kept as loaded until the next setter call";
  EXPECT_EQ(config.GetPlotDecay(), -4);
  EXPECT_EQ(config.GetEffectivePlotDensity(), 10) << "what the scope, slider and readout use";
  EXPECT_EQ(config.GetEffectivePlotDecay(), 1);
  config.SetPlotType(KVNPhaseConfig::typeXY, false);
  EXPECT_EQ(config.GetEffectivePlotDensity(), 6) << "an in-range value is itself";
  config.SetPlotType(KVNPhaseConfig::typePolar, false);
  EXPECT_EQ(config.GetGainDb(), 25.0f) << "an out-of-range gain is clamped";
  // Any setter clamps, so passing 50 again stores 10 for polar.
  config.SetPlotDensity(50, false);
  EXPECT_EQ(config.GetPlotDensity(), 10);

  // An object holding only mGainDb resets both auto gain and the scope's enabling to true.
  LoadAttributes(config, {{"mGainDb", "nan"}});
  EXPECT_EQ(config.GetGainDb(), 25.0f) << "a NaN gain is refused";
  EXPECT_TRUE(config.GetAutoGain()) << "absent: true whatever it was";
  EXPECT_TRUE(config.IsPhaseScopeEnabled());
}

}  // namespace

namespace {

// Colours are widened only when every component is at most 0xFF, by repeating the byte: 0x80
// becomes 0x8080 and 0xFF becomes 0xFFFF. A single component above 0xFF marks the whole colour as
// 16-bit, and it loads unchanged.
TEST_F(PhaseConfig, AColourOfEightBitComponentsFromOlderSettingsIsWidened) {
  const struct {
    std::uint16_t stored[3];
    std::uint16_t loaded[3];
  } cases[] = {
      {{0, 0xFF, 0x80}, {0, 0xFFFF, 0x8080}},  // 8-bit: widened
      {{0, 0, 0}, {0, 0, 0}},                  // black stays black
      {{0x100, 0x20, 0}, {0x100, 0x20, 0}},    // a component above 0xFF: already 16-bit
      {{0, 0xFFFF, 0}, {0, 0xFFFF, 0}},        // the default green
  };
  for (const auto& c : cases) {
    // A fresh PluginServices for each case keeps the source's messages away from the fixture's
    // listener.
    PluginServices services;
    KVNPhaseConfig source(&services);
    source.SetPhaseColor({c.stored[0], c.stored[1], c.stored[2]}, false);
    TreeArchive written;
    written.BeginSave();
    source.SaveAsObject(written, "KVNPhaseConfig");
    written.EndSave();
    written.BeginLoad();
    // The fixture's config is loaded once per case, and each load replaces the colour left by the
    // one before.
    config.LoadAsObject(written, "KVNPhaseConfig");
    const auto& loaded = config.GetPhaseColor();
    EXPECT_EQ(loaded.mRed, c.loaded[0]);
    EXPECT_EQ(loaded.mGreen, c.loaded[1]);
    EXPECT_EQ(loaded.mBlue, c.loaded[2]);
  }
}

}  // namespace
