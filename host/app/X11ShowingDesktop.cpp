/*
 * Watches Qt's native xcb events for a change of the show-desktop mode and emits changed for each
 * one. The done callback from leave runs once, either when such an event arrives while the timer
 * runs or when the timer fires.
 */
#include "host/app/X11ShowingDesktop.h"

#include <QCoreApplication>

namespace tolvaran {

namespace {

// A window manager answers within milliseconds; one that never does is not waited for longer.
constexpr int kTimeoutMilliseconds = 250;

}  // namespace

X11ShowingDesktop::X11ShowingDesktop(X11Placement& placement) : placement_(placement) {
  timeout_.setSingleShot(true);
  timeout_.setInterval(kTimeoutMilliseconds);
  // The timeout calls left too, so done runs even when no event comes.
  connect(&timeout_, &QTimer::timeout, this, &X11ShowingDesktop::left);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ShowingDesktop::~X11ShowingDesktop() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool X11ShowingDesktop::leave(std::function<void()> done) {
  if (!shown()) return false;
  done_ = std::move(done);
  placement_.ask_to_leave_showing_desktop();
  timeout_.start();
  return true;
}

bool X11ShowingDesktop::nativeEventFilter(const QByteArray& type, void* message, long*) {
  if (type == "xcb_generic_event_t" && placement_.tells_showing_desktop_changed(message)) {
    emit changed();
    // A change finishes a leave only while one is pending.
    if (timeout_.isActive()) left();
  }
  // Returning false lets Qt handle the event as well.
  return false;
}

void X11ShowingDesktop::left() {
  timeout_.stop();
  std::function<void()> done;
  // Swapping clears done_ before the call, so a later event or timeout cannot run it twice.
  done.swap(done_);
  if (done) done();
}

}  // namespace tolvaran
