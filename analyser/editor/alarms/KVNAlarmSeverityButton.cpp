/*
 * Provides a multi-state button that sets the severity of a list of alarms and shows the severity
 * of the first. GetSeverityButtonPicture turns a picture kind and level count into a cell strip
 * and a top value. The constructor calls it for the bounds, the images and the range. A value
 * change from the button is written to every named alarm. Severity messages for the first name,
 * after SortedAlarmNames, move the button to the manager's value.
 */
#include "analyser/editor/alarms/KVNAlarmSeverityButton.h"

#include "analyser/editor/alarms/AlarmWidgetSupport.h"
#include "analyser/editor/main/InventoryPoints.h"
#include "analyser/engine/Korvane.h"
#include "analyser/engine/alarms/KVNAlarmManager.h"
#include "analyser/resources/BitmapInventory.h"

SeverityButtonPicture GetSeverityButtonPicture(std::int32_t pictureKind, bool fiveLevels) {
  static constexpr const bitmaps::Region& kFourLevels = bitmaps::RegionNamed("severity, four levels");
  static constexpr const bitmaps::Region& kFiveLevels = bitmaps::RegionNamed("severity, five levels");
  static constexpr const bitmaps::Region& kLarge = bitmaps::RegionNamed("severity, large");
  SeverityButtonPicture picture;
  // Five levels allow values 0 to 4, and four levels allow 0 to 3.
  picture.maximum = fiveLevels ? 4 : 3;
  const bitmaps::Region* cells = nullptr;
  // Kind 0 picks the strip by level count, and kind 1 uses the large strip for either count. Any
  // other kind leaves width, height, origin and step at the defaults of SeverityButtonPicture.
  if (pictureKind == 0)
    cells = fiveLevels ? &kFiveLevels : &kFourLevels;
  else if (pictureKind == 1)
    cells = &kLarge;
  if (cells) {
    picture.width = cells->width;
    picture.height = cells->height;
    picture.origin = OriginOf(*cells);
    picture.step = StepOf(*cells);
  }
  return picture;
}

namespace {
SeverityButtonPicture Picture(std::int32_t kind, bool five) { return GetSeverityButtonPicture(kind, five); }
Rect BoundsAt(Point at, const SeverityButtonPicture& picture) {
  return RectFromOriginSize(at, picture.width, picture.height);
}
Sprite ImagesOf(const SeverityButtonPicture& picture) {
  return Sprite{nullptr, picture.origin, picture.step};
}
}  // namespace

// The picture is recomputed for each base argument because the base has to be initialised before
// any member could hold it.
KVNAlarmSeverityButton::KVNAlarmSeverityButton(Korvane* plugin, Frame* parent, std::int32_t x, std::int32_t y,
                                               std::vector<std::string> alarmNames, bool fiveLevels,
                                               std::int32_t pictureKind)
    : MultiStateButton(parent, BoundsAt({x, y}, Picture(pictureKind, fiveLevels)),
                       ImagesOf(Picture(pictureKind, fiveLevels)),
                       ControlOptions().Range(0, Picture(pictureKind, fiveLevels).maximum)),
      MessageSubscriber<KVNAlarmSeverityButton>(plugin),
      mAlarmNames(SortedAlarmNames(std::move(alarmNames))),
      mAlarmManager(&plugin->GetAlarmManager()),
      mSprites(GetRoot(), bitmaps::kSprites),
      mFiveLevels(fiveLevels) {
  // The images were built with no world, so the sprites are attached here once mSprites exists.
  SetPixMap(mSprites.Get());
  // The first alarm's severity is shown before the control subscription exists, so this initial
  // value is not written back to the alarms. A missing record or an empty list leaves the default
  // value.
  if (!mAlarmNames.empty())
    if (const AlarmRecord* record = mAlarmManager->FindAlarm(mAlarmNames.front()))
      SetValueQuiet(record->severity);
  Subscribe(mAlarmManager->GetMessageClass(KVNAlarmManager::kAlarmMessageClass), 0,
            &KVNAlarmSeverityButton::OnAlarmMessage);
  Subscribe(GetControlMsgClass(), 1, &KVNAlarmSeverityButton::OnValueChanged);
}

KVNAlarmSeverityButton::~KVNAlarmSeverityButton() { StopSubscriptions(); }

std::int32_t KVNAlarmSeverityButton::OnValueChanged(std::int32_t code) {
  if (code != kValueChanged) return 0;
  // Every named alarm gets the same severity. With an empty list nothing is written.
  for (const std::string& name : mAlarmNames) mAlarmManager->SetSeverity(name, GetValue());
  return 0;
}

std::int32_t KVNAlarmSeverityButton::OnAlarmMessage(std::int32_t code) {
  const auto* record = static_cast<const AlarmRecord*>(GetCurrentMessagePayload());
  // The button follows only the first name. If the other alarms in the list are set to different
  // severities, the button does not show them.
  if (code != KVNAlarmManager::kSeveritySet || !record || mAlarmNames.empty() ||
      record->name != mAlarmNames.front())
    return 0;
  SetValue(record->severity);
  return 0;
}
