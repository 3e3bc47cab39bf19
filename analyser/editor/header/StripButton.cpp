/*
 * Builds one action button on a header strip from its inventory picture, measuring its x offset
 * from the strip's left or right edge.
 */
#include "analyser/editor/header/StripButton.h"

#include "analyser/editor/main/InventoryPoints.h"
#include "toolkit/controls/PixMapButton.h"

ActionButton* NewStripButton(Frame* strip, const StripButton& button, const OGWorld* sprites) {
  const bitmaps::Region& picture = *button.picture;
  // Example: on a strip 400 wide, an x of 30 from the right puts the button's left edge at 370.
  const std::int32_t x = button.edge == StripButton::kFromRight ? strip->GetWidth() - button.x : button.x;
  return new ActionButton(strip, ImageRectAt({x, button.y}, picture), SpriteOf(sprites, picture),
                          ControlOptions().Id(button.id));
}
