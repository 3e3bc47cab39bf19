// Tolvaran's X11Placement::work_area on a private Xvfb whose client list holds 300 or 1 000
// windows, two of them panels: a pass on a new connection, where every client is asked, and a pass
// after one client joined the list, as at each change of the list.
#include <benchmark/benchmark.h>

#include "host/app/X11Display.h"
#include "tests/host/PrivateDesk.h"

#include <memory>
#include <vector>

namespace {

const QRect kMonitor(0, 0, 1600, 1200);
// What the two panels leave.
const QRect kFree(40, 30, 1560, 1170);

// The private desk with count + 1 windows, the first count of them listed, two of them panels.
struct Clients {
  explicit Clients(int listed) : count(listed) {
    if (!desk.ready()) return;
    for (int i = 0; i < count + 1; ++i) windows.push_back(desk.window());
    desk.set_strut_partial(windows[0], {0, 0, 30, 0, 0, 0, 0, 0, 0, 1599, 0, 0});
    desk.set_strut_partial(windows[1], {40, 0, 0, 0, 0, 1199, 0, 0, 0, 0, 0, 0});
    list(false);
  }
  // The first count windows as the client list, or with the last one too.
  void list(bool with_the_last) {
    desk.set_clients(
        std::vector<uint32_t>(windows.begin(), windows.begin() + count + (with_the_last ? 1 : 0)));
  }

  PrivateDesk desk{};
  int count;
  std::vector<uint32_t> windows{};
};

void WorkAreaOnANewConnection(benchmark::State& state) {
  Clients clients(static_cast<int>(state.range(0)));
  if (!clients.desk.ready()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto placement = std::make_unique<tolvaran::X11Placement>();
    placement->viewable(clients.desk.root());  // connects
    state.ResumeTiming();
    const QRect free = placement->work_area(kMonitor);
    state.PauseTiming();
    if (free != kFree) {
      state.SkipWithError("the panels' struts were not read");
      break;
    }
    placement.reset();
    state.ResumeTiming();
  }
}

void WorkAreaAfterOneClientJoined(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Clients clients(count);
  if (!clients.desk.ready()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  tolvaran::X11Placement placement;
  if (placement.work_area(kMonitor) != kFree) {
    state.SkipWithError("the panels' struts were not read");
    return;
  }
  bool joined = false;
  for (auto _ : state) {
    state.PauseTiming();
    joined = !joined;
    clients.list(joined);
    state.ResumeTiming();
    benchmark::DoNotOptimize(placement.work_area(kMonitor));
  }
}

}  // namespace

BENCHMARK(WorkAreaOnANewConnection)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorkAreaAfterOneClientJoined)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
