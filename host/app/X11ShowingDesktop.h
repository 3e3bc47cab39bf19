// The window manager's "show desktop" mode: whether it is on, and a way out of it that waits for
// the window manager without holding up the event loop.
#pragma once

#include "host/app/X11Display.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tolvaran {

// UI thread, on the xcb platform. The root's changes of the mode come from Qt's own connection,
// which reads the root's property changes anyway; the placement's connection only asks.
class X11ShowingDesktop : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit X11ShowingDesktop(X11Placement& placement);
  ~X11ShowingDesktop() override;

  bool shown() { return placement_.showing_desktop(); }

  // Where the desktop is shown, asks the window manager to leave the mode and calls done once the
  // root says the mode changed, or after a quarter of a second; false, and done never called,
  // where it is not shown.
  bool leave(std::function<void()> done);

  bool nativeEventFilter(const QByteArray& type, void* message, long* result) override;

 signals:
  // The mode was turned on or off.
  void changed();

 private:
  void left();

  X11Placement& placement_;
  std::function<void()> done_{};
  QTimer timeout_{};
};

}  // namespace tolvaran
