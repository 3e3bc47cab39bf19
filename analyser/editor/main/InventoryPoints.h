#pragma once

#include "analyser/resources/BitmapInventory.h"
#include "toolkit/drawing/Geometry.h"
#include "toolkit/drawing/Sprite.h"

// The points of a bitmap-inventory row as frames read them: where its first image (or colour chip)
// lies, the step to the next image and the image shown while disabled.
constexpr Point OriginOf(const bitmaps::Region& region) { return Point{region.x, region.y}; }
constexpr Point StepOf(const bitmaps::Region& region) { return Point{region.stepX, region.stepY}; }
constexpr Point DisabledOf(const bitmaps::Region& region) {
  return Point{region.disabledX, region.disabledY};
}
// The row's images in the world that holds its bitmap.
constexpr Sprite SpriteOf(const OGWorld* world, const bitmaps::Region& region) {
  return Sprite{world, OriginOf(region), StepOf(region)};
}
// A frame of the size of the row's images, at a point.
constexpr Rect ImageRectAt(Point at, const bitmaps::Region& region) {
  return Rect{at.x, at.y, at.x + region.width, at.y + region.height};
}
