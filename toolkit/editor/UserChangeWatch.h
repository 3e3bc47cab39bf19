#pragma once

#include <optional>
#include <string>

class PluginCoreInterface;

// Finds out whether what the user did in the editor changed the instance's saved state, so the
// host hears of it and changes the host made itself are never taken for the user's. The state is
// kept once when the user starts something and compared once nothing the user started goes on; a
// state the host sets meanwhile is kept in its place. With the instance lock held: the editor's
// entries, and the host's calls that set a state on whichever thread makes them. It costs nothing
// while the user does nothing.
class UserChangeWatch {
 public:
  explicit UserChangeWatch(PluginCoreInterface* core) : mCore(core) {}

  // The user starts something: keeps the state as it is now, unless one is kept already.
  void Start();
  // The host set the state: while a state is kept, the state now takes its place.
  void HostSetState();
  // True when a state was kept and the state now differs (or cannot be read to tell); forgets the
  // kept state either way.
  bool Changed();
  void Forget() { mBefore.reset(); }
  // Whether a state is kept: without one there is nothing to compare.
  bool Watching() const { return mBefore.has_value(); }

 private:
  void Keep();

  PluginCoreInterface* mCore = nullptr;
  std::optional<std::string> mBefore;
};
