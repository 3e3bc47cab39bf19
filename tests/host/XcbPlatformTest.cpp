// Qt's platform choice taken back to xcb: what argv and QT_QPA_PLATFORM become and what the user
// is told was asked for.
#include "host/app/XcbPlatform.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <string>
#include <vector>

using namespace tolvaran;

namespace {

struct Case {
  const char* variable;  // nullptr: unset
  std::vector<std::string> args;
  std::vector<std::string> kept;
  const char* variable_after;
  std::string asked;
};

TEST(XcbPlatform, AnotherPlatformAskedForGivesWayToXcb) {
  const Case cases[] = {
      {nullptr, {}, {}, "xcb", ""},
      {"wayland", {}, {}, "xcb", "wayland"},
      {"xcb:nograb", {}, {}, "xcb:nograb", ""},
      {nullptr, {"-platform", "wayland"}, {}, "xcb", "wayland"},
      {nullptr, {"a", "--platform", "offscreen", "b"}, {"a", "b"}, "xcb", "offscreen"},
      // Qt goes by the last -platform, and by the command line over the variable.
      {"wayland", {"-platform", "xcb"}, {"-platform", "xcb"}, "xcb", ""},
      {nullptr, {"-platform", "xcb", "-platform", "wayland"}, {"-platform", "xcb"}, "xcb", "wayland"},
      {nullptr, {"-platform", "wayland", "-platform", "xcb"}, {"-platform", "xcb"}, "xcb", ""},
      // Without a value Qt takes no platform from it.
      {nullptr, {"x", "-platform"}, {"x", "-platform"}, "xcb", ""},
  };
  for (const Case& c : cases) {
    if (c.variable)
      qputenv("QT_QPA_PLATFORM", c.variable);
    else
      qunsetenv("QT_QPA_PLATFORM");
    std::vector<std::string> storage{"Tolvaran"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    const int where = static_cast<int>(&c - cases);

    EXPECT_EQ(keep_to_xcb(argc, argv.data()), c.asked) << where;
    std::vector<std::string> kept(argv.begin() + 1, argv.begin() + argc);
    EXPECT_EQ(kept, c.kept) << where;
    EXPECT_EQ(argv[argc], nullptr) << where;
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.variable_after)) << where;
  }
}

}  // namespace
