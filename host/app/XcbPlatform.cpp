#include "host/app/XcbPlatform.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace tolvaran {

namespace {

// "xcb" with or without its options ("xcb:...").
bool is_xcb(const QByteArray& platform) { return platform == "xcb" || platform.startsWith("xcb:"); }

bool is_platform_option(const char* arg) {
  return std::strcmp(arg, "-platform") == 0 || std::strcmp(arg, "--platform") == 0;
}

}  // namespace

std::string keep_to_xcb(int& argc, char** argv) {
  std::string asked;
  const QByteArray variable = qgetenv("QT_QPA_PLATFORM");
  if (!variable.isEmpty() && !is_xcb(variable)) asked = variable.toStdString();
  // Qt takes the last -platform on the command line over the variable.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (is_platform_option(argv[i]) && i + 1 < argc) {
      const bool xcb = is_xcb(QByteArray(argv[i + 1]));
      asked = xcb ? std::string() : argv[i + 1];
      if (!xcb) {
        ++i;
        continue;
      }
      argv[kept++] = argv[i++];
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  // Debian's Qt takes a Wayland session for a request for its Wayland platform.
  if (!is_xcb(variable)) qputenv("QT_QPA_PLATFORM", "xcb");
  return asked;
}

}  // namespace tolvaran
