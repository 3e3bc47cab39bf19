/*
 * Shows one alarm's state as one cell of an image strip and lets a press acknowledge the alarm.
 * The constructor reads the alarm record once to pick the first cell, then subscribes to the
 * manager's alarm messages. OnAlarmMessage ignores records for other names. On severity, clear and
 * trigger messages it moves to the record's state cell, and on deactivation it goes back to cell
 * 0. A cell index becomes a source point as origin plus cell times step, and the standard subclass
 * attaches the shared sprites after construction.
 */
#include "analyser/editor/alarms/KVNAlarmGroupNotificationFrame.h"

#include "analyser/editor/alarms/AlarmWidgetSupport.h"
#include "analyser/editor/main/InventoryPoints.h"
#include "analyser/engine/Korvane.h"
#include "analyser/engine/alarms/KVNAlarmManager.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/frames/Redraw.h"

KVNAlarmGroupNotificationFrame::KVNAlarmGroupNotificationFrame(Korvane* plugin, Frame* parent,
                                                               const Rect& bounds, const Sprite& cells,
                                                               std::string alarmName)
    : PixMapDrawFrame(parent, bounds, cells),
      MessageSubscriber<KVNAlarmGroupNotificationFrame>(plugin),
      mOrigin(cells.origin),
      mStep(cells.step),
      mAlarmManager(&plugin->GetAlarmManager()),
      mAlarmName(std::move(alarmName)) {
  // An unknown name shows cell 0, and a known one shows its state cell; both go through
  // ClampAlarmSeverity in SetStatePicture before they reach the strip.
  const AlarmRecord* record = mAlarmManager->FindAlarm(mAlarmName);
  SetStatePicture(record ? AlarmStateCell(*record) : 0);
  // The subscription comes after the first picture is set, so any message handled later finds
  // mCell already set.
  Subscribe(mAlarmManager->GetMessageClass(KVNAlarmManager::kAlarmMessageClass), 1,
            &KVNAlarmGroupNotificationFrame::OnAlarmMessage);
}

// Ending the subscriptions here keeps alarm messages from reaching a frame that is being
// destroyed.
KVNAlarmGroupNotificationFrame::~KVNAlarmGroupNotificationFrame() { StopSubscriptions(); }

// Keeps the current world and moves only the source point. For example, origin (4, 198), step (72,
// 0) and cell 2 give (4 + 144, 198) = (148, 198).
void KVNAlarmGroupNotificationFrame::SetStatePicture(std::int32_t cell) {
  mCell = ClampAlarmSeverity(cell);
  SetPixMap(Sprite{GetPixMap(), CellOrigin()}, kRedraw);
}

// Keeps the current cell and changes only the world it is copied from.
void KVNAlarmGroupNotificationFrame::SetPictureWorld(const OGWorld* world) {
  SetPixMap(Sprite{world, CellOrigin()}, kRedraw);
}

std::int32_t KVNAlarmGroupNotificationFrame::OnAlarmMessage(std::int32_t code) {
  const auto* record = static_cast<const AlarmRecord*>(GetCurrentMessagePayload());
  // Messages about other alarms, or with no payload, leave the picture as it is.
  if (!record || record->name != mAlarmName) return 0;
  // Any other code leaves the picture unchanged.
  if (code == KVNAlarmManager::kSeveritySet || code == KVNAlarmManager::kCleared ||
      code == KVNAlarmManager::kTriggered)
    SetStatePicture(AlarmStateCell(*record));
  else if (code == KVNAlarmManager::kDeactivated)
    SetStatePicture(0);
  return 0;
}

void KVNAlarmGroupNotificationFrame::Mouse(MouseKind kind, std::int32_t, std::int32_t) {
  // Only a press acts. With Shift alone, only the triggered members are cleared, and any other
  // press clears the whole alarm.
  if (kind != kMouseDown) return;
  if (IsShiftAlone(GetRoot()))
    mAlarmManager->ClearTriggeredMembers(mAlarmName);
  else
    mAlarmManager->ClearAlarm(mAlarmName);
}

namespace {
constexpr const bitmaps::Region& kStdCells = bitmaps::RegionNamed("group alarm cells");
}  // namespace

// The base is built with a null world because mSprites is only constructed after the base. The
// constructor body attaches the world once the sprites reference exists.
KVNStdAlarmGroupNotificationFrame::KVNStdAlarmGroupNotificationFrame(Korvane* plugin, Frame* parent,
                                                                     std::int32_t x, std::int32_t y,
                                                                     std::string alarmName)
    : KVNAlarmGroupNotificationFrame(plugin, parent, ImageRectAt({x, y}, kStdCells),
                                     SpriteOf(nullptr, kStdCells), std::move(alarmName)),
      mSprites(GetRoot(), bitmaps::kSprites) {
  SetPictureWorld(mSprites.Get());
}
