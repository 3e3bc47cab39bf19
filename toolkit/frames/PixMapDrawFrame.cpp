/*
 * Shows a frame-sized window onto an image world: Draw copies the redrawn area from the world,
 * offset by the sprite origin, and SetPixMap swaps the world and origin.
 */
#include "toolkit/frames/PixMapDrawFrame.h"

#include <algorithm>

#include "toolkit/drawing/OGWorld.h"

PixMapDrawFrame::PixMapDrawFrame(Frame* parent, const Rect& bounds, const Sprite& image, std::uint32_t flags,
                                 std::int32_t id)
    : Frame(parent, bounds, flags, id), mWorld(image.world), mSource(image.origin) {}

void PixMapDrawFrame::Draw(DrawContext& context, const Rect& area) {
  if (!mWorld) return;
  // The area is cut to the frame and moved by the origin: area {10, 0, 50, 20} with origin (100,
  // 40) reads source {110, 40, 150, 60}.
  const Rect source{mSource.x + std::max(area.left, 0), mSource.y + std::max(area.top, 0),
                    mSource.x + std::min(area.right, GetWidth()),
                    mSource.y + std::min(area.bottom, GetHeight())};
  context.ResetColors();
  context.CopyFromWorld(*mWorld, source, Point{area.left, area.top}, DrawContext::kResetColors);
}

void PixMapDrawFrame::SetPixMap(const Sprite& image, bool redraw) {
  mWorld = image.world;
  mSource = image.origin;
  if (redraw) Redraw();
}
