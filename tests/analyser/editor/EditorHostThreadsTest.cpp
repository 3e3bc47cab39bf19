// The analyser's editor idling in a real X window while audio runs on one thread and the host
// suspends, resumes, changes the sample rate and restores chunks on another, also while the X
// server is stopped. Runs under ASan and TSan: the scope's buffers, the meters' readings and the
// services' rebuilds must not race.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/TestDisplay.h"
#include "tests/platform/XvfbServer.h"
#include "tests/vsthost/Chunks.h"
#include "tests/vsthost/VstHost.h"

namespace {

// A tone into the plug-in on its own thread until the object ends.
class Tone {
 public:
  explicit Tone(vsthost::Host& host)
      : mThread([this, &host] {
          std::vector<float> left(256), right(256), outLeft(256), outRight(256);
          for (int block = 0; !mStop.load(); ++block) {
            for (int i = 0; i < 256; ++i) {
              const float t = float(block * 256 + i) / 44100.0f;
              left[i] = 0.5f * std::sin(2.0f * 3.14159265f * 330.0f * t);
              right[i] = 0.5f * std::sin(2.0f * 3.14159265f * 495.0f * t);
            }
            float* inputs[] = {left.data(), right.data()};
            float* outputs[] = {outLeft.data(), outRight.data()};
            host.ProcessReplacing(inputs, outputs, 256);
            mBlocks.fetch_add(1);
          }
        }) {}
  ~Tone() {
    mStop.store(true);
    mThread.join();
  }
  int Blocks() const { return mBlocks.load(); }

 private:
  std::atomic<bool> mStop{false};
  std::atomic<int> mBlocks{0};
  std::thread mThread;
};

TEST(AnalyserEditorThreads, IdlesWhileAudioRunsAndTheHostResetsAndRebuildsTheServices) {
  XvfbServer server;
  ASSERT_FALSE(server.Display().empty());
  setenv("DISPLAY", server.Display().c_str(), 1);
  Display display(server.Display());
  const xcb_window_t parent = display.Parent(24, 0, 0, 399, 470);

  vsthost::PluginLibrary library(VARNIS_PATH);
  vsthost::Host host(library);
  ASSERT_NE(host.Instantiate(), nullptr);
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  host.Dispatch(effSetBlockSize, 0, 256);
  host.Dispatch(effMainsChanged, 0, 1);
  const std::string bank = vsthost::GetChunk(host, false);
  ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);

  std::atomic<bool> stop{false};
  Tone tone(host);
  std::thread state([&] {
    for (int i = 0; !stop.load(); ++i) {
      host.Dispatch(effMainsChanged, 0, 0);
      host.Dispatch(effSetSampleRate, 0, 0, nullptr, i % 2 ? 48000.0f : 44100.0f);
      host.Dispatch(effMainsChanged, 0, 1);
      vsthost::SetChunk(host, bank, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });

  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) {
    host.Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  stop.store(true);
  state.join();
  EXPECT_EQ(host.Dispatch(effEditClose), 0);
  EXPECT_GT(tone.Blocks(), 0);
}

// While the X server is stopped, the editor's idles with a tone go on without waiting for it
// and hold no other host thread; once it goes on, the editor shows what changed meanwhile.
TEST(AnalyserEditorThreads, AStoppedServerHoldsNoHostCallBehindTheEditorsIdle) {
  XvfbServer server;
  ASSERT_FALSE(server.Display().empty());
  setenv("DISPLAY", server.Display().c_str(), 1);
  Display display(server.Display());
  const xcb_window_t parent = display.Parent(24, 0, 0, 399, 470);

  vsthost::PluginLibrary library(VARNIS_PATH);
  vsthost::Host host(library);
  ASSERT_NE(host.Instantiate(), nullptr);
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  host.Dispatch(effSetBlockSize, 0, 256);
  host.Dispatch(effMainsChanged, 0, 1);
  const std::string xy = vsthost::WithAttribute(vsthost::GetChunk(host, true), "mPlotType", "typeXY");
  ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
  Tone tone(host);
  std::atomic<bool> stop{false};
  std::thread editor([&] {
    while (!stop.load()) {
      host.Dispatch(effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  // SCOPE's TYPE, which shows the plot type and changes only with it.
  const auto typeShown = [&] { return display.Image(parent, 282, 170, 44, 13); };
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<std::uint32_t> polarShown = typeShown();

  server.Signal(SIGSTOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto changed = std::async(std::launch::async, [&] {
    vsthost::SetChunk(host, xy, true);
    return vsthost::GetChunk(host, true);
  });
  const bool answered = changed.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  server.Signal(SIGCONT);
  EXPECT_TRUE(answered) << "the host's calls waited for the stopped server";
  EXPECT_NE(changed.get().find(">typeXY<"), std::string::npos);

  bool shown = false;
  for (int i = 0; i < 200 && !shown; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    shown = typeShown() != polarShown;
  }
  EXPECT_TRUE(shown) << "the type changed while the server was stopped is not shown";
  stop.store(true);
  editor.join();
  EXPECT_EQ(host.Dispatch(effEditClose), 0);
}

}  // namespace
