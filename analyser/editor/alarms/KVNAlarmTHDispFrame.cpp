/*
 * Shows and edits the threshold of a list of alarms with a right-aligned text field followed by
 * minus and plus stepper arrows. The shown value is the first sorted alarm's threshold, read at
 * construction and refreshed from threshold messages. Edits go to all the names through
 * SetThreshold. A step reads the first alarm's current threshold and adds or subtracts mStep. Text
 * entered after a double click is parsed and applied the same way. Neither input handler sets the
 * text itself, so the shown value changes when the manager reports the new threshold.
 */
#include "analyser/editor/alarms/KVNAlarmTHDispFrame.h"

#include "analyser/editor/alarms/AlarmWidgetSupport.h"
#include "analyser/editor/alarms/ThresholdText.h"
#include "analyser/editor/main/InventoryPoints.h"
#include "analyser/editor/values/KVNValueIncDecFrame.h"
#include "analyser/engine/Korvane.h"
#include "analyser/engine/alarms/KVNAlarmManager.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/controls/IncDecControlGroup.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/controls/TextFrame.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/frames/Redraw.h"

namespace {
// The threshold's text, then the stepper's arrows without their disabled images: minus, plus.
constexpr const bitmaps::Region& kText = bitmaps::RegionNamed("threshold text");
// Each colour region is read as a single pixel of the sprite sheet, so a restyled sheet recolours
// the text.
constexpr const bitmaps::Region& kTextColour = bitmaps::RegionNamed("threshold text colour");
constexpr const bitmaps::Region& kDisabledColour = bitmaps::RegionNamed("threshold text colour, disabled");
constexpr const bitmaps::Region& kMinus = bitmaps::RegionNamed("stepper previous");
constexpr const bitmaps::Region& kPlus = bitmaps::RegionNamed("stepper next");
// Offsets of the text inside its field, with x first and then y.
constexpr Point kTextOffsets{4, 2};
// The text, minus and plus images sit side by side. A region size that no longer fills exactly
// kWidth and kHeight fails to compile instead of overlapping or leaving gaps.
static_assert(kText.width + kMinus.width + kPlus.width == KVNAlarmTHDispFrame::kWidth);
static_assert(kText.height == KVNAlarmTHDispFrame::kHeight);
}  // namespace

KVNAlarmTHDispFrame::KVNAlarmTHDispFrame(Korvane* plugin, Frame* parent, std::int32_t x, std::int32_t y,
                                         std::vector<std::string> alarmNames, std::int32_t precision,
                                         float step)
    : Frame(parent, RectFromOriginSize({x, y}, kWidth, kHeight), 0, 0),
      MessageSubscriber<KVNAlarmTHDispFrame>(plugin),
      mSprites(GetRoot(), bitmaps::kSprites),
      mAlarmNames(SortedAlarmNames(std::move(alarmNames))),
      mPrecision(precision),
      mStep(step),
      mAlarmManager(&plugin->GetAlarmManager()) {
  const OGWorld* sprites = mSprites.Get();
  const Color disabledColour = mSprites.Get()->GetPixelColor(OriginOf(kDisabledColour));
  const Color textColour = mSprites.Get()->GetPixelColor(OriginOf(kTextColour));

  mText = new StaticTextPMFrame(this, ImageRectAt({0, 0}, kText), SpriteOf(sprites, kText), 0, 0);
  mText->SetFont(DrawContext::kSmallFont, kNoRedraw);
  mText->SetTextColor(textColour, kNoRedraw);
  mText->SetDisabledTextColor(disabledColour, kNoRedraw);
  mText->SetTextOffsets(kTextOffsets.x, kTextOffsets.y, kNoRedraw);
  mText->SetAlignment(TextFrame::kRight, kNoRedraw);
  // The field only becomes editable on a double click, so a single click does not start an edit.
  mText->SetEditMode(TextFrame::kEditOnDoubleClick);
  Subscribe(mText->GetEditMsgClass(), kEditSubscription, &KVNAlarmTHDispFrame::OnTextEntered);

  // The minus arrow sits right after the text, and the plus arrow sits after the minus. For
  // example, text 40 wide and minus 9 wide put minus at x 40 and plus at x 49.
  mPlus = NewStepperArrow(this, kText.width + kMinus.width, kPlus, sprites);
  mMinus = NewStepperArrow(this, kText.width, kMinus, sprites);
  // Both arrows share OnStepButton, and the subscription value tells the handler which arrow sent
  // the message.
  Subscribe(mPlus->GetControlMsgClass(), kPlusSubscription, &KVNAlarmTHDispFrame::OnStepButton);
  Subscribe(mMinus->GetControlMsgClass(), kMinusSubscription, &KVNAlarmTHDispFrame::OnStepButton);
  IncDecControlGroup::Create(plugin, mPlus, mMinus, nullptr);

  // With an empty list, or no record for the first name, the text keeps its initial contents.
  if (!mAlarmNames.empty()) ShowThreshold(mAlarmManager->FindAlarm(mAlarmNames.front()));
  Subscribe(mAlarmManager->GetMessageClass(KVNAlarmManager::kAlarmMessageClass), kAlarmSubscription,
            &KVNAlarmTHDispFrame::OnAlarmMessage);
}

KVNAlarmTHDispFrame::~KVNAlarmTHDispFrame() { StopSubscriptions(); }

// All names get the same value, even if their thresholds differed before.
void KVNAlarmTHDispFrame::SetThreshold(float value) {
  for (const std::string& name : mAlarmNames) mAlarmManager->SetThreshold(name, value);
}

void KVNAlarmTHDispFrame::ShowThreshold(const AlarmRecord* record) {
  // A null record leaves the text as it is.
  if (record) mText->SetText(FormatThreshold(record->definition.threshold, mPrecision), kRedraw);
}

std::int32_t KVNAlarmTHDispFrame::OnStepButton(std::int32_t code) {
  if (code != GenericControl::kValueChanged || mAlarmNames.empty()) return 0;
  const AlarmRecord* record = mAlarmManager->FindAlarm(mAlarmNames.front());
  if (!record) return 0;
  const float threshold = record->definition.threshold;
  // Steps from the first alarm's threshold. For example, 2.5 with mStep 0.5 becomes 3.0 for plus
  // and 2.0 for minus, and every name gets that value.
  SetThreshold(GetCurrentSubscriptionValue() == kPlusSubscription ? threshold + mStep : threshold - mStep);
  return 0;
}

std::int32_t KVNAlarmTHDispFrame::OnTextEntered(std::int32_t code) {
  const auto* entered = static_cast<const TextFrame::EnteredText*>(GetCurrentMessagePayload());
  // Ignores other edit codes and payloads that carry no text.
  if (code != TextFrame::kEditEntered || !entered || !entered->text) return 0;
  SetThreshold(ParseThreshold(*entered->text));
  return 0;
}

std::int32_t KVNAlarmTHDispFrame::OnAlarmMessage(std::int32_t code) {
  const auto* record = static_cast<const AlarmRecord*>(GetCurrentMessagePayload());
  // Only threshold messages for the first name update the text.
  if (code == KVNAlarmManager::kThresholdSet && record && !mAlarmNames.empty() &&
      record->name == mAlarmNames.front())
    ShowThreshold(record);
  return 0;
}
