/*
 * Draws one line of text and runs an in-place edit through the root. Edit events go out on a
 * message class that is created in the constructor and removed in the destructor. Mouse closes any
 * edit still open through its proxy, announces the start and asks the root to begin. The proxy
 * later calls EditFinished, which turns the result into an entered or cancelled message.
 */
#include "toolkit/controls/TextFrame.h"

#include <new>

#include "framework/services/MessagingServer.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/editor/PluginUIRoot.h"

TextFrame::TextFrame(Frame* parent, const Rect& bounds, std::uint32_t flags, std::int32_t id)
    : Frame(parent, bounds, flags, id) {
  mEditMsgClass = GetRoot()->GetMessagingServer().CreateMessageClass(kEditMsgClassRef);
  // A frame never exists without its message class; construction fails instead.
  if (!mEditMsgClass) throw std::bad_alloc();
}

TextFrame::~TextFrame() {
  try {
    GetRoot()->GetMessagingServer().RemoveMessageClass(mEditMsgClass);
  } catch (...) {
    // A destructor must not throw: a class that cannot be removed is only forgotten.
  }
}

void TextFrame::Draw(DrawContext& context, const Rect&) {
  if (mHideWhenDisabled && !IsEnabled()) return;
  context.SetFont(mFont, IsEnabled() ? mTextColor : mDisabledTextColor);
  // The baseline is measured up from the bottom: height 20 and baseline 2 draw at y = 18.
  const std::int32_t y = std::int16_t(GetHeight() - mBaseline);
  const char* text = mText.c_str();
  switch (mAlignment) {
    case kCentred:
      // Example: width 100, margin 0 and a string 40 wide start at x = 30; a margin moves this
      // right.
      context.MoveTo(Point{GetWidth() / 2 + mMargin - context.GetStringWidth(text) / 2, y});
      break;
    case kLeft:
      context.MoveTo(Point{mMargin, y});
      break;
    case kRight:
      // Example: width 100, margin 4 and a string 40 wide start at x = 56.
      context.MoveTo(Point{GetWidth() - mMargin - context.GetStringWidth(text), y});
      break;
    default:
      break;
  }
  context.DrawString(text);
}

void TextFrame::Mouse(MouseKind kind, std::int32_t, std::int32_t) {
  if (kind != kMouseDown || !IsEnabled() || mEditMode == kNoEdit) return;
  PluginUIRoot& root = *GetRoot();
  if (mEditMode == kEditOnDoubleClick) {
    if (!root.IsDoubleClick()) return;
  } else if (mEditMode != kEditOnClick) {
    return;
  }
  // Any of these modifiers held means the click does not start an edit.
  if (root.IsControlKeyDown() || root.IsExtraModifierDown() || root.IsShiftKeyDown() ||
      root.IsControlShiftDown())
    return;
  // An edit of this frame still open ends before the new one starts.
  if (TextEditDialogUserProxy* open = GetProxy()) open->EditFinished(nullptr);
  Rect rect = GetLocalRect();
  // The root is given the rectangle in global coordinates.
  LocalToGlobal(rect);
  SendEdit(kEditStarted, this);
  try {
    root.BeginTextEdit(rect, mText, this);
  } catch (...) {
    try {
      // A start that could not begin is followed by a cancel, so subscribers always see each start
      // end.
      SendEdit(kEditCancelled, this);
    } catch (...) {
      // An edit that could not start goes no further, whoever fails to hear of its cancel.
    }
  }
}

void TextFrame::EditFinished(const std::string* text) {
  if (!text) {
    SendEdit(kEditCancelled, this);
    return;
  }
  // The struct lives on the stack and is only valid during the Send.
  EnteredText entered{this, text};
  SendEdit(kEditEntered, &entered);
}

void TextFrame::SendEdit(std::int32_t code, void* payload) {
  GetRoot()->GetMessagingServer().Send(mEditMsgClass, code, 0, payload);
}

void TextFrame::SetFont(std::int32_t font, bool redraw) {
  mFont = font;
  if (redraw) Redraw();
}

void TextFrame::SetAlignment(std::int16_t alignment, bool redraw) {
  mAlignment = alignment;
  if (redraw) Redraw();
}

void TextFrame::SetTextOffsets(std::int32_t margin, std::int32_t baseline, bool redraw) {
  // The values are narrowed to 16 bits even though the fields are 32-bit: 70000 becomes 4464.
  mMargin = std::int16_t(margin);
  mBaseline = std::int16_t(baseline);
  if (redraw) Redraw();
}

void TextFrame::SetTextColor(Color color, bool redraw) {
  mTextColor = color;
  if (redraw) Redraw();
}

void TextFrame::SetDisabledTextColor(Color color, bool redraw) {
  mDisabledTextColor = color;
  if (redraw) Redraw();
}

void TextFrame::SetText(const std::string& text, bool redraw) {
  mText = text;
  if (redraw) Redraw();
}

StaticTextPMFrame::StaticTextPMFrame(Frame* parent, const Rect& bounds, const Sprite& background,
                                     std::uint32_t flags, std::int32_t id)
    : TextFrame(parent, bounds, flags | kBuffered, id),
      mWorld(background.world),
      mBackground(background.origin) {}

void StaticTextPMFrame::Draw(DrawContext& context, const Rect& area) {
  // The background is copied before the text so that the text lands on top; without a world only
  // the text is drawn.
  if (mWorld) {
    context.ResetColors();
    context.CopyFromWorld(*mWorld, RectFromOriginSize(mBackground, GetWidth(), GetHeight()), Point{0, 0},
                          DrawContext::kResetColors);
  }
  TextFrame::Draw(context, area);
}
