/*
 * Shows the tray icon with its menu and, on X11, follows the window manager's show-desktop mode.
 * The tooltip is emptied while the desktop is shown, and when one window manager is running,
 * opening the menu first leaves the mode.
 */
#include "host/app/TvTrayWidget.h"

#include <QEventLoop>
#include <QGuiApplication>

namespace tolvaran {

TvTrayWidget::TvTrayWidget() : QSystemTrayIcon(nullptr), menu_(std::make_unique<TvTrayMenu>()) {
  setIcon(QIcon(QStringLiteral(":/Tolvaran/img/logo.png")));
  setContextMenu(menu_.get());
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    showing_desktop_ = std::make_unique<X11ShowingDesktop>(placement_);
    connect(showing_desktop_.get(), &X11ShowingDesktop::changed, this, &TvTrayWidget::update_tool_tip);
    connect(menu_.get(), &QMenu::aboutToShow, this, &TvTrayWidget::leave_showing_desktop_first);
  }
  update_tool_tip();
  show();
}

void TvTrayWidget::update_tool_tip() {
  const bool desktop_shown = showing_desktop_ && showing_desktop_->shown();
  setToolTip(desktop_shown ? QString() : QStringLiteral("Tolvaran"));
}

void TvTrayWidget::leave_showing_desktop_first() {
  // leaving_ guards against re-entry: the nested loop below keeps handling events and may deliver
  // aboutToShow again.
  if (leaving_ || placement_.window_manager_name() != "Metacity") return;
  // The menu maps once this returns; the window and the program's timers go on meanwhile.
  leaving_ = true;
  QEventLoop until_left;
  // leave reports whether a request went out; only then does the nested loop wait, until the
  // callback quits it. Otherwise the menu opens at once.
  if (showing_desktop_->leave([&until_left] { until_left.quit(); })) until_left.exec();
  leaving_ = false;
}

void TvTrayWidget::tray_double_click(QSystemTrayIcon::ActivationReason) {}

}  // namespace tolvaran
