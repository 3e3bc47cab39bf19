/*
 * Builds a stepper control: a text frame followed by a previous arrow and then a next arrow, all
 * in one row of height kHeight. The text background, its colours and the arrow images come from
 * named regions of the shared sprite sheet. The static asserts tie the frame's layout constants to
 * those regions. The two arrows are joined into an increment/decrement group, and enabling or
 * disabling the stepper applies to all three children.
 */
#include "analyser/editor/values/KVNValueIncDecFrame.h"

#include "analyser/editor/main/InventoryPoints.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/controls/IncDecControlGroup.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/controls/TextFrame.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/editor/PluginUIRoot.h"
#include "toolkit/frames/Redraw.h"

namespace {

// A width of zero or less selects the default. The constructor calls this both for the frame's
// size and for the text's width, so the two always agree.
std::int32_t TextWidth(std::int32_t given) {
  return given > 0 ? given : KVNValueIncDecFrame::kDefaultTextWidth;
}

constexpr const bitmaps::Region& kText = bitmaps::RegionNamed("stepper text");
constexpr const bitmaps::Region& kEnabledText = bitmaps::RegionNamed("stepper text colour");
constexpr const bitmaps::Region& kDisabledText = bitmaps::RegionNamed("disabled text colour");
constexpr const bitmaps::Region& kPrevious = bitmaps::RegionNamed("stepper previous");
constexpr const bitmaps::Region& kNext = bitmaps::RegionNamed("stepper next");
// If the bitmaps change size, the build fails instead of the arrows being clipped or misplaced.
static_assert(kPrevious.width == KVNValueIncDecFrame::kPreviousWidth &&
              kNext.width == KVNValueIncDecFrame::kNextWidth);
static_assert(kPrevious.height == KVNValueIncDecFrame::kHeight &&
              kNext.height == KVNValueIncDecFrame::kHeight);

}  // namespace

// The button is placed at x, on the top edge, and sized to the arrow's region, with its image
// taken from the sprite sheet.
InstantActionButton* NewStepperArrow(Frame* parent, std::int32_t x, const bitmaps::Region& arrow,
                                     const OGWorld* sprites) {
  return new InstantActionButton(parent, ImageRectAt({x, 0}, arrow), SpriteOf(sprites, arrow),
                                 ControlOptions());
}

// The frame's width is the text width plus both arrows. For example, a textWidth of 0 gives
// kDefaultTextWidth + kPreviousWidth + kNextWidth.
KVNValueIncDecFrame::KVNValueIncDecFrame(Frame* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t textWidth, Point textOffsets, std::int16_t alignment)
    : Frame(parent, RectFromOriginSize({x, y}, TextWidth(textWidth) + kPreviousWidth + kNextWidth, kHeight),
            0, 0),
      mSprites(GetRoot(), bitmaps::kSprites) {
  const std::int32_t w = TextWidth(textWidth);
  OGWorld& sprites = *mSprites.Get();
  mText = new StaticTextPMFrame(this, Rect{0, 0, w, kHeight}, Sprite{&sprites, OriginOf(kText)}, 0, 0);
  mText->SetFont(DrawContext::kSmallFont, kNoRedraw);
  // Each colour is read from the single pixel at the origin of its region in the sprite sheet.
  mText->SetTextColor(sprites.GetPixelColor(OriginOf(kEnabledText)), kRedraw);
  mText->SetDisabledTextColor(sprites.GetPixelColor(OriginOf(kDisabledText)), kRedraw);
  mText->SetTextOffsets(textOffsets.x, textOffsets.y, kNoRedraw);
  mText->SetAlignment(alignment, kNoRedraw);
  mText->SetHideWhenDisabled();
  // The previous arrow sits just after the text and the next arrow just after that, even though
  // next is created first.
  mNext = NewStepperArrow(this, w + kPreviousWidth, kNext, &sprites);
  mNext->SetDisabledImage(DisabledOf(kNext));
  mPrevious = NewStepperArrow(this, w, kPrevious, &sprites);
  mPrevious->SetDisabledImage(DisabledOf(kPrevious));
  // The group is given next before previous.
  IncDecControlGroup::Create(GetRoot()->GetPluginServices(), mNext, mPrevious, nullptr);
}

// The text, which hides while disabled, and both arrows follow the same state.
void KVNValueIncDecFrame::SetEnabled(bool on) {
  mText->SetEnabled(on);
  mNext->SetEnabled(on);
  mPrevious->SetEnabled(on);
}
