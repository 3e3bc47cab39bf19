#pragma once

#include "framework/core/InstanceLock.h"

// What the VST editor needs of its adapter: the instance lock and the host's idle.
class EditorHost {
 public:
  // Every editor entry holds it; a drag's hold keeps it from press to release.
  virtual InstanceLock& GetInstanceLock() = 0;
  // Lets the host idle (audioMasterIdle).
  virtual void HostIdle() = 0;

 protected:
  ~EditorHost() = default;
};
