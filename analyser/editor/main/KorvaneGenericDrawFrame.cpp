#include "analyser/editor/main/KorvaneGenericDrawFrame.h"

#include "toolkit/frames/Redraw.h"

KorvaneGenericDrawFrame::KorvaneGenericDrawFrame(Frame* parent, std::int32_t x, std::int32_t y,
                                                 std::int32_t width, std::int32_t height,
                                                 std::int32_t sourceX, std::int32_t sourceY,
                                                 std::int32_t bitmapId)
    : PixMapDrawFrame(parent, RectFromOriginSize({x, y}, width, height), Sprite{}),
      mPicture(GetRoot(), bitmapId) {
  SetPixMap(Sprite{mPicture.Get(), {sourceX, sourceY}}, kRedraw);
}
