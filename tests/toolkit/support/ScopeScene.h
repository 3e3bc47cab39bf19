/*
 * Builds two test scenes on a TestRoot's frame tree: a buffered square frame that paints a
 * ScopePicture over whatever area it is asked to draw, and the editor's four stacked strips cut
 * from one painted background image. The scene keeps the image; the strip frames are created with
 * new under the root frame and not kept.
 */
#pragma once

#include "tests/toolkit/drawing/ScopeDrawing.h"
#include "tests/toolkit/support/TestRoot.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/frames/PixMapDrawFrame.h"

// The phase scope's picture in a buffered frame.
class ScopeLikeFrame : public Frame {
 public:
  ScopeLikeFrame(Frame* parent, std::int32_t x, std::int32_t y, ScopePicture::Signal signal, bool dots)
      : Frame(parent, RectFromOriginSize({x, y}, ScopePicture::kSize, ScopePicture::kSize), kBuffered, 0),
        mPicture(signal, dots) {}

  void Draw(DrawContext& context, const Rect& area) override { mPicture.Draw(context, area); }

 private:
  ScopePicture mPicture;
};

// The editor's four strips at full size, 399 x 470, drawn from one background image.
struct EditorScene {
  explicit EditorScene(TestRoot& root) : background(Rect{0, 0, 399, 650}) {
    // Each row gets its own colour, so a strip read from the wrong source row shows different
    // pixels.
    for (std::int32_t y = 0; y < 650; ++y) {
      background.SetForeColor(Color{std::uint16_t(y * 97), std::uint16_t(y * 61), std::uint16_t(y * 13)});
      background.FillRect(Rect{0, y, 399, y + 1});
    }
    Frame* top = root.GetRootFrame();
    // Strip heights 24 + 369 + 41 + 36 stack to 470; their source rows 497, 0, 521 and 562 all end
    // within the 650-row image, the last at 598.
    new PixMapDrawFrame(top, RectFromOriginSize({0, 0}, 399, 24), Sprite{&background, {0, 497}}, 0, 1);
    new PixMapDrawFrame(top, RectFromOriginSize({0, 24}, 399, 369), Sprite{&background, {0, 0}}, 0, 2);
    new PixMapDrawFrame(top, RectFromOriginSize({0, 393}, 399, 41), Sprite{&background, {0, 521}}, 0, 3);
    new PixMapDrawFrame(top, RectFromOriginSize({0, 434}, 399, 36), Sprite{&background, {0, 562}}, 0, 4);
  }
  OGWorld background;
};
