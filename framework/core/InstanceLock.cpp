#include "framework/core/InstanceLock.h"

#include <atomic>
#include <utility>

namespace {

// The calling thread's own number, never 0. Thread ids come back once their thread has ended,
// and a hold that an ended thread left is not the hold of a new thread that gets its id.
std::uint64_t CallerNumber() {
  static std::atomic<std::uint64_t> last{0};
  thread_local const std::uint64_t number = ++last;
  return number;
}

}  // namespace

InstanceLock::InstanceLock(ProgramChange applyProgram) : mApplyProgram(std::move(applyProgram)) {}

void InstanceLock::Lock() { Acquire(false); }

void InstanceLock::LockForEntry() { Acquire(true); }

bool InstanceLock::TryLock() {
  const std::uint64_t caller = CallerNumber();
  std::lock_guard<std::mutex> state(mState);
  if (!MayEnter(caller, false)) return false;
  Enter(caller);
  return true;
}

void InstanceLock::Acquire(bool takeOver) {
  const std::uint64_t caller = CallerNumber();
  std::unique_lock<std::mutex> state(mState);
  ++mWaiting;
  mChanged.wait(state, [&] { return MayEnter(caller, takeOver); });
  --mWaiting;
  Enter(caller);
}

// An owner at depth 0 keeps the lock only through its hold, which an entry may take over.
bool InstanceLock::MayEnter(std::uint64_t caller, bool takeOver) const {
  return mOwner == 0 || mOwner == caller || (takeOver && mDepth == 0);
}

void InstanceLock::Enter(std::uint64_t caller) {
  mOwner = caller;
  ++mDepth;
}

void InstanceLock::Unlock() {
  std::unique_lock<std::mutex> state(mState);
  if (mOwner != CallerNumber() || mDepth == 0) return;
  // A program change that found the lock busy is applied by its last release, still holding it;
  // one that arrives meanwhile finds it busy too and is applied by the same loop.
  while (mDepth == 1 && !mHold && mPending >= 0) {
    const std::int32_t program = std::exchange(mPending, -1);
    state.unlock();
    Apply(program);
    state.lock();
  }
  if (--mDepth > 0) return;
  if (!mHold) mOwner = 0;
  // A waiter to take over may go on, held or not.
  mChanged.notify_all();
}

void InstanceLock::SetHold(bool hold) {
  std::lock_guard<std::mutex> state(mState);
  if (mOwner == CallerNumber() && mDepth > 0) mHold = hold;
}

void InstanceLock::ChangeProgram(std::int32_t program) {
  const std::uint64_t caller = CallerNumber();
  {
    std::lock_guard<std::mutex> state(mState);
    mPending = program;
    if (!MayEnter(caller, false)) return;
    Enter(caller);
  }
  Unlock();
}

void InstanceLock::Apply(std::int32_t program) noexcept {
  if (!mApplyProgram) return;
  try {
    mApplyProgram(program);
  } catch (...) {
    // The core reports what it can of a failed program change; a report that fails itself is
    // dropped with the change.
  }
}

bool InstanceLock::HeldByCaller() const {
  std::lock_guard<std::mutex> state(mState);
  return mOwner == CallerNumber();
}

bool InstanceLock::IsLocked() const {
  std::lock_guard<std::mutex> state(mState);
  return mOwner != 0;
}

bool InstanceLock::HasHold() const {
  std::lock_guard<std::mutex> state(mState);
  return mHold;
}

std::int32_t InstanceLock::PendingProgram() const {
  std::lock_guard<std::mutex> state(mState);
  return mPending;
}

int InstanceLock::Waiting() const {
  std::lock_guard<std::mutex> state(mState);
  return mWaiting;
}
