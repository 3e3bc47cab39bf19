#pragma once

#include "toolkit/drawing/Sprite.h"
#include "toolkit/frames/Frame.h"

// Shows the frame-sized rectangle of an image whose top-left is the sprite's origin (one image: the
// step is not used). Without a world it draws nothing.
class PixMapDrawFrame : public Frame {
 public:
  // bounds: in the parent.
  PixMapDrawFrame(Frame* parent, const Rect& bounds, const Sprite& image, std::uint32_t flags = 0,
                  std::int32_t id = 0);

  void Draw(DrawContext& context, const Rect& area) override;
  void SetPixMap(const Sprite& image, bool redraw);

  const OGWorld* GetPixMap() const { return mWorld; }

 private:
  const OGWorld* mWorld{nullptr};
  Point mSource{};
};
