// The tray icon's menu: home page, forum, about, the two corners and quit.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tolvaran {

// Where a menu of this size opens at the anchor (the pointer that asked for it): its top-left
// corner there, or its right or bottom edge where it would run past the monitor's, and inside the
// monitor wherever it fits.
QRect menu_at(const QPoint& anchor, const QSize& size, const QRect& monitor);

// UI thread.
class TvTrayMenu : public QMenu {
  Q_OBJECT

 public:
  explicit TvTrayMenu(QWidget* parent = nullptr);
  // The menu lets go of its own style before that goes with the menu's children.
  ~TvTrayMenu() override;

  QSize sizeHint() const override;

 public slots:
  void office_web();
  void office_bbs();
  void about_app();
  void move_to_left();
  void move_to_right();
  void quit_app();
  // Part of the menu's set of slots; nothing is connected to it and it does nothing.
  void back_to_mainwidget();

 protected:
  // Qt keeps a popup inside the available area of its screen, which on several monitors it cuts
  // by the window manager's one work area: the menu would open far from its icon, or where that
  // area is smaller than the menu, lay its entries out in a row cut to nothing. Before it maps, it
  // goes to the pointer, inside the monitor that holds it, at the size of its one column.
  void showEvent(QShowEvent* event) override;

 private:
  // From aboutToShow to the show event, while Qt places the popup: it is told of no size to cut.
  bool placing_ = false;
};

}  // namespace tolvaran
