#include "toolkit/editor/UserChangeWatch.h"

#include "framework/core/PluginCoreInterface.h"

void UserChangeWatch::Start() {
  if (!mBefore) Keep();
}

void UserChangeWatch::HostSetState() {
  if (mBefore) Keep();
}

void UserChangeWatch::Keep() {
  if (!mCore) return;
  try {
    mBefore = mCore->SavedState();
  } catch (...) {
    mBefore.reset();  // a state that cannot be read is no change of the user's
  }
}

bool UserChangeWatch::Changed() {
  if (!mBefore) return false;
  const std::string before = std::move(*mBefore);
  mBefore.reset();
  try {
    return mCore->SavedState() != before;
  } catch (...) {
    return true;  // better a host that asks once too often than a change lost at exit
  }
}
