/*
 * Keeps the marks' levels and colour, and draws each mark as one line across the bar at its pixel.
 */
#include "toolkit/meters/ScaleMarks.h"

void ScaleMarks::Set(const std::vector<float>& levels, Color color) {
  mOn = true;
  mColor = color;
  if (!levels.empty()) mLevels = levels;
}

void ScaleMarks::DrawLine(DrawContext& context, const Rect& bar, bool vertical, std::int32_t across,
                          std::int32_t pixel) {
  if (vertical) {
    // Vertical pixels count up from the bottom edge, so y falls as the level rises.
    const std::int32_t y = bar.bottom - pixel;
    context.MoveTo(Point{bar.left, y});
    context.LineTo(Point{bar.left + across - 1, y});
  } else {
    const std::int32_t x = bar.left + pixel;
    context.MoveTo(Point{x, bar.top});
    context.LineTo(Point{x, bar.top + across - 1});
  }
}
