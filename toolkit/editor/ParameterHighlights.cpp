/*
 * Implements the two ways a bound frame shows a parameter highlight. ParameterHiliteAwareFrame
 * keeps a list of (parameter id, type) entries for its own frame to draw and redraws that frame on
 * every change. DefaultParameterHighlighter is an overlay that draws small corner brackets in a
 * colour chosen by the type. The helpers map a type to a colour and a HighlightMode to a set of
 * corner bits.
 */
#include "toolkit/editor/ParameterHighlights.h"

#include <algorithm>

#include "toolkit/frames/Frame.h"

void ParameterHiliteAwareFrame::Erase(std::int32_t source) {
  mHilites.erase(std::remove_if(mHilites.begin(), mHilites.end(),
                                [source](const Hilite& h) { return h.source == source; }),
                 mHilites.end());
}

void ParameterHiliteAwareFrame::RedrawFrame() {
  // Without a frame the list still changes, but nothing is redrawn.
  if (mFrame) mFrame->Redraw();
}

void ParameterHiliteAwareFrame::SetHilite(std::int32_t source, std::int32_t value) {
  // Erasing first keeps one entry per source; a source that is set again moves to the end of the
  // list.
  Erase(source);
  mHilites.push_back(Hilite{source, value});
  RedrawFrame();
}

void ParameterHiliteAwareFrame::RemoveHilite(std::int32_t source) {
  Erase(source);
  RedrawFrame();
}

void ParameterHiliteAwareFrame::ClearHilites() {
  mHilites.clear();
  RedrawFrame();
}

namespace {

// Types 0 to 3 each have a fixed colour; any other type, negative ones included, gets the fallback
// colour.
Color HighlightColor(std::int32_t type) {
  switch (type) {
    case 0:
      return Color{0xFFFF, 0, 0};
    case 1:
      return Color{0x4747, 0x8989, 0xFEFE};
    case 2:
      return Color{0, 0xFFFF, 0};
    case 3:
      return Color{0xFFFF, 0xFFFF, 0};
    default:
      return Color{0, 0, 0};
  }
}

// Bit flags, so a mode's corners combine by OR and Draw tests each one separately.
enum Corner : unsigned { kTopLeft = 1, kTopRight = 2, kBottomLeft = 4, kBottomRight = 8 };

unsigned CornersOf(HighlightMode mode) {
  switch (mode) {
    case kHighlightAllCorners:
      return kTopLeft | kTopRight | kBottomLeft | kBottomRight;
    case kHighlightTopLeft:
      return kTopLeft;
    case kHighlightTopRight:
      return kTopRight;
    case kHighlightBottomLeft:
      return kBottomLeft;
    case kHighlightBottomRight:
      return kBottomRight;
    case kHighlightLeftCorners:
      return kTopLeft | kBottomLeft;
    case kHighlightRightCorners:
      return kTopRight | kBottomRight;
    case kHighlightTopCorners:
      return kTopLeft | kTopRight;
    case kHighlightBottomCorners:
      return kBottomLeft | kBottomRight;
    default:
      return 0;  // nowhere, and unknown modes
  }
}

// Two strokes, from a to the corner and on to b, make one L-shaped bracket.
void Bracket(DrawContext& context, Point a, Point corner, Point b) {
  context.MoveTo(a);
  context.LineTo(corner);
  context.LineTo(b);
}

}  // namespace

void DefaultParameterHighlighter::Draw(Frame& frame, DrawContext& context, const Rect&) {
  // Coordinates stay inside the frame: for a 20-wide frame the top-right bracket runs from (16,0)
  // to (19,0) to (19,3), since w - 1 is the last column.
  const std::int32_t w = frame.GetWidth(), h = frame.GetHeight();
  const unsigned corners = CornersOf(mMode);
  // The colour is set even when the mode yields no corners, as with kHighlightNowhere.
  context.SetForeColor(HighlightColor(mType));
  if (corners & kTopLeft) Bracket(context, {3, 0}, {0, 0}, {0, 3});
  if (corners & kTopRight) Bracket(context, {w - 4, 0}, {w - 1, 0}, {w - 1, 3});
  if (corners & kBottomLeft) Bracket(context, {0, h - 4}, {0, h - 1}, {3, h - 1});
  if (corners & kBottomRight) Bracket(context, {w - 4, h - 1}, {w - 1, h - 1}, {w - 1, h - 4});
}
