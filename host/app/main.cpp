// Tolvaran: captures what the default sink plays, feeds it to libvarnis and shows the plug-in's
// editor in a small top-most window; a tray menu parks the window and quits.
#include "host/app/QVstPluginItemWidget.h"
#include "host/app/QuitOnSignals.h"
#include "host/app/SingleInstance.h"
#include "host/app/TvHttpClient.h"
#include "host/app/TvTrayWidget.h"
#include "host/app/X11Display.h"
#include "host/app/XcbPlatform.h"
#include "host/audio/HostEngine.h"
#include "host/capture/TvSpeakerLoopback.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <cstdio>
#include <string>

using namespace tolvaran;

int main(int argc, char** argv) {
  // Qt aborts when its X display cannot be reached; say which one and leave instead.
  const std::string problem = x_display_problem();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  const std::string asked = keep_to_xcb(argc, argv);
  if (!asked.empty())
    std::fprintf(stderr,
                 "Tolvaran: uses X (DISPLAY \"%s\") instead of \"%s\": its editor is an X11 window.\n",
                 qgetenv("DISPLAY").constData(), asked.c_str());
  QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication app(argc, argv);
  SingleInstance instance;
  if (!instance.acquire()) return 0;
  // The about box is a window too: closing it must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  QuitOnSignals quit_on_signals;

  TvTrayWidget tray;
  tray.show();
  // Qt docks the icon in a tray that comes later; until then the window is all there is.
  if (!QSystemTrayIcon::isSystemTrayAvailable())
    std::fprintf(stderr,
                 "Tolvaran: no system tray here; to quit, close its window from the task list or overview "
                 "(or wmctrl -c Caldmere).\n");
  tvhttpclient web_client;
  HostEngine& engine = HostEngine::instance();
  TvSpeakerLoopback loopback;
  engine.set_sample_rate(loopback.query_mix_sample_rate());
  engine.start();
  QVstPluginItemWidget window(engine.plugin());
  window.show_plugin();
  loopback.start_capture();

  const int code = QApplication::exec();

  // Nothing may run the plug-in once the engine and the window are gone.
  loopback.stop_capture();
  HostEngine::destroy_instance();
  return code;
}
