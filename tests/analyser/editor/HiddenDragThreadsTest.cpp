// A drag on the analyser's DENSITY knob in a real X window, cut off by the host hiding the window
// with the button still held, while another host thread saves a chunk. The server ends the
// press's grab then, so the release the drag waits for never reaches the editor: the drag ends
// at the next idle as if released where it was, and the save goes through. Runs under ASan and
// TSan.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/platform/TestDisplay.h"
#include "tests/platform/XvfbServer.h"
#include "tests/vsthost/Chunks.h"
#include "tests/vsthost/VstHost.h"

namespace {

constexpr std::int16_t kDensityX = 329, kDensityY = 222;
constexpr const char* kDensity = "mPlotDensity[typePolar]";

std::string Setting(vsthost::Host& host, const std::string& name) {
  const std::string chunk = vsthost::GetChunk(host, true);
  const size_t at = chunk.find("name=\"" + name + "\"");
  const size_t from = chunk.find('>', at) + 1;
  return at == std::string::npos ? std::string() : chunk.substr(from, chunk.find('<', from) - from);
}

class HiddenDragThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.Display().empty());
    setenv("DISPLAY", server.Display().c_str(), 1);
    display = std::make_unique<Display>(server.Display());
    parent = display->Parent(24, 0, 0, 399, 470);
    host.onCall = [this](const vsthost::HostCall& call, std::intptr_t&) {
      told += call.opcode == audioMasterUpdateDisplay;
      return false;
    };
    ASSERT_NE(host.Instantiate(), nullptr);
    ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
    for (int i = 0; i < 300 && display->Image(parent, 1, 1, 1, 1) == std::vector<std::uint32_t>{0}; ++i) {
      Idle();  // until drawn
    }
  }
  void TearDown() override {
    // A close ends any drag, so a save still waiting gets its way.
    host.Dispatch(effEditClose);
    if (saver.joinable()) saver.join();
  }

  void Idle() {
    host.Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Presses on DENSITY and turns it by steps of step pixels; answers the value reached.
  std::string TurnDensity(std::int16_t step) {
    display->MoveTo(kDensityX, kDensityY);
    display->Button(true);
    for (int i = 0; i < 5; ++i) Idle();
    for (int i = 1; i <= 10; ++i) {
      display->MoveTo(static_cast<std::int16_t>(kDensityX + i * step), kDensityY);
      Idle();
    }
    return Setting(host, kDensity);  // the drag's own thread enters again
  }
  // Idles until the save on the other thread returns; false after a second.
  bool IdleUntilSaved() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!saved.load() && std::chrono::steady_clock::now() < until) Idle();
    return saved.load();
  }

  XvfbServer server;
  std::unique_ptr<Display> display;
  xcb_window_t parent = 0;
  vsthost::PluginLibrary library{VARNIS_PATH};
  vsthost::Host host{library};
  std::atomic<int> told{0};
  std::thread saver;
  std::atomic<bool> saved{false};
};

TEST_F(HiddenDragThreads, ADragCutOffByHidingTheWindowEndsAtTheValueReachedAndTheSaveGoesThrough) {
  struct Case {
    const char* name;
    std::int16_t step;
    std::function<void()> hide;
    std::int16_t releaseX, releaseY;
  };
  const Case cases[] = {
      {"hidden, released while hidden", -4, [this] { display->Unmap(parent); }, kDensityX - 40, kDensityY},
      {"hidden and shown again, released outside", 4,
       [this] {
         display->Unmap(parent);
         display->Map(parent);
       },
       700, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Setting(host, kDensity);
    const std::string reached = TurnDensity(c.step);
    EXPECT_NE(reached, before);
    told = 0;
    saved = false;
    saver = std::thread([this] {
      vsthost::GetChunk(host, false);
      saved = true;
    });
    for (int i = 0; i < 5; ++i) Idle();
    EXPECT_FALSE(saved.load()) << "the drag holds the instance";
    c.hide();
    EXPECT_TRUE(IdleUntilSaved());
    display->MoveTo(c.releaseX, c.releaseY);
    display->Button(false);
    for (int i = 0; i < 10; ++i) Idle();
    if (!saved.load()) return;  // the close in TearDown lets the save go
    saver.join();
    EXPECT_EQ(Setting(host, kDensity), reached);
    EXPECT_EQ(told, 1);
    display->Map(parent);
  }
}

}  // namespace
