#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "analyser/engine/Korvane.h"
#include "framework/core/DefaultSettings.h"
#include "framework/core/InstanceLock.h"
#include "framework/services/InstanceLockCheck.h"
#include "platform/WindowEvent.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/StubPlatform.h"
#include "tests/toolkit/support/FakeEditorHost.h"
#include "toolkit/editor/VSTEditor.h"

// A host whose default settings are the real files in the default settings folder, and whose
// instance lock is the editor host's.
class DefaultSettingsPlatform : public StubPlatform {
 public:
  explicit DefaultSettingsPlatform(const InstanceLock& instanceLock) : mLock(instanceLock) {}
  bool HoldsInstanceLock() const override { return mLock.HeldByCaller(); }
  bool LoadDefaultSettings(const std::string& name, std::string& text) override {
    return ReadDefaultSettingsFile(name, text);
  }
  bool SaveDefaultSettings(const std::string& name, const std::string& text) override {
    return WriteDefaultSettingsFile(name, text);
  }

 private:
  const InstanceLock& mLock;
};

// The analyser's core, counting the copies of its saved state that are taken.
class CountingKorvane : public Korvane {
 public:
  using Korvane::Korvane;
  std::string SavedState() override {
    ++statesTaken;
    return Korvane::SavedState();
  }
  int statesTaken = 0;
};

// What a host does around its own calls into the plug-in: holds the instance lock.
class HostCall : InstanceLock::Scope {
 public:
  explicit HostCall(FakeEditorHost& host) : InstanceLock::Scope(host.lock) {}
};

// The analyser's whole editor opened by the VST editor on the headless platform: clicks go
// through the window's events and the editor's idle. While it lives, any change of the plug-in's
// state on a thread that does not hold the instance lock fails the test; the test's own changes
// go inside a HostCall, as a host's would.
struct HeadlessEditor {
  HeadlessEditor() {
    InstanceLockCheck::Install([](const char* where) {
      ADD_FAILURE() << "plug-in state changed without the instance lock: " << where;
    });
    pluginPlatform.editorOpen = true;
    editor = std::make_unique<VSTEditor>(nullptr, host, &plugin, &plugin, platform, 399, 470);
    if (!editor->open(reinterpret_cast<void*>(0x2A))) return;
    window = platform.Window();
    window->Expose({0, 0, 399, 470});
    editor->idle();
  }
  ~HeadlessEditor() {
    editor.reset();
    InstanceLockCheck::Install(nullptr);
  }

  void Click(std::int32_t x, std::int32_t y, std::uint32_t modifiers = 0) {
    window->Press(x, y, MouseButton::kLeft, modifiers);
    window->Release(x, y, MouseButton::kLeft, modifiers);
    editor->idle();
  }
  // Lets a dialog's answer arrive.
  void Idle() { editor->idle(); }

  FakeEditorHost host;
  DefaultSettingsPlatform pluginPlatform{host.lock};
  CountingKorvane plugin{&pluginPlatform, IOConfig{2, 2}};
  HeadlessPlatform platform;
  std::unique_ptr<VSTEditor> editor;
  HeadlessWindow* window{nullptr};
};
