#pragma once

#include "toolkit/drawing/Geometry.h"

class OGWorld;

// Images of one size in an offscreen world: image i has its top-left at origin + i * step. The
// frame that shows them gives their size and its value their number; one image needs no step.
struct Sprite {
  const OGWorld* world{nullptr};
  Point origin{};
  Point step{};
};
