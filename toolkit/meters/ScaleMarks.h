#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/drawing/DrawContext.h"

// Lines across a meter at chosen levels, drawn over its bar: how every meter marks its scale.
// A line lies at the meter's own pixel for its level and runs a given length across the meter
// from the bar's edge. Editor thread only.
class ScaleMarks {
 public:
  // Turns the marks on in the colour; an empty list keeps the levels set before.
  void Set(const std::vector<float>& levels, Color color);
  void SetOff() { mOn = false; }

  bool IsOn() const { return mOn; }
  const std::vector<float>& GetLevels() const { return mLevels; }
  Color GetColor() const { return mColor; }

  // Pixels count from the bar's bottom edge when vertical, else from its left edge; pixelOf
  // gives a level's pixel.
  template <typename PixelOf>
  void Draw(DrawContext& context, const Rect& bar, bool vertical, std::int32_t across,
            PixelOf pixelOf) const {
    if (!mOn) return;
    context.SetForeColor(mColor);
    for (float level : mLevels) DrawLine(context, bar, vertical, across, pixelOf(level));
  }

 private:
  static void DrawLine(DrawContext& context, const Rect& bar, bool vertical, std::int32_t across,
                       std::int32_t pixel);

  std::vector<float> mLevels{};
  Color mColor{};
  bool mOn{false};
};
