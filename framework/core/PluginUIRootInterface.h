#pragma once

#include <cstdint>

// The open editor as the plug-in core sees it.
class PluginUIRootInterface {
 public:
  virtual ~PluginUIRootInterface() = default;
  virtual bool IsOpen() const = 0;
  // Shows a failure inside the editor; false when it could not, so the caller falls back to a
  // message box.
  virtual bool ShowError(const char* message, const char* detail, std::int32_t code, std::int32_t type) = 0;
  // The host replaced the instance's state (a chunk, a program, a program's name), which the user
  // did not do. With the instance lock held, on the thread that holds it.
  virtual void StateSetByHost() {}
};
