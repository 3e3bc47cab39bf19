#include "host/app/TvTrayWidget.h"

#include <QGuiApplication>

namespace tolvaran {

TvTrayWidget::TvTrayWidget() : QSystemTrayIcon(nullptr), menu_(std::make_unique<TvTrayMenu>()) {
  setIcon(QIcon(QStringLiteral(":/Tolvaran/img/logo.png")));
  setToolTip(QStringLiteral("Tolvaran"));
  setContextMenu(menu_.get());
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    connect(menu_.get(), &QMenu::aboutToShow, this, &TvTrayWidget::leave_showing_desktop_first);
  show();
}

void TvTrayWidget::leave_showing_desktop_first() {
  if (placement_.window_manager_name() == "Metacity") placement_.leave_showing_desktop();
}

void TvTrayWidget::tray_double_click(QSystemTrayIcon::ActivationReason) {}

}  // namespace tolvaran
