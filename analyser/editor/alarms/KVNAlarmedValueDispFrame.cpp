/*
 * Shows a text read-out of one alarm's value drawn over a background cell chosen by the alarm's
 * state. The constructor sets the font, the colours taken from sprite pixels, the offsets and the
 * alignment. It then shows the current state and, for an active alarm, the value. After that it
 * subscribes to alarm messages for the state and to value messages for new readings. Both handlers
 * act only on payloads whose name matches mAlarmName. A press clears this alarm and, unless Shift
 * alone is held, each alarm in the clear list.
 */
#include "analyser/editor/alarms/KVNAlarmedValueDispFrame.h"

#include "analyser/editor/alarms/AlarmWidgetSupport.h"
#include "analyser/editor/main/InventoryPoints.h"
#include "analyser/editor/values/KVNTextConvertor.h"
#include "analyser/engine/Korvane.h"
#include "analyser/engine/alarms/KVNAlarmManager.h"
#include "analyser/resources/BitmapInventory.h"
#include "toolkit/drawing/OGWorld.h"
#include "toolkit/frames/Redraw.h"

namespace {
constexpr const bitmaps::Region& kCells = bitmaps::RegionNamed("alarmed value cells");
// The cell origin and step come from the region, so the cells are found by arithmetic instead of
// one region per state.
constexpr Point kCellOrigin = OriginOf(kCells);
constexpr Point kCellStep = StepOf(kCells);
// Each of these points is a single pixel whose colour is used for the text.
constexpr Point kTextColour = OriginOf(bitmaps::RegionNamed("value text colour"));
constexpr Point kDisabledTextColour = OriginOf(bitmaps::RegionNamed("value text colour, disabled"));
constexpr Point kTextOffsets{4, 2};
// The frame has to be exactly one cell in size, or the cell images would be cut off or repeated.
static_assert(kCells.width == KVNAlarmedValueDispFrame::kWidth &&
              kCells.height == KVNAlarmedValueDispFrame::kHeight);
}  // namespace

KVNAlarmedValueDispFrame::KVNAlarmedValueDispFrame(Korvane* plugin, Frame* parent, std::int32_t x,
                                                   std::int32_t y, std::string alarmName,
                                                   std::vector<std::string> clearList,
                                                   const KVNTextConvertor* convertor)
    : StaticTextPMFrame(parent, RectFromOriginSize({x, y}, kWidth, kHeight), Sprite{nullptr, kCellOrigin}, 0,
                        0),
      MessageSubscriber<KVNAlarmedValueDispFrame>(plugin),
      mSprites(GetRoot(), bitmaps::kSprites),
      mAlarmManager(&plugin->GetAlarmManager()),
      mAlarmName(std::move(alarmName)),
      mClearList(std::move(clearList)),
      mConvertor(convertor) {
  SetPixMap(mSprites.Get());
  SetFont(DrawContext::kSmallFont, kNoRedraw);
  SetTextColor(mSprites.Get()->GetPixelColor(kTextColour), kNoRedraw);
  SetDisabledTextColor(mSprites.Get()->GetPixelColor(kDisabledTextColour), kNoRedraw);
  SetTextOffsets(kTextOffsets.x, kTextOffsets.y, kNoRedraw);
  SetAlignment(kRight, kNoRedraw);
  // An inactive alarm shows no text. An unknown name shows cell 0 with no text.
  if (const AlarmRecord* record = mAlarmManager->FindAlarm(mAlarmName)) {
    SetStatePicture(AlarmStateCell(*record));
    if (record->active)
      ShowValue(record);
    else
      SetText("", kRedraw);
  } else {
    SetStatePicture(0);
    SetText("", kRedraw);
  }
  Subscribe(mAlarmManager->GetMessageClass(KVNAlarmManager::kAlarmMessageClass), 1,
            &KVNAlarmedValueDispFrame::OnAlarmMessage);
  Subscribe(mAlarmManager->GetMessageClass(KVNAlarmManager::kValueMessageClass), 0,
            &KVNAlarmedValueDispFrame::OnValueMessage);
}

KVNAlarmedValueDispFrame::~KVNAlarmedValueDispFrame() { StopSubscriptions(); }

// Moves the background source by cell times step. For example, origin (10, 20), step (37, 0) and
// cell 3 give (121, 20). The frame is redrawn explicitly after the source moves.
void KVNAlarmedValueDispFrame::SetStatePicture(std::int32_t cell) {
  const std::int32_t n = ClampAlarmSeverity(cell);
  SetBackgroundSource(Point{kCellOrigin.x + n * kCellStep.x, kCellOrigin.y + n * kCellStep.y});
  Redraw();
}

void KVNAlarmedValueDispFrame::ShowValue(const AlarmRecord* record) {
  // Without a convertor no value is ever shown, and the text keeps whatever it had.
  if (!record || !mConvertor) return;
  SetText(mConvertor->Convert(record->value).c_str(), kRedraw);
}

// Reads the payload of the message currently being handled, so this only gives a meaningful result
// inside a handler.
const AlarmRecord* KVNAlarmedValueDispFrame::OwnRecord() const {
  const auto* record = static_cast<const AlarmRecord*>(GetCurrentMessagePayload());
  return record && record->name == mAlarmName ? record : nullptr;
}

std::int32_t KVNAlarmedValueDispFrame::OnValueMessage(std::int32_t code) {
  // Other value codes are ignored.
  if (code == KVNAlarmManager::kNewValue) ShowValue(OwnRecord());
  return 0;
}

std::int32_t KVNAlarmedValueDispFrame::OnAlarmMessage(std::int32_t code) {
  const AlarmRecord* record = OwnRecord();
  if (!record) return 0;
  if (code == KVNAlarmManager::kSeveritySet || code == KVNAlarmManager::kCleared ||
      code == KVNAlarmManager::kTriggered)
    SetStatePicture(AlarmStateCell(*record));
  else if (code == KVNAlarmManager::kDeactivated)
    SetText("", kRedraw);
  return 0;
}

void KVNAlarmedValueDispFrame::Mouse(MouseKind kind, std::int32_t, std::int32_t) {
  if (kind != kMouseDown) return;
  // This alarm is cleared on every press, whatever modifiers are held.
  mAlarmManager->ClearAlarm(mAlarmName);
  if (IsShiftAlone(GetRoot())) return;
  for (const std::string& name : mClearList) mAlarmManager->ClearAlarm(name);
}
