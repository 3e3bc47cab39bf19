#pragma once

#include "framework/core/InstanceLock.h"

// What the VST editor needs of its adapter: the instance lock, the host's idle and news of the
// user's changes.
class EditorHost {
 public:
  // Every editor entry holds it; a drag's hold keeps it from press to release.
  virtual InstanceLock& GetInstanceLock() = 0;
  // Lets the host idle (audioMasterIdle).
  virtual void HostIdle() = 0;
  // With the instance lock held, never on the audio thread: the user changed the saved state through the
  // editor, so the host should count its session modified.
  virtual void StateChangedByUser() {}

 protected:
  ~EditorHost() = default;
};
