#include "host/app/QVstPluginItemWidget.h"

#include "host/app/PluginWindowGeometry.h"
#include "host/app/TvDataBus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QSystemTrayIcon>
#include <QWindow>

namespace tolvaran {

// Without an editor the display widget starts at the layout's margin but is as large as the
// window, so it runs past the right and bottom edges and no margin shows there. With an editor it
// goes where the window puts it, which may lie partly outside the window.
class EditorLayout : public QHBoxLayout {
 public:
  using QHBoxLayout::QHBoxLayout;

  void set_editor_area(const QRect& area) {
    area_ = area;
    invalidate();
  }

  void setGeometry(const QRect& rect) override {
    QWidget* widget = itemAt(0) ? itemAt(0)->widget() : nullptr;
    if (widget && !area_.isEmpty()) {
      QLayout::setGeometry(rect);
      widget->setGeometry(area_);
      return;
    }
    QHBoxLayout::setGeometry(rect);
    if (widget) widget->resize(rect.size());
  }

 private:
  QRect area_{};
};

namespace {

constexpr int kIdleMilliseconds = 50;
// How soon a tray that comes or goes changes where the window is listed.
constexpr int kTrayCheckMilliseconds = 500;
constexpr int kEditorOpenIndex = 10;
constexpr intptr_t kEditorOpenValue = 20;

ScreenScale scale_of(const QScreen& screen) {
  return ScreenScale{screen.geometry().topLeft(), screen.devicePixelRatio()};
}

bool on_xcb() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Whether Qt, which names geometry in device-independent pixels, cannot put a window here exactly.
bool qt_misses(const ScreenScale& scale, const QRect& device) {
  return device.isValid() && scale.to_device(scale.to_logical(device)) != device;
}

// Some task lists and overviews leave out any tool window, which Qt also gives an owner; a window
// manager reads both when it maps the window.
Qt::WindowFlags of_type(Qt::WindowFlags flags, bool in_task_bars) {
  return (flags & ~Qt::WindowType_Mask) | (in_task_bars ? Qt::Window : Qt::Tool);
}

}  // namespace

QVstPluginItemWidget::QVstPluginItemWidget(TvMultimeterPlugin* plugin) : QWidget(nullptr), plugin_(plugin) {
  // It never takes the keyboard: a window manager that focuses what stays shown (xfwm4 on
  // show desktop) would take it from the user's program.
  in_task_bars_ = !QSystemTrayIcon::isSystemTrayAvailable();
  setWindowFlags(of_type((windowFlags() & ~Qt::WindowMinimizeButtonHint) | Qt::FramelessWindowHint |
                             Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus,
                         in_task_bars_));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowOpacity(0.5);
  set_up_form();
  setWindowTitle(QStringLiteral("Caldmere"));
  idle_timer_ = new QTimer(this);
  connect(idle_timer_, &QTimer::timeout, this, &QVstPluginItemWidget::update_plugin_ui_ontime);
  idle_timer_->start(kIdleMilliseconds);
  auto* tray_check = new QTimer(this);
  connect(tray_check, &QTimer::timeout, this, &QVstPluginItemWidget::follow_tray);
  tray_check->start(kTrayCheckMilliseconds);
  connect(TvDataBus::instance(), &TvDataBus::move_to_left_signal, this, &QVstPluginItemWidget::move_to_left);
  connect(TvDataBus::instance(), &TvDataBus::move_to_right_signal, this,
          &QVstPluginItemWidget::move_to_right);
  // A panel or monitor that starts, ends or changes after the window is placed would otherwise
  // cover it or leave it elsewhere. Qt tells of monitors once it has updated its screens; the
  // server tells of work areas and struts in device pixels, which Qt rounds.
  const auto follow = [this](QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &QVstPluginItemWidget::follow_desktop,
            Qt::QueuedConnection);
    connect(screen, &QScreen::availableGeometryChanged, this, &QVstPluginItemWidget::follow_desktop,
            Qt::QueuedConnection);
  };
  for (QScreen* screen : QGuiApplication::screens()) follow(screen);
  connect(qApp, &QGuiApplication::screenAdded, this, [this, follow](QScreen* screen) {
    follow(screen);
    QTimer::singleShot(0, this, &QVstPluginItemWidget::follow_desktop);
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, &QVstPluginItemWidget::follow_desktop,
          Qt::QueuedConnection);
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, &QVstPluginItemWidget::follow_desktop,
          Qt::QueuedConnection);
  if (on_xcb()) {
    placement_.watch([this] { follow_desktop(); });
    showing_desktop_ = std::make_unique<X11ShowingDesktop>(placement_);
  }
}

QVstPluginItemWidget::~QVstPluginItemWidget() { detach_plugin(); }

void QVstPluginItemWidget::set_up_form() {
  setObjectName(QStringLiteral("QVstPluginItemWidget"));
  resize(791, 566);
  layout_ = new EditorLayout(this);
  layout_->setSpacing(0);
  // The crop may be smaller than the display widget's minimum height in device-independent pixels.
  layout_->setSizeConstraint(QLayout::SetNoConstraint);
  layout_->setObjectName(QStringLiteral("horizontalLayout_2"));
  layout_->setContentsMargins(kEditorMargin, kEditorMargin, kEditorMargin, kEditorMargin);
  display_ = new QWidget(this);
  display_->setObjectName(QStringLiteral("vst_display_widget"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(display_->sizePolicy().hasHeightForWidth());
  display_->setSizePolicy(policy);
  display_->setMinimumSize(0, 100);
  display_->setStyleSheet(QStringLiteral("background-color: rgb(62, 62, 62);"));
  layout_->addWidget(display_);
}

void QVstPluginItemWidget::show_plugin() {
  if (plugin_) {
    plugin_->set_window(this);
    const auto parent = static_cast<uintptr_t>(display_->winId());
    plugin_->edit_open(reinterpret_cast<void*>(parent), kEditorOpenIndex, kEditorOpenValue);
  }
  move_to_left();
  show_on_top();
}

void QVstPluginItemWidget::move_to_left() {
  park(Corner::kTopLeft);
  bring_back();
}

void QVstPluginItemWidget::move_to_right() {
  park(Corner::kTopRight);
  bring_back();
}

void QVstPluginItemWidget::follow_desktop() {
  if (isVisible()) park(corner_);
}

void QVstPluginItemWidget::show_on_top() {
  const bool x11 = on_xcb();
  if (x11) placement_.keep_on_top(winId(), in_task_bars_);
  // Qt maps a window it takes out of the minimized state, hidden or not: the states it is to carry
  // are written first, and show() finds it mapping already.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  // A window manager may drop the state the window carried when it manages the window anew.
  if (x11) placement_.keep_on_top(winId(), in_task_bars_);
  // Only now is there a native window without a plug-in, and showing may have moved it.
  place_exactly();
  raise_to_top();
}

void QVstPluginItemWidget::follow_tray() {
  const bool in_task_bars = !QSystemTrayIcon::isSystemTrayAvailable();
  if (in_task_bars == in_task_bars_) return;
  in_task_bars_ = in_task_bars;
  // Qt changes a widget's window type by recreating its native windows, the editor's among them;
  // the native window takes the new flags as it stands, and shows them at its next map.
  overrideWindowFlags(of_type(windowFlags(), in_task_bars));
  if (QWindow* native = windowHandle()) native->setFlags(windowFlags());
  // Some task lists only look at windows as they are mapped; one minimized or hidden, which the tray
  // may no longer bring back, is shown too.
  if (isVisible()) show_anew();
}

void QVstPluginItemWidget::bring_back() {
  if (!isVisible() || !on_xcb()) return;
  if (placement_.viewable(winId())) {
    // Whatever took the window's place on top, a corner entry gives it back.
    placement_.keep_on_top(winId(), in_task_bars_);
    return;
  }
  // While the window manager shows the desktop, some keep every window hidden, even a new one, and
  // showing the windows again is what a task bar's button would do. That brings back a window
  // hidden for it; one minimized, withdrawn or left on another workspace is still hidden then.
  const auto shown_anew_where_still_hidden = [this] {
    if (isVisible() && !placement_.viewable(winId())) show_anew();
  };
  if (!showing_desktop_->leave(shown_anew_where_still_hidden)) show_anew();
}

void QVstPluginItemWidget::show_anew() {
  // Mapped again, a minimized window gets the focus from some window managers. Withdrawn and
  // shown, it is a new window, which shows in front without taking the focus.
  hide();
  show_on_top();
}

QRect QVstPluginItemWidget::available_area(const QScreen& screen) {
  const ScreenScale scale = scale_of(screen);
  const QRect whole = scale.to_device(screen.geometry());
  // Qt's available geometry is the work area rounded to device-independent pixels, and on
  // several monitors the whole desktop's.
  QRect available = on_xcb() ? placement_.work_area(whole) : QRect();
  if (available.isEmpty()) available = scale.to_device(screen.availableGeometry());
  available &= whole;
  return available.isEmpty() ? whole : available;
}

void QVstPluginItemWidget::park(Corner corner) {
  corner_ = corner;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const ScreenScale scale = scale_of(*screen);
  ERect* rect = nullptr;
  if (plugin_) plugin_->edit_get_rect(&rect);
  const QSize editor = rect ? QSize(rect->right - rect->left, rect->bottom - rect->top) : QSize();
  const QRect crop = rect ? editor_crop(editor.width(), editor.height()) : QRect();
  const QSize size = crop.isEmpty() ? scale.to_device(geometry()).size() : crop.size();
  device_geometry_ = window_at_corner(corner, available_area(*screen), size);
  // The editor at its own top-left corner in the display widget, offset so that the crop's
  // top-left corner is the window's.
  display_geometry_ = crop.isEmpty() ? QRect() : QRect(-crop.topLeft(), editor);

  const int margin = scale.to_logical(kEditorMargin);
  layout_->setContentsMargins(margin, margin, margin, margin);
  const ScreenScale in_window{QPoint(), scale.ratio};
  layout_->set_editor_area(display_geometry_.isEmpty() ? QRect() : in_window.to_logical(display_geometry_));
  const QRect logical = scale.to_logical(device_geometry_);
  move(logical.topLeft());
  resize(logical.size());
  layout_->activate();
  place_exactly();
}

void QVstPluginItemWidget::place_exactly() {
  if (!testAttribute(Qt::WA_WState_Created) || !on_xcb()) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const ScreenScale scale = scale_of(*screen);
  // Scaled, Qt also asks the window manager for sizes in steps of the scale; and after its screens
  // changed, Qt may take a move to where it believes the window stands for nothing to do.
  if (device_geometry_.isValid()) placement_.place(winId(), device_geometry_);
  // A child's position counts from its parent, not from the screen.
  if (display_ && display_->internalWinId() &&
      qt_misses(ScreenScale{QPoint(), scale.ratio}, display_geometry_))
    placement_.place(display_->internalWinId(), display_geometry_);
}

bool QVstPluginItemWidget::raise_to_top() {
  if (!isVisible() || QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
  raise();
  return true;
}

void QVstPluginItemWidget::update_plugin_ui_ontime() {
  if (!plugin_) return;
  plugin_->edit_idle();
  raise_to_top();
}

void QVstPluginItemWidget::detach_plugin() {
  if (plugin_) {
    plugin_->set_window(nullptr);
    plugin_->edit_close();
    plugin_ = nullptr;
  }
  if (display_) {
    delete display_;
    display_ = nullptr;
  }
}

void QVstPluginItemWidget::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}

void QVstPluginItemWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!QSystemTrayIcon::isSystemTrayAvailable()) QCoreApplication::exit(0);
}

bool QVstPluginItemWidget::nativeEvent(const QByteArray& type, void* message, long* result) {
  if (type == "xcb_generic_event_t" && on_xcb() && placement_.tells_window_state_set(message, winId())) {
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) placement_.keep_on_top(winId(), in_task_bars_);
    });
  }
  return QWidget::nativeEvent(type, message, result);
}

}  // namespace tolvaran
