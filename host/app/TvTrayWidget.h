// The tray icon; its context menu is the program's only control.
#pragma once

#include "host/app/TvTrayMenu.h"
#include "host/app/X11Display.h"

#include <QSystemTrayIcon>

#include <memory>

namespace tolvaran {

// UI thread. Shows itself on construction.
class TvTrayWidget : public QSystemTrayIcon {
  Q_OBJECT

 public:
  TvTrayWidget();

  TvTrayMenu* menu() const { return menu_.get(); }

 public slots:
  // Clicks on the icon do nothing: the context menu is the only control. Nothing is connected to
  // this slot and it does nothing.
  void tray_double_click(QSystemTrayIcon::ActivationReason reason);

 private:
  // metacity ends "show desktop" when any window maps, this menu too, by minimizing the windows
  // the mode hid: then no corner entry could bring them back. The menu leaves the mode first, as a
  // panel's own button does, which shows them again.
  void leave_showing_desktop_first();

  std::unique_ptr<TvTrayMenu> menu_{};
  X11Placement placement_{};
};

}  // namespace tolvaran
