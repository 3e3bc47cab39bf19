/*
 * Builds the master alarm strip, made of a filled background, a bar showing the highest severity
 * among the member alarms, and a four-state button for the group trigger severity. The constructor
 * registers the master alarm as a group over the given names. It then places the bar and the
 * button relative to the insets, shifted vertically when the height is not standard. Each time the
 * bar paints, it reads the master record and stretches one row of its strip to its width through
 * masterbar::LayOut. The button writes the group trigger severity to the manager and follows the
 * manager's messages back.
 */
#include "analyser/editor/alarms/KVNMasterAlarmFrame.h"

#include <algorithm>

#include "analyser/editor/alarms/MasterBar.h"
#include "analyser/editor/main/InventoryPoints.h"
#include "analyser/engine/Korvane.h"
#include "analyser/engine/MeasurementIds.h"
#include "analyser/engine/alarms/KVNAlarmManager.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/drawing/OGWorld.h"

namespace {
// The button has four states; the manager keeps trigger severities up to 4.
constexpr std::int32_t kHighestTriggerState = 3;

// The bar and the button, within the insets and placed for the standard height: the bar from its
// left margin to its right one, stretched; the button back from the right.
constexpr const bitmaps::Region& kBarRows = bitmaps::RegionNamed("master alarm rows");
constexpr Point kBarAt{9, 10};
constexpr std::int32_t kBarRightMargin = 49;
constexpr const bitmaps::Region& kTriggerButton = bitmaps::RegionNamed("master trigger button");
constexpr Point kButtonFromRight{37, 15};

constexpr const bitmaps::Region& kFill = bitmaps::RegionNamed("strip fill colour");
constexpr const bitmaps::Region& kOutline = bitmaps::RegionNamed("strip outline colour");

// A missing master shows state 0. Other values are clamped to 0 to 3, so 4 shows as 3 and a
// negative value shows as 0.
std::int32_t TriggerState(const AlarmRecord* master) {
  return master ? std::clamp(master->definition.groupTriggerSeverity, 0, kHighestTriggerState) : 0;
}
}  // namespace

// The master is registered under MeasurementIds::kMasterAlarm with the given names as members in
// kAnyMember mode, starting with a group trigger severity of 1.
void RegisterMasterAlarm(KVNAlarmManager& manager, const std::vector<std::string>& alarmNames) {
  AlarmDefinition definition;
  definition.comparison = AlarmDefinition::kAbove;
  definition.absolute = false;
  definition.severity = 3;
  definition.members = alarmNames;
  definition.groupMode = AlarmDefinition::kAnyMember;
  definition.groupTriggerSeverity = 1;
  manager.RegisterAlarm(MeasurementIds::kMasterAlarm, definition);
}

void KVNMasterAlarmNotificationFrame::Draw(DrawContext& context, const Rect&) {
  const OGWorld* world = GetPixMap();
  const AlarmRecord* master = GetAlarmManager().FindAlarm(MeasurementIds::kMasterAlarm);
  // Nothing is drawn without a world or a registered master.
  if (!world || !master) return;
  // The row is chosen by the highest member severity. For example, origin (0, 50), step (0, 9) and
  // severity 2 give a row at y 68.
  const std::int32_t severity = ClampAlarmSeverity(master->highestMemberSeverity);
  const Point row{GetOrigin().x + severity * GetStep().x, GetOrigin().y + severity * GetStep().y};
  // Colours are reset once. Each piece then copies a slice of the row to its destination x with
  // the colours kept, so LayOut decides how one row is stretched to the bar's width.
  context.ResetColors();
  masterbar::LayOut(GetWidth(), [&](const masterbar::Piece& piece) {
    context.CopyFromWorld(
        *world, Rect{row.x + piece.sourceX, row.y, row.x + piece.sourceX + piece.width, row.y + GetHeight()},
        Point{piece.destinationX, 0}, DrawContext::kKeepColors);
  });
}

KVNMasterAlarmFrame::KVNMasterAlarmFrame(Korvane* plugin, Frame* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t width, const std::vector<std::string>& alarmNames,
                                         std::int32_t height, std::int32_t leftInset, std::int32_t rightInset)
    : PixMapDrawFrame(parent, RectFromOriginSize({x, y}, width, height ? height : kStandardHeight), Sprite{}),
      MessageSubscriber<KVNMasterAlarmFrame>(plugin),
      mSprites(GetRoot(), bitmaps::kSprites),
      mAlarmManager(&plugin->GetAlarmManager()) {
  // Half the height difference moves the bar and button up to stay centred. For example, a frame 6
  // pixels shorter than standard gets a shift of 3.
  const std::int32_t shift = (kStandardHeight - GetHeight()) / 2;
  // Registering comes before FindAlarm so that the record read for the button's first state
  // exists.
  RegisterMasterAlarm(*mAlarmManager, alarmNames);
  const AlarmRecord* master = mAlarmManager->FindAlarm(MeasurementIds::kMasterAlarm);
  // The bar runs from leftInset + 9 to width − rightInset − 49. For example, width 300 with no
  // insets gives 9 to 251, which is 242 wide.
  const std::int32_t barLeft = leftInset + kBarAt.x;
  const std::int32_t barRight = width - rightInset - kBarRightMargin;
  mNotification = new KVNMasterAlarmNotificationFrame(
      plugin, this, RectFromOriginSize({barLeft, kBarAt.y - shift}, barRight - barLeft, kBarRows.height),
      SpriteOf(mSprites.Get(), kBarRows), MeasurementIds::kMasterAlarm);
  const std::int32_t state = TriggerState(master);
  // The button is placed 37 pixels back from the right inset; for example, x 263 when the width is
  // 300.
  mTriggerButton = new MultiStateButton(
      this,
      ImageRectAt({width - rightInset - kButtonFromRight.x, kButtonFromRight.y - shift}, kTriggerButton),
      SpriteOf(mSprites.Get(), kTriggerButton), ControlOptions().Range(0, kHighestTriggerState).Value(state));
  // The value is set before the control subscription exists, so the starting state is not written
  // back to the manager.
  mTriggerButton->SetValueQuiet(state);
  Subscribe(mTriggerButton->GetControlMsgClass(), 0, &KVNMasterAlarmFrame::OnTriggerButton);
  Subscribe(mAlarmManager->GetMessageClass(KVNAlarmManager::kAlarmMessageClass), 1,
            &KVNMasterAlarmFrame::OnAlarmMessage);
}

KVNMasterAlarmFrame::~KVNMasterAlarmFrame() { StopSubscriptions(); }

void KVNMasterAlarmFrame::Draw(DrawContext& context, const Rect&) {
  OGWorld* sprites = mSprites.Get();
  context.SetForeColor(sprites->GetPixelColor(Point{kFill.x, kFill.y}));
  context.FillRect(GetLocalRect());
  // The outline is drawn only at the standard height.
  if (GetHeight() != kStandardHeight) return;
  context.SetForeColor(sprites->GetPixelColor(Point{kOutline.x, kOutline.y}));
  // The rectangle reaches one pixel above and below the frame, so its top and bottom edges fall
  // outside the frame and only the sides show.
  context.FrameRect(Rect{0, -1, GetWidth(), GetHeight() + 1});
}

std::int32_t KVNMasterAlarmFrame::OnTriggerButton(std::int32_t code) {
  if (code == GenericControl::kValueChanged)
    mAlarmManager->SetGroupTriggerSeverity(MeasurementIds::kMasterAlarm, mTriggerButton->GetValue());
  return 0;
}

// A trigger severity the button cannot show (4, from a loaded file) is shown as its highest state
// without a value message, so it is never written back.
std::int32_t KVNMasterAlarmFrame::OnAlarmMessage(std::int32_t code) {
  const auto* record = static_cast<const AlarmRecord*>(GetCurrentMessagePayload());
  if (code != KVNAlarmManager::kGroupTriggerSeveritySet || !record ||
      record->name != MeasurementIds::kMasterAlarm)
    return 0;
  const std::int32_t severity = record->definition.groupTriggerSeverity;
  // A negative severity also takes the quiet path and shows state 0.
  if (severity > kHighestTriggerState || severity < 0)
    mTriggerButton->SetValueQuiet(TriggerState(record));
  else
    mTriggerButton->SetValue(severity);
  return 0;
}
