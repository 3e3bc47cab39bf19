#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/InstanceLock.h"
#include "toolkit/editor/EditorHost.h"

// The adapter's side of the VST editor in tests: the instance lock, whose last release records the
// program changes it applies, and the host's idle.
struct FakeEditorHost : EditorHost {
  InstanceLock& GetInstanceLock() override { return lock; }
  void HostIdle() override {
    ++hostIdles;
    if (onHostIdle) onHostIdle();
  }

  std::vector<std::int32_t> programs;  // applied, in order
  InstanceLock lock{[this](std::int32_t program) { programs.push_back(program); }};
  int hostIdles = 0;
  std::function<void()> onHostIdle;
};
