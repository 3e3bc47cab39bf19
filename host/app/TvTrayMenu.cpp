/*
 * Builds the tray icon's context menu from a fixed table of icon, label and slot, and places the
 * menu itself each time it opens. The address entries hand an address to the desktop's URL
 * handler. The corner entries only emit signals on the shared data bus, and the plug-in window
 * acts on them. Quit ends the event loop. A proxy style makes the menu scroll in one column.
 * Between aboutToShow and showEvent, sizeHint returns an empty size; showEvent then clears that
 * state and sets the geometry from menu_at, at the pointer, on the monitor that holds it.
 */
#include "host/app/TvTrayMenu.h"

#include "host/app/Addresses.h"
#include "host/app/TvDataBus.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScreen>
#include <QUrl>

#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this file-scope helper wraps it; the
// constructor calls it before any icon is loaded from a resource path.
static void init_tolvaran_resources() { Q_INIT_RESOURCE(tolvaran); }

namespace tolvaran {

namespace {

// An empty address opens nothing; fromUserInput turns a bare host name into a full URL before it
// is handed on.
void open_address(const QString& address) {
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

// The application's style, but menus scroll rather than lay their entries out in columns.
class OneColumn : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    // Only the scrollable-menu hint changes; every other hint, and the whole look, comes from the
    // base style.
    return hint == SH_Menu_Scrollable ? 1 : QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// The start of a span of length along an axis from first to end: at the anchor, or ending there
// where it would run past end, and from first wherever it does not fit.
int span_at(int anchor, int length, int first, int end) {
  // Traced on an axis from 0 to 1000: anchor 900 with length 200 overflows, so start is 700, and
  // min(700, 800) and max(700, 0) keep it. With length 1200 at anchor 100, start goes to -1100 and
  // is lifted to first, 0, so the span still runs past end.
  int start = anchor + length > end ? anchor - length : anchor;
  start = std::min(start, end - length);
  return std::max(start, first);
}

}  // namespace

// end is left plus width, one past the monitor's last pixel, unlike QRect::right(), which is that
// last pixel.
QRect menu_at(const QPoint& anchor, const QSize& size, const QRect& monitor) {
  return QRect(QPoint(span_at(anchor.x(), size.width(), monitor.left(), monitor.left() + monitor.width()),
                      span_at(anchor.y(), size.height(), monitor.top(), monitor.top() + monitor.height())),
               size);
}

TvTrayMenu::TvTrayMenu(QWidget* parent) : QMenu(parent) {
  init_tolvaran_resources();
  // slot is a pointer to member, so one loop can add each action and connect it to its handler.
  struct Entry {
    const char* icon;
    const char* text;
    void (TvTrayMenu::*slot)();
  };
  static const Entry entries[] = {
      {":/Tolvaran/img/main.png", u8"官网", &TvTrayMenu::office_web},
      {":/Tolvaran/img/bbs.png", u8"论坛", &TvTrayMenu::office_bbs},
      {":/Tolvaran/img/about.png", u8"关于", &TvTrayMenu::about_app},
      {":/Tolvaran/img/left.png", u8"左上角", &TvTrayMenu::move_to_left},
      {":/Tolvaran/img/right.png", u8"右上角", &TvTrayMenu::move_to_right},
      {":/Tolvaran/img/quit.png", u8"退出", &TvTrayMenu::quit_app},
  };
  for (const Entry& entry : entries) {
    // Resource paths are plain Latin-1, while the labels are UTF-8 text and need fromUtf8.
    QAction* action = addAction(QIcon(QString::fromLatin1(entry.icon)), QString::fromUtf8(entry.text));
    connect(action, &QAction::triggered, this, entry.slot);
  }
  // A menu that scrolls keeps its entries in one column whatever area Qt takes for the screen's.
  auto* one_column = new OneColumn();
  // As a child of the menu the style is deleted with the menu's children, which is why the
  // destructor clears it first.
  one_column->setParent(this);
  setStyle(one_column);
  // placing_ stays set only until showEvent clears it, so sizeHint is empty just while Qt works
  // out the popup's position.
  connect(this, &QMenu::aboutToShow, this, [this] { placing_ = true; });
}

TvTrayMenu::~TvTrayMenu() { setStyle(nullptr); }

QSize TvTrayMenu::sizeHint() const { return placing_ ? QSize() : QMenu::sizeHint(); }

void TvTrayMenu::office_web() { open_address(home_page_address()); }
void TvTrayMenu::office_bbs() { open_address(forum_address()); }

void TvTrayMenu::about_app() {
  QMessageBox box;
  box.setWindowTitle(QString::fromUtf8(u8"关于"));
  box.setText(QStringLiteral("V0.0.2"));
  box.setInformativeText(
      QStringLiteral("Tolvaran shows what your speakers play in the libvarnis stereo analyser."));
  box.exec();
}

void TvTrayMenu::move_to_left() { emit TvDataBus::instance()->move_to_left_signal(); }
void TvTrayMenu::move_to_right() { emit TvDataBus::instance()->move_to_right_signal(); }
void TvTrayMenu::quit_app() { QCoreApplication::exit(0); }
void TvTrayMenu::back_to_mainwidget() {}

void TvTrayMenu::showEvent(QShowEvent* event) {
  // Cleared before anything else, so that sizeHint below gives the real size of the one column.
  placing_ = false;
  QMenu::showEvent(event);
  // The pointer and the screen geometry are both in device-independent global coordinates. If no
  // screen holds the pointer, Qt's own placement stands.
  const QPoint anchor = QCursor::pos();
  if (const QScreen* screen = QGuiApplication::screenAt(anchor))
    setGeometry(menu_at(anchor, sizeHint(), screen->geometry()));
}

}  // namespace tolvaran
