/*
 * Provides small header widgets drawn from the shared sprite sheet: a fill frame and two buttons.
 * KVNFillFrame reads its fill and outline colours from sprite pixels once at construction and
 * draws an outline set in by four insets. HTWImportButton picks its look by kind, and HTWCheckbox
 * is a boolean button with a disabled image. Both buttons are built with no world and get the
 * sprites once their PixMapRef member exists.
 */
#include "analyser/editor/header/HeaderCompanions.h"

#include <iterator>

#include "analyser/editor/main/InventoryPoints.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/drawing/OGWorld.h"

namespace {
constexpr const bitmaps::Region& kFillColour = bitmaps::RegionNamed("fill frame fill");
constexpr const bitmaps::Region& kOutlineColour = bitmaps::RegionNamed("fill frame outline");
}  // namespace

KVNFillFrame::KVNFillFrame(Frame* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t insetLeft, std::int32_t insetTop,
                           std::int32_t insetRight, std::int32_t insetBottom)
    : Frame(parent, RectFromOriginSize({x, y}, width, height), 0, 0),
      mInsets{insetLeft, insetTop, insetRight, insetBottom} {
  // This sprites reference is local and only used to read the two colours, which are kept as
  // values.
  PixMapRef sprites(GetRoot(), bitmaps::kSprites);
  mFill = sprites.Get()->GetPixelColor(OriginOf(kFillColour));
  mOutline = sprites.Get()->GetPixelColor(OriginOf(kOutlineColour));
}

void KVNFillFrame::Draw(DrawContext& context, const Rect& area) {
  context.SetForeColor(mFill);
  // Only the requested area is filled, while the outline is always framed over the whole inset
  // rectangle.
  context.FillRect(area);
  context.SetForeColor(mOutline);
  // The outline is set in by the insets. For example, width 100 with left 2 and right 3 frames x
  // from 2 to 97.
  context.FrameRect(
      Rect{mInsets.left, mInsets.top, GetWidth() - mInsets.right, GetHeight() - mInsets.bottom});
}

namespace {
struct ImportLook {
  Point image;
  Point disabled;
};
// Kind k is the inventory's "import button k"; any other kind looks like kind 1 without a
// disabled image.
constexpr const bitmaps::Region* kImportLooks[] = {&bitmaps::RegionNamed("import button 0"),
                                                   &bitmaps::RegionNamed("import button 1"),
                                                   &bitmaps::RegionNamed("import button 2")};
constexpr const bitmaps::Region& kImportButton = *kImportLooks[1];
constexpr const bitmaps::Region& kCheckbox = bitmaps::RegionNamed("checkbox");

// Kinds 0 to 2 use their own image and disabled image. Any other kind uses kind 1's image and
// returns (-1, -1) as the disabled point.
ImportLook LookOf(std::int32_t kind) {
  if (kind >= 0 && kind < std::int32_t(std::size(kImportLooks)))
    return {OriginOf(*kImportLooks[kind]), DisabledOf(*kImportLooks[kind])};
  return {OriginOf(kImportButton), {-1, -1}};
}
}  // namespace

HTWImportButton::HTWImportButton(Frame* parent, std::int32_t x, std::int32_t y, std::int32_t kind,
                                 std::int32_t controlId)
    : ActionButton(parent, ImageRectAt({x, y}, kImportButton),
                   Sprite{nullptr, LookOf(kind).image, StepOf(kImportButton)},
                   ControlOptions().Id(controlId)),
      mSprites(GetRoot(), bitmaps::kSprites) {
  SetPixMap(mSprites.Get());
  const Point disabled = LookOf(kind).disabled;
  // A negative x is the marker for no disabled image.
  if (disabled.x >= 0) SetDisabledImage(disabled);
}

HTWCheckbox::HTWCheckbox(Frame* parent, std::int32_t x, std::int32_t y, std::int32_t defaultValue,
                         std::int32_t controlId)
    : BooleanButton(parent, ImageRectAt({x, y}, kCheckbox), SpriteOf(nullptr, kCheckbox),
                    ControlOptions().Id(controlId).Value(defaultValue)),
      mSprites(GetRoot(), bitmaps::kSprites) {
  SetPixMap(mSprites.Get());
  // The checkbox always has a disabled image.
  SetDisabledImage(DisabledOf(kCheckbox));
}
