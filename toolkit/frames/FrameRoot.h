#pragma once

#include <cstdint>

class DrawContext;
class Frame;
class MessagingServer;
class OGWorld;
class PluginUIRoot;

// What the frame tree needs of the editor root that holds it: the window and back buffer it draws
// into, the drawing scope, the update set, modal frames and the mouse capture, and the messages
// frames publish on. The editor root implements it. Editor thread only.
class FrameRoot {
 public:
  virtual DrawContext* GetWindowContext() const = 0;
  virtual OGWorld* GetBackBuffer() const = 0;
  // Grows the back buffer (never shrinks it) so that the buffered frame fits.
  virtual void EnsureBackBuffer(const Frame& frame) = 0;
  virtual std::int32_t GetDrawingScopeCount() const = 0;
  virtual bool IsActive() const = 0;
  virtual MessagingServer& GetMessagingServer() const = 0;
  // The editor root behind this interface, as the widgets on top of the tree see it.
  virtual PluginUIRoot* GetEditorRoot() = 0;

  // Nothing when the frame or an ancestor waits already; otherwise it waits instead of its
  // descendants.
  virtual void AddToUpdateSet(Frame* frame) = 0;
  virtual void AddModalFrame(Frame* frame) = 0;
  virtual void RemoveModalFrame(Frame* frame) = 0;

  virtual void WillCaptureMouse(Frame* frame) = 0;
  virtual void CaptureMouse(Frame* frame) = 0;
  virtual void WillReleaseMouse(Frame* frame) = 0;
  virtual void ReleaseMouse() = 0;
  virtual Frame* GetMouseCaptureFrame() const = 0;

  // A frame that goes: it leaves every list the root keeps.
  virtual void ForgetFrame(Frame* frame) noexcept = 0;

 protected:
  FrameRoot() = default;
  ~FrameRoot() = default;
  FrameRoot(const FrameRoot&) = default;
  FrameRoot& operator=(const FrameRoot&) = default;
};
