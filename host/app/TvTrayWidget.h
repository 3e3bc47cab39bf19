// The tray icon; its context menu is the program's only control.
#pragma once

#include "host/app/TvTrayMenu.h"
#include "host/app/X11Display.h"
#include "host/app/X11ShowingDesktop.h"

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
  // metacity ends "show desktop" when any window maps, this menu or a tooltip too, by minimizing
  // the windows the mode hid: then no corner entry could bring them back. The menu leaves the
  // mode first, as a panel's own button does, which shows them again; the icon has no tooltip
  // while the desktop is shown.
  void leave_showing_desktop_first();
  void update_tool_tip();

  std::unique_ptr<TvTrayMenu> menu_{};
  // Asks for no events: the root's changes come from Qt's connection.
  X11Placement placement_{};
  std::unique_ptr<X11ShowingDesktop> showing_desktop_{};
  bool leaving_ = false;
};

}  // namespace tolvaran
