/*
 * The base is built with an empty sprite because mPicture is constructed only after the base; the
 * real picture is set once it exists.
 */
#include "analyser/editor/main/KorvaneGenericDrawFrame.h"

#include "toolkit/frames/Redraw.h"

KorvaneGenericDrawFrame::KorvaneGenericDrawFrame(Frame* parent, const Rect& bounds, std::int32_t bitmapId,
                                                 Point source)
    : PixMapDrawFrame(parent, bounds, Sprite{}), mPicture(GetRoot(), bitmapId) {
  SetPixMap(Sprite{mPicture.Get(), source}, kRedraw);
}
