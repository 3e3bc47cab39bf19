// X11Placement against a private X server, where the test plays the window manager's and the
// panels' part: what it listens to, what it follows, and a broken connection.
#include "host/app/X11Display.h"
#include "tests/host/PrivateDesk.h"
#include "tests/host/TestApplication.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <dirent.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace tolvaran;

namespace {

// Runs the event loop, which waits for its sockets between events.
void run_events(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

bool run_events_until(const std::function<bool()>& done) {
  for (int i = 0; i < 100 && !done(); ++i) run_events(20);
  return done();
}

std::set<int> open_sockets() {
  std::set<int> found;
  DIR* fds = opendir("/proc/self/fd");
  while (dirent* entry = fds ? readdir(fds) : nullptr) {
    char target[64] = {};
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
      found.insert(std::atoi(entry->d_name));
  }
  if (fds) closedir(fds);
  return found;
}

double thread_cpu_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

const std::vector<uint32_t> kTopStrut30{0, 0, 30, 0, 0, 0, 0, 0, 0, 1599, 0, 0};

}  // namespace

// Other clients' titles and user times never wake the program; a panel's changed strut, a new
// panel and a strut a panel sets later still move the corner.
TEST(Placement, ListensOnlyToPanelsAndFollowsTheirStruts) {
  test_application();
  PrivateDesk desk;
  ASSERT_TRUE(desk.ready());
  const uint32_t normal = desk.window();
  const uint32_t panel = desk.window();
  desk.set_dock(panel);
  desk.set_strut_partial(panel, kTopStrut30);
  desk.set_clients({normal, panel});
  X11Placement placement;
  int changes = 0;
  placement.watch([&changes] { ++changes; });
  const QRect monitor(0, 0, 1600, 1200);
  EXPECT_EQ(placement.work_area(monitor), QRect(0, 30, 1600, 1170));
  EXPECT_FALSE(desk.property_changes_asked(normal));
  EXPECT_TRUE(desk.property_changes_asked(panel));

  desk.set_strut_partial(panel, {0, 0, 40, 0, 0, 0, 0, 0, 0, 1599, 0, 0});
  EXPECT_TRUE(run_events_until([&] { return changes > 0; })) << "a changed strut";
  EXPECT_EQ(placement.work_area(monitor), QRect(0, 40, 1600, 1160));

  const uint32_t later = desk.window();
  desk.set_dock(later);
  changes = 0;
  desk.set_clients({normal, panel, later});
  EXPECT_TRUE(run_events_until([&] { return changes > 0; })) << "a new panel";
  EXPECT_EQ(placement.work_area(monitor), QRect(0, 40, 1600, 1160));
  changes = 0;
  desk.set_strut(later, {50, 0, 0, 0});
  EXPECT_TRUE(run_events_until([&] { return changes > 0; })) << "a strut the new panel sets";
  EXPECT_EQ(placement.work_area(monitor), QRect(50, 40, 1550, 1160));

  // A client that is no panel says nothing itself when it reserves a strut later; the window
  // manager then moves the work area.
  changes = 0;
  desk.set_strut(normal, {0, 0, 0, 60});
  desk.set(desk.root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL, {50, 40, 1550, 1100});
  EXPECT_TRUE(run_events_until([&] { return changes > 0; })) << "the work area the window manager moved";
  EXPECT_EQ(placement.work_area(monitor), QRect(50, 40, 1550, 1100));
  EXPECT_TRUE(desk.property_changes_asked(normal)) << "followed from now on";
}

// A placement that only asks (the window manager's name, the "show desktop" mode) asks for no
// events, which nothing would read.
TEST(Placement, OneThatIsNotWatchedAsksForNoEvents) {
  test_application();
  PrivateDesk desk;
  ASSERT_TRUE(desk.ready());
  const uint32_t check = desk.window();
  desk.set(desk.root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
  desk.set_name(check, "Metacity");
  desk.set(desk.root(), "_NET_SHOWING_DESKTOP", XCB_ATOM_CARDINAL, {1});
  X11Placement placement;
  EXPECT_EQ(placement.window_manager_name(), "Metacity");
  EXPECT_TRUE(placement.showing_desktop());
  EXPECT_FALSE(desk.property_changes_asked(desk.root()));
  placement.watch([] {});
  EXPECT_TRUE(desk.property_changes_asked(desk.root()));
}

// Once the placement's own connection breaks, its socket stays readable: the watch ends instead of
// waking the program for nothing, and the placement answers nothing.
TEST(Placement, ABrokenConnectionEndsTheWatch) {
  test_application();
  PrivateDesk desk;
  ASSERT_TRUE(desk.ready());
  const std::set<int> before = open_sockets();
  X11Placement placement;
  placement.watch([] {});
  std::vector<int> opened;
  for (const int fd : open_sockets())
    if (!before.count(fd)) opened.push_back(fd);
  ASSERT_EQ(opened.size(), 1u) << "the placement's own connection";
  shutdown(opened[0], SHUT_RDWR);

  const double start = thread_cpu_milliseconds();
  run_events(500);
  EXPECT_LT(thread_cpu_milliseconds() - start, 150.0) << "CPU time of the event loop over 500 ms";
  EXPECT_TRUE(placement.work_area(QRect(0, 0, 1600, 1200)).isNull());
  // Without a connection, whether a window is shown cannot be told: a corner entry then shows it anew.
  const uint32_t shown = desk.window();
  desk.map(shown);
  EXPECT_FALSE(placement.viewable(shown));
}
