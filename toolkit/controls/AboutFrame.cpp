/*
 * Implements the about page. The constructor copies the content's texts, so the caller's strings
 * need not outlive the page, and then hands the finished frame to the customizer. Each showing is
 * counted and passed to the customizer. A mouse-down either toggles the details view (Shift held)
 * or, if the customizer agrees, shows the covered page again. Draw paints the details or the front
 * view and then lets the customizer draw over it.
 */
#include "toolkit/controls/AboutFrame.h"

#include "framework/core/PluginMetaClass.h"
#include "toolkit/editor/PluginUIRoot.h"

namespace {

constexpr std::int32_t kDetailLineHeight = 11;

std::optional<std::string> CopyOf(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// Values wrap to 16 bits before halving, and the division truncates toward zero: 300 - 285 = 15
// gives 7, and -15 gives -7.
std::int32_t Half(std::int32_t v) { return std::int16_t(v) / 2; }

}  // namespace

void AboutFrame::Customizer::Attach(AboutFrame*) {}
void AboutFrame::Customizer::Shown(std::int32_t) {}
bool AboutFrame::Customizer::MayClose(std::int32_t) { return true; }
void AboutFrame::Customizer::AfterDraw(AboutFrame*, DrawContext&, bool) {}

// Without a covered page the parent's local rectangle sizes the frame. Attach runs last, when
// every member is set.
AboutFrame::AboutFrame(Frame* parent, Frame* coveredPage, PluginUIRoot* root, const Content& content,
                       std::unique_ptr<Customizer> customizer)
    : Frame(parent, (coveredPage ? coveredPage : parent)->GetLocalRect(), 0, 0),
      mCoveredPage(coveredPage),
      mUIRoot(root),
      mBitmapId(content.bitmapId),
      mBitmapWidth(content.bitmapWidth),
      mBitmapHeight(content.bitmapHeight),
      mTextPosition(content.textPosition),
      mVersion(CopyOf(content.version)),
      mNotice(CopyOf(content.notice)),
      mBackground(content.background ? *content.background : kBlack),
      mCustomizer(std::move(customizer)) {
  if (mCustomizer) mCustomizer->Attach(this);
}

void AboutFrame::SetVisible(bool on, bool noInvalidate) {
  Frame::SetVisible(on, noInvalidate);
  // Every call that leaves the page visible is counted, including a call made while it already
  // was.
  if (!IsVisible()) return;
  ++mShowCount;
  if (mCustomizer) mCustomizer->Shown(mShowCount);
}

void AboutFrame::Mouse(MouseKind kind, std::int32_t, std::int32_t) {
  if (kind != kMouseDown) return;
  if (mUIRoot->IsShiftKeyDown()) {
    mDetails = !mDetails;
    Redraw();
    return;
  }
  // The customizer sees the same count that Shown last received.
  if (mCustomizer && !mCustomizer->MayClose(mShowCount)) return;
  mUIRoot->ShowPage(mCoveredPage);
  // Cleared after leaving, so the next showing opens on the front view.
  mDetails = false;
}

Rect AboutFrame::GetPictureRect() const {
  const Point origin{Half(GetWidth() - mBitmapWidth), Half(GetHeight() - mBitmapHeight)};
  return RectFromOriginSize(origin, mBitmapWidth, mBitmapHeight);
}

void AboutFrame::Draw(DrawContext& context, const Rect&) {
  if (mDetails)
    DrawDetails(context);
  else
    DrawFront(context);
  if (mCustomizer) mCustomizer->AfterDraw(this, context, mDetails);
}

void AboutFrame::DrawDetails(DrawContext& context) {
  context.SetForeColor(kWhite);
  context.FillRect(GetLocalRect());
  const ZEBPluginMetaClass* description = GetPluginMetaClass();
  const std::string text = description ? description->Describe() : std::string();
  context.SetFont(DrawContext::kSmallFont, kBlack);
  std::int32_t line = 0;
  // Splits the description at ';' and skips empty pieces. "A;;B" draws A at y 11 and B at y 22. An
  // empty text draws nothing, and a trailing ';' adds no line.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      ++line;
      context.MoveTo(Point{3, kDetailLineHeight * line});
      context.DrawString(text.substr(start, end - start).c_str());
    }
    start = end + 1;
  }
}

void AboutFrame::DrawFront(DrawContext& context) {
  // A set position places the version and the name at the same point.
  const bool placed = mTextPosition != Point{0, 0};
  context.SetForeColor(mBackground);
  context.FillRect(GetLocalRect());
  context.DrawBitmapResource(mBitmapId, GetPictureRect());
  context.SetFont(DrawContext::kSmallFont, kBlack);
  if (mVersion) {
    const char* version = mVersion->c_str();
    // Right-aligned at the frame's edge on baseline 10.
    context.MoveTo(placed ? mTextPosition : Point{GetWidth() - context.GetStringWidth(version), 10});
    context.DrawString(version);
  }
  if (mNotice) {
    context.SetForeColor(kWhite);
    // A white strip from x 11 to 251 along the bottom 15 pixels. The font is set again with black
    // afterwards, and the text sits 3 pixels above the bottom.
    context.FillRect(Rect{11, GetHeight() - 15, 251, GetHeight()});
    context.SetFont(DrawContext::kSmallFont, kBlack);
    context.MoveTo(Point{13, GetHeight() - 3});
    context.DrawString(mNotice->c_str());
  }
  if (const ZEBPluginMetaClass* description = GetPluginMetaClass()) {
    context.MoveTo(placed ? mTextPosition : Point{2, 10});
    context.DrawString(description->GetName().c_str());
  }
}
