/*
 * Computes the plug-in window's geometry: the editor's crop, a corner placement inside an
 * available rectangle, the part of a monitor left free by panel struts, and Qt's mapping between
 * logical and device pixels.
 */
#include "host/app/PluginWindowGeometry.h"

#include <algorithm>

namespace tolvaran {

QRect editor_crop(int editor_width, int editor_height) {
  const QRect editor(0, 0, std::max(editor_width, 0), std::max(editor_height, 0));
  // An editor too small to hold any of the scope gives an empty intersection and so the whole
  // editor; e.g. a 100x100 editor ends above the crop's top edge at y 111.
  const QRect crop = kScopeCrop & editor;
  return crop.isEmpty() ? editor : crop;
}

QRect window_at_corner(Corner corner, const QRect& available, const QSize& size) {
  const QSize inside = size.boundedTo(available.size());
  // The y is always the area's top; for the right corner, an area at x 0 and 1920 wide with a
  // 300-pixel window gives x 1620.
  const int x =
      corner == Corner::kTopLeft ? available.x() : available.x() + available.width() - inside.width();
  return QRect(QPoint(x, available.y()), inside);
}

QRect monitor_work_area(const QRect& monitor, const QSize& screen, const std::vector<Strut>& struts,
                        const QRect& work_area) {
  // Inclusive overlap test of [start, end] against [first, last].
  const auto spans = [](int start, int end, int first, int last) { return start <= last && end >= first; };
  int left = monitor.left();
  int top = monitor.top();
  // Right and bottom are kept as exclusive edges so they compare directly with strut depths
  // measured from the screen's edges.
  int right = monitor.right() + 1;
  int bottom = monitor.bottom() + 1;
  // A strut runs from the screen's edge: one that reaches past the monitor's far edge is the strip
  // of a panel on a monitor beyond it.
  const int left_end = monitor.right() + 1;
  const int top_end = monitor.bottom() + 1;
  for (const Strut& s : struts) {
    if (s.left > monitor.left() && s.left <= left_end &&
        spans(s.left_start_y, s.left_end_y, monitor.top(), monitor.bottom()))
      left = std::max(left, s.left);
    if (s.top > monitor.top() && s.top <= top_end &&
        spans(s.top_start_x, s.top_end_x, monitor.left(), monitor.right()))
      top = std::max(top, s.top);
    // A right strut begins at the screen width minus its depth, e.g. width 3840 and depth 40 give
    // 3800, which counts on a monitor spanning x 1920..3839; depth 0 gives 3840, beyond the
    // monitor, so it is ignored.
    const int right_start = screen.width() - s.right;
    if (right_start <= monitor.right() && right_start >= monitor.left() &&
        spans(s.right_start_y, s.right_end_y, monitor.top(), monitor.bottom()))
      right = std::min(right, right_start);
    const int bottom_start = screen.height() - s.bottom;
    if (bottom_start <= monitor.bottom() && bottom_start >= monitor.top() &&
        spans(s.bottom_start_x, s.bottom_end_x, monitor.left(), monitor.right()))
      bottom = std::min(bottom, bottom_start);
  }
  // With no struts the given work area is used; otherwise the exclusive edges go back to Qt's
  // inclusive corners.
  const QRect free =
      struts.empty() ? work_area & monitor : QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  return free.isValid() ? free : monitor;
}

QRect ScreenScale::to_device(const QRect& logical) const {
  return QRect((logical.topLeft() - origin) * ratio + origin, logical.size() * ratio);
}

QRect ScreenScale::to_logical(const QRect& device) const {
  // A ratio of zero or less is treated as 1, which avoids dividing by zero.
  const qreal factor = ratio > 0 ? 1.0 / ratio : 1.0;
  return QRect((device.topLeft() - origin) * factor + origin, device.size() * factor);
}

int ScreenScale::to_logical(int device_length) const {
  return ratio > 0 ? qRound(device_length / ratio) : device_length;
}

}  // namespace tolvaran
