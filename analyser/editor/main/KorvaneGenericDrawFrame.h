#pragma once

#include <cstdint>

#include "toolkit/editor/PixMapRef.h"
#include "toolkit/frames/PixMapDrawFrame.h"

// A picture: the rectangle of one of the library's bitmaps from a source point, the bitmap
// shared through the editor root's cache for as long as the frame lives.
class KorvaneGenericDrawFrame : public PixMapDrawFrame {
 public:
  // bounds: in the parent; source: the top-left of the rectangle in the bitmap.
  KorvaneGenericDrawFrame(Frame* parent, const Rect& bounds, std::int32_t bitmapId, Point source);

 private:
  PixMapRef mPicture;
};
