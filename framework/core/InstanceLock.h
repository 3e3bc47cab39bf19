#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// The plug-in instance's lock: the adapter's opcodes that read or change the instance's state
// hold it, and so does the editor around each of its entries. Any thread but the audio thread,
// which never locks.
//
// Recursive for its owner. A hold keeps it locked past its owner's last Unlock, for what spans
// several entries (a drag, from press to release); an editor entry on another thread takes the
// lock over, hold and all, once the owner is inside no Lock, so a hold never depends on the
// thread that set it still running. A program change only tries the lock: when it is busy the
// change is kept pending, and the last release applies it, so none waits for an editor that may
// never open.
//
// A monitor over the owner and its depth rather than a recursive system mutex, whose levels only
// their own thread may release: a hold has to be able to change threads.
class InstanceLock {
 public:
  // Applies a program change, with the lock held.
  using ProgramChange = std::function<void(std::int32_t program)>;
  explicit InstanceLock(ProgramChange applyProgram);
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Waits without limit.
  void Lock();
  // Fails at once while another thread or another thread's hold has the lock.
  bool TryLock();
  // An editor entry: Lock, which also takes over a hold that another thread keeps between its
  // entries.
  void LockForEntry();
  // The owner only; anyone else's call does nothing. The last release (no hold left) applies the
  // pending program first.
  void Unlock();
  // The owner inside a Lock only: keeps the lock past its last Unlock, or no longer.
  void SetHold(bool hold);
  // Only tries the lock: applied now when it is free; otherwise pending until the last release
  // (the caller's own, when it is the owner), replacing an earlier pending change. A change that
  // throws is dropped: the host's call that made it cannot be told.
  void ChangeProgram(std::int32_t program);

  bool HeldByCaller() const;
  // Whether anyone has the lock, and whether a hold keeps it.
  bool IsLocked() const;
  bool HasHold() const;
  // -1 when none.
  std::int32_t PendingProgram() const;
  // The threads waiting for the lock, for tests that make one wait.
  int Waiting() const;

  // Lock for the scope's life.
  class Scope {
   public:
    explicit Scope(InstanceLock& lock) : mLock(lock) { mLock.Lock(); }
    ~Scope() { mLock.Unlock(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    InstanceLock& mLock;
  };

 private:
  void Acquire(bool takeOver);
  bool MayEnter(std::uint64_t caller, bool takeOver) const;
  void Enter(std::uint64_t caller);
  void Apply(std::int32_t program) noexcept;

  const ProgramChange mApplyProgram;
  mutable std::mutex mState{};
  std::condition_variable mChanged{};
  // All below with mState locked only.
  std::uint64_t mOwner{0};  // the owning thread's number; none: 0
  int mDepth{0};            // the owner's Locks not yet released
  bool mHold{false};
  std::int32_t mPending{-1};
  int mWaiting{0};
};
