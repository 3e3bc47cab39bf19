// The analyser's editor in a real X window on a private Xvfb: a host loads libvarnis with
// dlopen, opens the editor in a window of its own, plays known signals through processReplacing
// and idles the editor until the scope shows them at the pixels they belong on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/TestDisplay.h"
#include "tests/platform/XvfbServer.h"
#include "tests/support/TemporaryConfig.h"
#include "tests/vsthost/Chunks.h"
#include "tests/vsthost/VstHost.h"

namespace {

constexpr std::uint32_t kGreen = 0x00FF00;

class AnalyserEditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.Display().empty());
    setenv("DISPLAY", server.Display().c_str(), 1);
    display = std::make_unique<Display>(server.Display());
    Load("vsthost");
  }
  void Load(const std::string& product) {
    if (host) host->Dispatch(effEditClose);
    host = std::make_unique<vsthost::Host>(library);
    host->SetProductString(product);
    ASSERT_NE(host->Instantiate(), nullptr);
    host->Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    host->Dispatch(effSetBlockSize, 0, 512);
    host->Dispatch(effMainsChanged, 0, 1);
  }
  void TearDown() override {
    if (host) host->Dispatch(effEditClose);
    host.reset();
    display.reset();
  }

  void Configure(const std::vector<std::pair<std::string, std::string>>& attributes) {
    std::string settings = vsthost::GetChunk(*host, true);
    for (const auto& [name, value] : attributes) {
      ASSERT_NE(settings.find("name=\"" + name + "\""), std::string::npos) << name;
      settings = vsthost::WithAttribute(settings, name, value);
    }
    ASSERT_EQ(vsthost::SetChunk(*host, settings, true), 1);
  }
  void Open() {
    parent = display->Parent(24, 0, 0, 399, 470);
    ASSERT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
  }
  // Plays blocks of the signal and idles until the editor shows the colour at (x, y), or three
  // seconds pass.
  bool PlayUntilPixel(float left, float right, std::int16_t x, std::int16_t y, std::uint32_t colour) {
    std::vector<float> l(512, left), r(512, right), outL(512), outR(512);
    float* inputs[2] = {l.data(), r.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    for (int i = 0; i < 300; ++i) {
      host->ProcessReplacing(inputs, outputs, 512);
      host->Dispatch(effEditIdle);
      const std::vector<std::uint32_t> shown = display->Image(parent, x, y, 1, 1);
      if (!shown.empty() && (shown[0] & 0x00FFFFFF) == colour) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Idles until done() holds, or three seconds pass.
  template <typename Done>
  bool IdleUntil(Done done) {
    for (int i = 0; i < 300; ++i) {
      host->Dispatch(effEditIdle);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static std::string PlotType(vsthost::Host& instance) { return Setting(instance, "mPlotType"); }
  static std::string Setting(vsthost::Host& instance, const std::string& name) {
    const std::string chunk = vsthost::GetChunk(instance, true);
    const size_t at = chunk.find("name=\"" + name + "\"");
    const size_t from = chunk.find('>', at) + 1;
    return at == std::string::npos ? std::string() : chunk.substr(from, chunk.find('<', from) - from);
  }
  std::uint32_t Pixel(std::int16_t x, std::int16_t y) {
    const std::vector<std::uint32_t> shown = display->Image(parent, x, y, 1, 1);
    return shown.empty() ? 0u : shown[0] & 0x00FFFFFF;
  }
  void Screenshot(const std::string& name) {
    std::system(("import -display " + server.Display() + " -window root -crop 399x470+0+0 " + ARTEFACT_DIR +
                 "/" + name + " 2>/dev/null")
                    .c_str());
  }

  XvfbServer server;
  std::unique_ptr<Display> display;
  vsthost::PluginLibrary library{VARNIS_PATH};
  std::unique_ptr<vsthost::Host> host;
  xcb_window_t parent = 0;
};

TEST_F(AnalyserEditorWindow, XYPlotPutsLeftUpAndRightAcross) {
  Configure({{"mPlotType", "typeXY"}, {"mAutoGain", "false"}, {"mGainDb", "0"}});
  Open();
  EXPECT_TRUE(PlayUntilPixel(0.5f, 0.25f, 134, 163, kGreen));
}

TEST_F(AnalyserEditorWindow, PolarPointsPutTheRightChannelAtAngleZeroAndSilenceOnTheRimAtPi) {
  Configure({{"mPolarPlotStyle", "ppsPoints"}, {"mAutoGain", "false"}, {"mGainDb", "0"}});
  Open();
  EXPECT_TRUE(PlayUntilPixel(0.0f, 1.0f, 135, 226, kGreen));
  EXPECT_TRUE(PlayUntilPixel(0.0f, 0.0f, 12, 226, kGreen));
}

// The whole editor following a signal; the screenshot is kept for people to look at.
TEST_F(AnalyserEditorWindow, FollowsASignal) {
  Open();
  std::vector<float> l(512), r(512), outL(512), outR(512);
  float* inputs[2] = {l.data(), r.data()};
  float* outputs[2] = {outL.data(), outR.data()};
  for (int block = 0; block < 200; ++block) {
    for (int i = 0; i < 512; ++i) {
      const float t = float(block * 512 + i) / 44100.0f;
      l[i] =
          0.6f * std::sin(2.0f * 3.14159265f * 440.0f * t) + 0.1f * std::sin(2.0f * 3.14159265f * 97.0f * t);
      r[i] = 0.45f * std::sin(2.0f * 3.14159265f * 440.0f * t + 0.5f);
    }
    host->ProcessReplacing(inputs, outputs, 512);
    host->Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
  }
  Screenshot("analyser-editor.png");
  // The scope's rays have left the rim near mono in phase (top); the header is its picture.
  bool lit = false;
  for (std::int16_t y = 112 + 20; y < 112 + 110 && !lit; ++y) {
    const std::vector<std::uint32_t> shown = display->Image(parent, 109, y, 1, 1);
    lit = !shown.empty() && (shown[0] & 0x00FFFFFF) == kGreen;
  }
  EXPECT_TRUE(lit);
}

// A fresh install's store names no default settings folder: Shift with the header's icons saves
// the settings beside the store and loads them back, and the next instance opens with them.
TEST_F(AnalyserEditorWindow, DefaultSettingsOnAFreshInstallAreSavedBesideTheStoreAndLoadedOnOpen) {
  const TemporaryConfig config;
  const std::filesystem::path file = config.user / "quillmore" / "KVN Stereo Analyzer (OrbA).default";
  const auto plotType = PlotType;
  const auto pixel = [this](std::int16_t x, std::int16_t y) { return Pixel(x, y); };
  Configure({{"mPlotType", "typeXYCentered"}});
  Open();
  ASSERT_TRUE(IdleUntil([&] { return pixel(1, 1) != 0; }));  // drawn, the header's icons with it
  const std::uint32_t underNotice = pixel(199, 235);
  display->ShiftClick(399 - 22 + 7, 12);  // save
  ASSERT_TRUE(IdleUntil([&] { return std::filesystem::exists(file); }));
  EXPECT_TRUE(IdleUntil([&] { return pixel(199, 235) != underNotice; }));  // "Default settings saved."
  Screenshot("analyser-default-settings-saved.png");
  EXPECT_FALSE(std::filesystem::exists(config.UserStore())) << "the folder is not written into the store";
  display->Click(199, 235);  // dismisses the notice
  EXPECT_TRUE(IdleUntil([&] { return pixel(199, 235) == underNotice; }));
  Configure({{"mPlotType", "typePolar"}});
  display->ShiftClick(399 - 36 + 7, 12);  // load
  EXPECT_TRUE(IdleUntil([&] { return plotType(*host) == "typeXYCentered"; }));
  host->Dispatch(effEditClose);

  vsthost::Host next(library);
  ASSERT_NE(next.Instantiate(), nullptr);
  EXPECT_EQ(plotType(next), "typePolar");
  next.Dispatch(effOpen);
  EXPECT_EQ(plotType(next), "typeXYCentered");
}

// The host hears of a change that the user makes in the editor, from the editor's thread, and of
// nothing else: not of idles while audio plays, not of its own chunks and programs, not of a click
// that changes nothing. Qtractor, which ignores audioMasterUpdateDisplay, also gets the Reset
// parameter's value as it is, which neither moves it nor clears the master alarm.
TEST_F(AnalyserEditorWindow, TheHostHearsOfWhatTheUserChangesInTheEditorAndOfNothingElse) {
  for (const bool qtractor : {false, true}) {
    SCOPED_TRACE(qtractor ? "Qtractor" : "another host");
    Load(qtractor ? "Qtractor" : "vsthost");
    const std::thread::id editorThread = std::this_thread::get_id();
    std::atomic<int> told{0}, automated{0}, offThread{0};
    std::atomic<float> automatedValue{-1.0f};
    host->onCall = [&](const vsthost::HostCall& call, std::intptr_t&) {
      if (call.opcode != audioMasterUpdateDisplay && call.opcode != audioMasterAutomate) return false;
      if (std::this_thread::get_id() != editorThread) ++offThread;
      if (call.opcode == audioMasterUpdateDisplay) ++told;
      if (call.opcode == audioMasterAutomate && call.index == 0) {
        ++automated;
        automatedValue = call.opt;
      }
      return false;
    };
    std::atomic<bool> playing{true};
    std::thread audio([&] {
      std::vector<float> l(512, 0.3f), r(512, -0.2f), outL(512), outR(512);
      float* inputs[2] = {l.data(), r.data()};
      float* outputs[2] = {outL.data(), outR.data()};
      while (playing) {
        host->ProcessReplacing(inputs, outputs, 512);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    Configure({{"mPlotType", "typePolar"}});
    host->Dispatch(effSetProgram, 0, 0);
    Open();
    ASSERT_TRUE(IdleUntil([&] { return Pixel(1, 1) != 0; }));
    for (int i = 0; i < 30; ++i) host->Dispatch(effEditIdle);
    Configure({{"mPlotType", "typeXYCentered"}});
    host->Dispatch(effSetProgram, 0, 0);
    display->Click(200, 440);  // the footer, which changes nothing
    for (int i = 0; i < 30; ++i) {
      host->Dispatch(effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(told, 0);
    EXPECT_EQ(automated, 0);
    const float reset = host->GetParameter(0);
    display->Click(339, 177);  // TYPE's next
    EXPECT_TRUE(IdleUntil([&] { return told > 0; }));
    EXPECT_NE(PlotType(*host), "typeXYCentered");
    for (int i = 0; i < 30; ++i) host->Dispatch(effEditIdle);
    playing = false;
    audio.join();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(automated, qtractor ? 1 : 0);
    EXPECT_EQ(automatedValue, qtractor ? reset : -1.0f);
    EXPECT_EQ(host->GetParameter(0), reset);
    EXPECT_EQ(offThread, 0);
  }
}

// A settings file that the user loads through the dialog tells the host once it is in; a change
// the host makes while the dialog is up is not taken for the user's.
TEST_F(AnalyserEditorWindow, ASettingsFileLoadedInTheEditorTellsTheHostWhenItChangesTheState) {
  const TemporaryConfig config;
  const std::filesystem::path zenity = config.root / "zenity";
  std::ofstream(zenity) << "#!/bin/sh\nsleep 0.3\nprintf '%s\\n' \"$FAKE_PATH\"\n";
  std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
  const std::string savedPath = std::getenv("PATH");
  setenv("PATH", (config.root.string() + ":" + savedPath).c_str(), 1);
  const auto settingsFile = [&](const char* type) {
    const std::string chunk = vsthost::WithAttribute(vsthost::GetChunk(*host, true), "mPlotType", type);
    const std::filesystem::path file = config.root / (std::string(type) + ".korvane");
    std::ofstream(file, std::ios::binary) << chunk.substr(0, chunk.find('\0'));
    return file.string();
  };
  std::atomic<int> told{0};
  host->onCall = [&](const vsthost::HostCall& call, std::intptr_t&) {
    told += call.opcode == audioMasterUpdateDisplay;
    return false;
  };
  Configure({{"mPlotType", "typePolar"}});
  const std::string sameAsHost = settingsFile("typeXYCentered"), other = settingsFile("typeXY");
  Open();
  ASSERT_TRUE(IdleUntil([&] { return Pixel(1, 1) != 0; }));
  const auto load = [&](const std::string& file) {
    setenv("FAKE_PATH", file.c_str(), 1);
    display->Click(399 - 36 + 7, 12);
    for (int i = 0; i < 5; ++i) {  // the press starts the dialog, which answers 0.3 s later
      host->Dispatch(effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  load(sameAsHost);
  Configure({{"mPlotType", "typeXYCentered"}});
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  for (int i = 0; i < 30; ++i) host->Dispatch(effEditIdle);
  EXPECT_EQ(told, 0);
  load(other);
  EXPECT_TRUE(IdleUntil([&] { return PlotType(*host) == "typeXY"; }));
  for (int i = 0; i < 30; ++i) host->Dispatch(effEditIdle);
  EXPECT_EQ(told, 1);
  // An answer that never comes, as the editor closed with the dialog up, is no change of the
  // user's; what the host changes before the editor opens again neither.
  load(other);
  host->Dispatch(effEditClose);
  Configure({{"mPlotType", "typePolar"}});
  Open();
  for (int i = 0; i < 30; ++i) {
    host->Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(PlotType(*host), "typePolar");
  setenv("PATH", savedPath.c_str(), 1);
}

// A drag that the host's close ends is the user's change, told before the editor is gone.
TEST_F(AnalyserEditorWindow, ADragEndedByTheCloseTellsTheHost) {
  std::atomic<int> told{0};
  host->onCall = [&](const vsthost::HostCall& call, std::intptr_t&) {
    told += call.opcode == audioMasterUpdateDisplay;
    return false;
  };
  Open();
  ASSERT_TRUE(IdleUntil([&] { return Pixel(1, 1) != 0; }));
  const std::string before = Setting(*host, "mPlotDensity[typePolar]");
  display->MoveTo(329, 222);  // DENSITY's knob
  display->Button(true);
  for (int i = 0; i < 5; ++i) host->Dispatch(effEditIdle);
  for (std::int16_t x = 325; x >= 290; x -= 5) {
    display->MoveTo(x, 222);
    display->Sync();
    host->Dispatch(effEditIdle);
  }
  EXPECT_EQ(told, 0);
  host->Dispatch(effEditClose);
  display->Button(false);
  EXPECT_EQ(told, 1);
  EXPECT_NE(Setting(*host, "mPlotDensity[typePolar]"), before);
}

// A state the host sets in the middle of the user's gesture, on the editor's own thread, is the new
// starting point: a press and release that move nothing tell the host nothing, and a turn after it
// is told once.
TEST_F(AnalyserEditorWindow, AStateTheHostSetsDuringAPressIsTheStartingPointOfTheUsersChange) {
  std::atomic<int> told{0};
  host->onCall = [&](const vsthost::HostCall& call, std::intptr_t&) {
    told += call.opcode == audioMasterUpdateDisplay;
    return false;
  };
  Configure({{"mPlotType", "typePolar"}});
  Open();
  ASSERT_TRUE(IdleUntil([&] { return Pixel(1, 1) != 0; }));
  const auto press = [&] {
    display->MoveTo(329, 222);  // DENSITY's knob
    display->Button(true);
    for (int i = 0; i < 5; ++i) host->Dispatch(effEditIdle);
  };
  const auto release = [&] {
    display->Button(false);
    for (int i = 0; i < 10; ++i) host->Dispatch(effEditIdle);
  };
  press();
  Configure({{"mPlotType", "typeXYCentered"}});
  release();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(PlotType(*host), "typeXYCentered");

  press();
  Configure({{"mPlotType", "typeXY"}});
  const std::string before = Setting(*host, "mPlotDensity[typeXY]");
  for (std::int16_t x = 325; x >= 290; x -= 5) {
    display->MoveTo(x, 222);
    host->Dispatch(effEditIdle);
  }
  release();
  EXPECT_EQ(told, 1);
  EXPECT_NE(Setting(*host, "mPlotDensity[typeXY]"), before);
}

}  // namespace
