/*
 * Keeps exclusion rectangles keyed by pointer in a list sorted by ascending priority, and merges
 * them into one region. Every change rebuilds that region, and ClipToRect subtracts it from
 * whatever clip is asked for.
 */
#include "toolkit/drawing/DrawContext.h"

#include <algorithm>

#include "toolkit/drawing/TextEditDialogUser.h"

DrawContext::~DrawContext() = default;

// The proxy parameter is destroyed on return, and its destructor unlinks the user without
// reporting a finish.
void DrawContext::BeginTextEdit(const Rect&, const std::string&, std::unique_ptr<TextEditDialogUserProxy>) {}

void DrawContext::AddExclusionRect(const void* key, const Rect& rect, std::int32_t priority) {
  auto byKey = [key](const ExclusionEntry& e) { return e.key == key; };
  // A key that is already present is ignored; its rectangle and priority stay as they were.
  if (std::any_of(mExclusions.begin(), mExclusions.end(), byKey)) return;
  // The new entry goes before the first strictly higher priority, so equal priorities keep the
  // order they were added in.
  auto higher = std::find_if(mExclusions.begin(), mExclusions.end(),
                             [priority](const ExclusionEntry& e) { return e.priority > priority; });
  mExclusions.insert(higher, ExclusionEntry{rect, priority, key, false});
  RebuildExclusionRegion();
}

void DrawContext::RemoveExclusionRect(const void* key) {
  mExclusions.erase(std::remove_if(mExclusions.begin(), mExclusions.end(),
                                   [key](const ExclusionEntry& e) { return e.key == key; }),
                    mExclusions.end());
  RebuildExclusionRegion();
}

void DrawContext::UpdateExclusionRect(const void* key, bool drawing) {
  for (ExclusionEntry& e : mExclusions) {
    // Only the first entry with the key is changed; an unknown key triggers no rebuild.
    if (e.key != key) continue;
    e.drawing = drawing;
    RebuildExclusionRegion();
    return;
  }
}

void DrawContext::ClearExclusionRects() {
  mExclusions.clear();
  RebuildExclusionRegion();
}

void DrawContext::RebuildExclusionRegion() {
  if (mExclusions.empty()) {
    // With no region, ClipToRect takes the plain rectangle path.
    mExclusionRegion.reset();
    return;
  }
  if (!mExclusionRegion) mExclusionRegion = NewRegion();
  mExclusionRegion->Clear();
  std::unique_ptr<Region> one = NewRegion();
  // From the highest priority down to the entry that is drawing.
  for (auto e = mExclusions.rbegin(); e != mExclusions.rend() && !e->drawing; ++e) {
    one->SetRect(e->rect);
    mExclusionRegion->Union(*one);
  }
}

void DrawContext::ClipToRect(const Rect& rect) {
  if (!mExclusionRegion || mExclusionRegion->IsEmpty()) {
    SetClipRect(rect);
    return;
  }
  const Rect device = ToDevice(rect);
  std::unique_ptr<Region> allowed = NewRegion();
  allowed->SetRect(GetBounds());
  allowed->Subtract(*mExclusionRegion);
  std::unique_ptr<Region> wanted = NewRegion();
  wanted->SetRect(device);
  // The clip is the bounds minus the exclusions, intersected with the requested rectangle in
  // device coordinates.
  allowed->Intersect(*wanted);
  SetClipRegion(*allowed);
}
