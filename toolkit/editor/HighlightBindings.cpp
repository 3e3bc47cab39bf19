/*
 * Keeps, per parameter index, whether a highlight is on and which frames show it, plus a reverse
 * map from each frame to its bound indices so a frame can leave every list at once. Reset sizes
 * the index table from the plug-in description. Bind and Unbind edit both maps and bring the
 * frame's display in line with the current state. Set stores a state and pushes it to every bound
 * frame. Forget and LeaveIndex drop a frame from the lists without calling it. Ids become indices
 * through the description, and Set goes from index back to id.
 */
#include "toolkit/editor/HighlightBindings.h"

#include <algorithm>

#include "framework/core/PluginMetaClass.h"
#include "toolkit/editor/ParameterHighlights.h"
#include "toolkit/frames/Frame.h"

void HighlightBindings::Reset() {
  mHighlights.clear();
  mFrameBindings.clear();
  if (const ZEBPluginMetaClass* description = GetPluginMetaClass()) {
    // A negative parameter count gives an empty table, so every later range check fails and Bind
    // and Set do nothing.
    mHighlights.resize(static_cast<size_t>(std::max(0, description->GetNumberOfParameters())));
  }
}

void HighlightBindings::Bind(Frame* frame, std::int32_t parameterId, HighlightMode mode) {
  const ZEBPluginMetaClass* description = GetPluginMetaClass();
  // The index is -1 without a description, so the range check below rejects the binding.
  const std::int32_t index = description ? description->GetParameterIndex(parameterId) : -1;
  if (!frame || index < 0 || index >= static_cast<std::int32_t>(mHighlights.size())) return;
  Highlight& highlight = mHighlights[static_cast<size_t>(index)];
  // A frame appears at most once per index, so a repeated Bind keeps the mode stored first, though
  // the overlay below is built with the mode passed now.
  const bool known = std::any_of(highlight.frames.begin(), highlight.frames.end(),
                                 [frame](const auto& entry) { return entry.first == frame; });
  if (!known) highlight.frames.emplace_back(frame, mode);
  std::vector<std::int32_t>& bindings = mFrameBindings[frame];
  // The reverse map also stays free of duplicates, so Unbind and Forget visit each index once.
  if (std::find(bindings.begin(), bindings.end(), index) == bindings.end()) bindings.push_back(index);
  auto* aware = dynamic_cast<ParameterHiliteAwareFrame*>(frame);
  // A frame that shows nothing itself gets a fresh overlay while the parameter is lit; every other
  // path ends by clearing its overlay.
  if (highlight.on && !aware) {
    frame->SetOverlay(mCreate(index, highlight.type, mode));
    return;
  }
  if (aware) {
    if (highlight.on) {
      aware->SetHilite(parameterId, highlight.type);
    } else {
      aware->RemoveHilite(parameterId);
    }
  }
  frame->SetOverlay(nullptr);
}

void HighlightBindings::Unbind(Frame* frame, std::int32_t parameterId) {
  auto bound = mFrameBindings.find(frame);
  if (bound == mFrameBindings.end()) return;
  const ZEBPluginMetaClass* description = GetPluginMetaClass();
  // only is -1 both for "every parameter" and for an id the description does not know; the next
  // line tells them apart, so an unknown specific id changes nothing.
  const std::int32_t only =
      parameterId == -1 || !description ? -1 : description->GetParameterIndex(parameterId);
  if (parameterId != -1 && only < 0) return;
  std::vector<std::int32_t>& indices = bound->second;
  for (std::int32_t index : indices) {
    if (only < 0 || index == only) LeaveIndex(frame, index);
  }
  // With -1 the frame's whole reverse entry goes; otherwise only the one index is removed from it.
  if (only < 0) {
    mFrameBindings.erase(bound);
  } else {
    indices.erase(std::remove(indices.begin(), indices.end(), only), indices.end());
  }
  if (auto* aware = dynamic_cast<ParameterHiliteAwareFrame*>(frame)) aware->RemoveHilite(parameterId);
  frame->TakeOverlay();
}

void HighlightBindings::Set(std::int32_t index, bool on, std::int32_t type) {
  if (index < 0 || index >= static_cast<std::int32_t>(mHighlights.size())) return;
  Highlight& highlight = mHighlights[static_cast<size_t>(index)];
  highlight.on = on;
  highlight.type = type;
  // The state is stored even with no frames bound, so a frame bound later picks it up in Bind.
  if (highlight.frames.empty()) return;
  const ZEBPluginMetaClass* description = GetPluginMetaClass();
  const ParameterDescriptor* descriptor = description ? description->GetParameterDescriptor(index) : nullptr;
  // The id is -1 when the description or descriptor is missing; aware frames then get entries
  // under -1.
  const std::int32_t parameterId = descriptor ? descriptor->mId : -1;
  for (const auto& [frame, mode] : highlight.frames) {
    // Frames bound with kHighlightNowhere are left as they are by every Set.
    if (mode == kHighlightNowhere) continue;
    auto* aware = dynamic_cast<ParameterHiliteAwareFrame*>(frame);
    if (on) {
      if (aware) {
        aware->SetHilite(parameterId, type);
      } else {
        frame->SetOverlay(mCreate(index, type, mode));
      }
    } else if (aware) {
      aware->RemoveHilite(parameterId);
    } else {
      frame->TakeOverlay();
    }
  }
}

// Only the lists change; the frame's own entries and overlay are untouched, since the frame is
// going.
void HighlightBindings::Forget(Frame* frame) noexcept {
  auto bound = mFrameBindings.find(frame);
  if (bound == mFrameBindings.end()) return;
  for (std::int32_t index : bound->second) LeaveIndex(frame, index);
  mFrameBindings.erase(bound);
}

void HighlightBindings::LeaveIndex(Frame* frame, std::int32_t index) noexcept {
  // The index comes from the reverse map, which Bind fills only after a range check, and Reset
  // clears both maps together.
  auto& frames = mHighlights[static_cast<size_t>(index)].frames;
  frames.erase(
      std::remove_if(frames.begin(), frames.end(), [frame](const auto& e) { return e.first == frame; }),
      frames.end());
}
