/*
 * Keeps named alarms in a map. Each record holds its definition, current value, severity and
 * active and triggered flags. A group alarm's value is not measured: it is derived from its
 * members' severities and triggered states, and it is re-evaluated whenever a member's value,
 * trigger state or severity changes. Settings that arrive for a name not yet registered wait in
 * mPending and are applied at registration. Every change is published on the alarm and value
 * message classes, and each public mutator expects the instance lock.
 */
#include "analyser/engine/alarms/KVNAlarmManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The same test serves two purposes. Against the threshold it decides whether the alarm is
// triggered; against the stored value it decides whether an update is accepted. For example,
// kAbove with absolute set compares -3 and 2 as 3 > 2, which is true. An unknown comparison never
// passes.
bool Passes(const AlarmDefinition& definition, float value, float reference) {
  if (definition.absolute) {
    value = std::fabs(value);
    reference = std::fabs(reference);
  }
  switch (definition.comparison) {
    case AlarmDefinition::kAtLeast:
      return value >= reference;
    case AlarmDefinition::kAbove:
      return value > reference;
    case AlarmDefinition::kAtMost:
      return value <= reference;
    case AlarmDefinition::kBelow:
      return value < reference;
    default:
      return false;
  }
}

// The value is raised to the minimum, then lowered to the maximum. With a range of 0 to 10, a
// threshold of 12 becomes 10.
float ClampToRange(const AlarmDefinition& definition, float threshold) {
  return std::min(std::max(threshold, definition.minimum), definition.maximum);
}

// Any alarm with members is a group.
bool IsGroupRecord(const AlarmRecord& record) { return !record.definition.members.empty(); }

}  // namespace

KVNAlarmManager::KVNAlarmManager(PluginServices* services) : MessagePublisher(services) {
  Publish(kAlarmMessageClass);
  Publish(kValueMessageClass);
}

// Registering a name that already exists only reactivates it, announcing kActivated if it was
// inactive. The new definition is ignored.
void KVNAlarmManager::RegisterAlarm(std::string_view name, const AlarmDefinition& definition) {
  ExpectInstanceLock(__func__);
  if (AlarmRecord* existing = Find(name)) {
    if (!existing->active) {
      existing->active = true;
      Send(kAlarmMessageClass, kActivated, *existing);
    }
    return;
  }
  AlarmRecord record;
  record.name = name;
  record.definition = definition;
  // Both severities are clamped here; the pending severities applied below are taken as they are.
  record.definition.groupTriggerSeverity = ClampAlarmSeverity(definition.groupTriggerSeverity);
  record.severity = ClampAlarmSeverity(definition.severity);
  record.active = true;
  record.value = definition.initialValue;

  const auto pending = mPending.find(name);
  if (pending != mPending.end()) {
    const PersistentAlarmInfo& info = pending->second;
    // Clamped as a load into a registered alarm would, so the outcome does not depend on
    // whether the editor had registered the alarms before the settings came.
    if (info.th) record.definition.threshold = ClampToRange(record.definition, *info.th);
    if (info.severity) record.severity = *info.severity;
    if (info.groupTriggerSeverity) record.definition.groupTriggerSeverity = *info.groupTriggerSeverity;
  }

  // A group's value is either 0 or 1, so it is fixed to a range of exactly 1 with an at-least test
  // against a threshold of 1. This also overrides any pending threshold.
  const bool group = IsGroupRecord(record);
  if (group) {
    record.definition.minimum = 1.0f;
    record.definition.maximum = 1.0f;
    record.definition.threshold = 1.0f;
    record.definition.comparison = AlarmDefinition::kAtLeast;
    record.definition.initialValue = 0.0f;
    record.value = 0.0f;
  }

  // Because duplicates returned earlier, this always inserts.
  const auto inserted = mAlarms.emplace(record.name, std::move(record)).first;
  // If the group list cannot grow, the map entry is removed again so that the map and mGroupNames
  // agree, and the error propagates.
  if (group) {
    try {
      mGroupNames.push_back(inserted->first);
    } catch (...) {
      mAlarms.erase(inserted);
      throw;
    }
  }
  // The pending entry is dropped only once the record is in place.
  if (pending != mPending.end()) mPending.erase(pending);
}

const AlarmRecord* KVNAlarmManager::FindAlarm(std::string_view name) const {
  const auto found = mAlarms.find(name);
  return found != mAlarms.end() ? &found->second : nullptr;
}

AlarmRecord* KVNAlarmManager::Find(std::string_view name) {
  const auto found = mAlarms.find(name);
  return found != mAlarms.end() ? &found->second : nullptr;
}

float KVNAlarmManager::GetThresholdByName(std::string_view name) const {
  const AlarmRecord* record = FindAlarm(name);
  return record ? record->definition.threshold : 0.0f;
}

float KVNAlarmManager::GetValueByName(std::string_view name) const {
  const AlarmRecord* record = FindAlarm(name);
  return record ? record->value : 0.0f;
}

bool KVNAlarmManager::IsGroup(std::string_view name) const {
  const AlarmRecord* record = FindAlarm(name);
  return record && IsGroupRecord(*record);
}

// Records are never removed and map nodes never move, so a record stays valid across the
// messages sent about it, whatever their handlers register.
void KVNAlarmManager::UpdateValue(std::string_view name, float value, bool force, bool announce) {
  // A missing name becomes a null record, which the other overload ignores.
  UpdateValue(Find(name), value, force, announce);
}

// Updates are ignored for a null record, an inactive record or a NaN value.
void KVNAlarmManager::UpdateValue(const AlarmRecord* alarm, float value, bool force, bool announce) {
  ExpectInstanceLock(__func__);
  // The manager's own record, which it hands out read-only.
  AlarmRecord* record = const_cast<AlarmRecord*>(alarm);
  // A stored NaN would fail every later comparison and freeze the alarm until cleared.
  if (!record || !record->active || std::isnan(value)) return;
  // Without force, a value is kept only if it passes the comparison against the stored value, so
  // the stored value holds the extreme. For example, with kAtLeast and a stored value of 3, a 5 is
  // kept and a 2 is dropped.
  if (!force && !Passes(record->definition, value, record->value)) return;
  const bool wasTriggered = record->triggered;
  record->value = value;
  record->triggered = Passes(record->definition, value, record->definition.threshold);
  Send(kValueMessageClass, kNewValue, *record);
  // Triggered or cleared is announced only when the state flips or the caller asks. The new value
  // is always sent.
  if (record->triggered != wasTriggered || announce) Announce(*record);
}

// A NaN threshold is ignored, and the rest are clamped to the range. The threshold is stored and
// announced even while the alarm is inactive, but the trigger state is re-tested against the
// stored value only while it is active.
void KVNAlarmManager::SetThreshold(std::string_view name, float threshold) {
  ExpectInstanceLock(__func__);
  AlarmRecord* record = Find(name);
  if (!record || std::isnan(threshold)) return;
  record->definition.threshold = ClampToRange(record->definition, threshold);
  Send(kAlarmMessageClass, kThresholdSet, *record);
  if (!record->active) return;
  const bool wasTriggered = record->triggered;
  record->triggered = Passes(record->definition, record->value, record->definition.threshold);
  Send(kValueMessageClass, kNewValue, *record);
  if (record->triggered != wasTriggered) Announce(*record);
}

// A triggered alarm re-sends kTriggered so listeners see its new severity. Groups are re-evaluated
// because which members they count depends on severity.
void KVNAlarmManager::SetSeverity(std::string_view name, std::int32_t severity) {
  ExpectInstanceLock(__func__);
  AlarmRecord* record = Find(name);
  if (!record) return;
  record->severity = ClampAlarmSeverity(severity);
  Send(kAlarmMessageClass, kSeveritySet, *record);
  if (record->triggered) Send(kAlarmMessageClass, kTriggered, *record);
  ReevaluateGroupsOf(*record);
}

void KVNAlarmManager::SetGroupTriggerSeverity(std::string_view name, std::int32_t severity) {
  ExpectInstanceLock(__func__);
  AlarmRecord* record = Find(name);
  if (!record || !IsGroupRecord(*record)) return;
  record->definition.groupTriggerSeverity = ClampAlarmSeverity(severity);
  Send(kAlarmMessageClass, kGroupTriggerSeveritySet, *record);
  EvaluateGroup(*record);
}

// A triggered alarm is cleared while it is still active, because ClearAlarm ignores inactive
// records. Reversing these steps would leave it triggered.
void KVNAlarmManager::SetActive(std::string_view name, bool active) {
  ExpectInstanceLock(__func__);
  AlarmRecord* record = Find(name);
  if (!record || record->active == active) return;
  if (!active && record->triggered) ClearAlarm(name);
  record->active = active;
  Send(kAlarmMessageClass, active ? kActivated : kDeactivated, *record);
}

void KVNAlarmManager::ClearAlarm(std::string_view name) {
  ExpectInstanceLock(__func__);
  std::vector<const AlarmRecord*> visitedGroups;
  ClearAlarm(name, visitedGroups);
}

// Clearing a group clears its members recursively and never resets the group directly; the group
// follows through ReevaluateGroupsOf. The visited list stops groups that contain each other from
// recursing forever.
void KVNAlarmManager::ClearAlarm(std::string_view name, std::vector<const AlarmRecord*>& visitedGroups) {
  AlarmRecord* record = Find(name);
  if (!record || !record->active) return;
  if (IsGroupRecord(*record)) {
    if (std::find(visitedGroups.begin(), visitedGroups.end(), record) != visitedGroups.end()) return;
    visitedGroups.push_back(record);
    // Members never change after registration, so the list can be walked while clearing.
    for (const std::string& member : record->definition.members) ClearAlarm(member, visitedGroups);
    return;
  }
  record->triggered = false;
  record->value = record->definition.initialValue;
  Send(kAlarmMessageClass, kCleared, *record);
  Send(kValueMessageClass, kNewValue, *record);
  ReevaluateGroupsOf(*record);
}

// Only members that are triggered right now are cleared. A member that is itself a group clears
// all of its own members.
void KVNAlarmManager::ClearTriggeredMembers(std::string_view name) {
  ExpectInstanceLock(__func__);
  const AlarmRecord* record = Find(name);
  if (!record || !IsGroupRecord(*record)) return;
  for (const std::string& member : record->definition.members) {
    const AlarmRecord* memberRecord = Find(member);
    if (memberRecord && memberRecord->triggered) ClearAlarm(member);
  }
}

// Each field that is present goes through the public setter, so it is clamped and announced just
// as a user change would be. Names that are not registered are ignored.
void KVNAlarmManager::ApplyPersistentInfo(const PersistentAlarmInfo& info) {
  ExpectInstanceLock(__func__);
  if (info.severity) SetSeverity(info.uai, *info.severity);
  if (info.th) SetThreshold(info.uai, *info.th);
  if (info.groupTriggerSeverity) SetGroupTriggerSeverity(info.uai, *info.groupTriggerSeverity);
}

void KVNAlarmManager::Announce(AlarmRecord& record) {
  Send(kAlarmMessageClass, record.triggered ? kTriggered : kCleared, record);
  ReevaluateGroupsOf(record);
}

void KVNAlarmManager::ReevaluateGroupsOf(const AlarmRecord& alarm) {
  // By index: a handler may register a group meanwhile.
  for (std::size_t i = 0; i < mGroupNames.size(); ++i) {
    AlarmRecord* group = Find(mGroupNames[i]);
    if (!group) continue;
    const std::vector<std::string>& members = group->definition.members;
    if (std::find(members.begin(), members.end(), alarm.name) != members.end()) EvaluateGroup(*group);
  }
}

// With a trigger severity of 0, no member is counted, so the group is off in both modes. Members
// at the highest severity count only when the trigger is also the highest, and they never raise
// highestMemberSeverity. For example, with a trigger of 2 and members at severities 1, 2 and 3,
// all below the highest, the members at 2 and 3 are counted. If only the one at 3 is triggered, an
// any-member group is on with a highest of 3, and an all-members group is off.
void KVNAlarmManager::EvaluateGroup(AlarmRecord& group) {
  const std::int32_t previousHighest = group.highestMemberSeverity;
  const std::int32_t trigger = group.definition.groupTriggerSeverity;
  group.highestMemberSeverity = 0;
  int counted = 0;
  int triggered = 0;
  if (trigger != 0) {
    for (const std::string& member : group.definition.members) {
      const AlarmRecord* record = Find(member);
      if (!record) continue;
      const std::int32_t severity = record->severity;
      if (severity == kHighestAlarmSeverity && trigger == kHighestAlarmSeverity) {
        ++counted;
        if (record->triggered) ++triggered;
      } else if (severity >= trigger && severity != kHighestAlarmSeverity) {
        ++counted;
        if (record->triggered) {
          ++triggered;
          group.highestMemberSeverity = std::max(group.highestMemberSeverity, severity);
        }
      }
    }
  }
  const bool on = group.definition.groupMode == AlarmDefinition::kAnyMember
                      ? triggered > 0
                      : counted > 0 && triggered == counted;
  // Force is needed because the group's at-least test against its stored value would refuse a drop
  // from 1 to 0. A change in the highest member severity is announced even when on/off stays the
  // same.
  UpdateValue(group.name, on ? 1.0f : 0.0f, true, group.highestMemberSeverity != previousHighest);
}

// The record's address is the message payload.
void KVNAlarmManager::Send(std::int32_t msgClassRef, std::int32_t code, AlarmRecord& record) {
  SendMessage(msgClassRef, code, 0, &record);
}
