// The instance lock between threads. Waits for another thread are timed, so a lock that never
// lets a thread in fails the test rather than stalls it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/core/InstanceLock.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// Runs body on a thread of its own; false when it has not ended in time (the thread is then left
// to the process's end).
bool RunOnAnotherThread(std::function<void()> body) {
  std::packaged_task<void()> task(std::move(body));
  std::future<void> done = task.get_future();
  std::thread thread(std::move(task));
  if (done.wait_for(kPatience) != std::future_status::ready) {
    thread.detach();
    return false;
  }
  thread.join();
  return true;
}

// Whether another thread's try gets the lock (and releases it at once).
bool OtherThreadGetsIt(InstanceLock& lock) {
  bool got = false;
  EXPECT_TRUE(RunOnAnotherThread([&] {
    got = lock.TryLock();
    if (got) lock.Unlock();
  }));
  return got;
}

struct Recorded {
  std::vector<std::int32_t> programs;
  InstanceLock lock{[this](std::int32_t program) { programs.push_back(program); }};
};

TEST(InstanceLock, RecursiveForItsOwnerAndRefusedToOthersWhenTried) {
  Recorded r;
  r.lock.Lock();
  EXPECT_TRUE(r.lock.TryLock());                              // the owner may enter again
  EXPECT_TRUE(RunOnAnotherThread([&] { r.lock.Unlock(); }));  // not the owner: no effect
  EXPECT_FALSE(OtherThreadGetsIt(r.lock));
  r.lock.Unlock();
  EXPECT_FALSE(OtherThreadGetsIt(r.lock));  // still locked once
  EXPECT_TRUE(r.lock.HeldByCaller());
  r.lock.Unlock();
  EXPECT_FALSE(r.lock.IsLocked());
  r.lock.Unlock();  // one release too many: nothing
  EXPECT_TRUE(RunOnAnotherThread([&] {
    r.lock.Lock();
    r.lock.Unlock();
  }));
}

TEST(InstanceLock, AHoldOutlivesItsOwnersLocksAndItsThreadAndPassesToAnEntryThatTakesItOver) {
  Recorded r;
  ASSERT_TRUE(RunOnAnotherThread([&] {
    r.lock.Lock();
    r.lock.SetHold(true);
    r.lock.Unlock();
    EXPECT_TRUE(r.lock.HeldByCaller());
    EXPECT_TRUE(r.lock.TryLock());  // still recursive for its owner
    r.lock.Unlock();
  }));
  // The ended thread's hold keeps others out, a new thread that may get the ended one's id too.
  EXPECT_FALSE(OtherThreadGetsIt(r.lock));
  EXPECT_FALSE(r.lock.TryLock());
  r.lock.SetHold(false);  // not the owner: no effect
  EXPECT_TRUE(r.lock.HasHold());
  r.lock.LockForEntry();
  EXPECT_TRUE(r.lock.HeldByCaller());
  r.lock.Unlock();
  EXPECT_TRUE(r.lock.HeldByCaller());  // the hold came along
  EXPECT_FALSE(OtherThreadGetsIt(r.lock));
  r.lock.SetHold(false);  // the owner, but inside no Lock: no effect
  EXPECT_TRUE(r.lock.HasHold());
  r.lock.Lock();
  r.lock.SetHold(false);
  EXPECT_FALSE(OtherThreadGetsIt(r.lock));  // the owner's Lock still has it
  r.lock.Unlock();
  EXPECT_FALSE(r.lock.IsLocked());
  EXPECT_TRUE(OtherThreadGetsIt(r.lock));
}

// An entry waits for the owner's Lock to end, then takes the hold over; a plain Lock waits for the
// hold to end as well.
TEST(InstanceLock, ATakeOverWaitsForTheOwnersLockAndAPlainLockForTheHold) {
  Recorded r;
  r.lock.Lock();
  r.lock.SetHold(true);
  std::atomic<bool> tookOver{false}, locked{false}, endHold{false};
  std::thread plain([&] {
    r.lock.Lock();
    locked = true;
    r.lock.Unlock();
  });
  std::thread takeOver([&] {
    r.lock.LockForEntry();
    tookOver = true;
    r.lock.Unlock();
    Eventually([&] { return endHold.load(); });
    r.lock.Lock();
    r.lock.SetHold(false);
    r.lock.Unlock();
  });
  ASSERT_TRUE(Eventually([&] { return r.lock.Waiting() == 2; }));
  EXPECT_FALSE(tookOver.load());
  r.lock.Unlock();
  EXPECT_TRUE(Eventually([&] { return tookOver.load(); }));
  EXPECT_FALSE(r.lock.HeldByCaller());
  EXPECT_EQ(r.lock.Waiting(), 1);
  EXPECT_FALSE(locked.load());
  endHold = true;
  EXPECT_TRUE(Eventually([&] { return locked.load(); }));
  // Joined only once both got in; a thread still waiting is left to the process's end.
  if (!locked.load() || !tookOver.load()) {
    plain.detach();
    takeOver.detach();
    return;
  }
  plain.join();
  takeOver.join();
}

// A program change only tries the lock; whoever releases it last applies the latest change that
// found it busy, once, holding it.
TEST(InstanceLock, ABusyProgramChangeIsAppliedByTheLastReleaseAndALaterOneReplacesIt) {
  Recorded r;
  r.lock.ChangeProgram(2);  // free: at once
  EXPECT_EQ(r.programs, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(r.lock.PendingProgram(), -1);

  r.lock.Lock();
  r.lock.Lock();
  EXPECT_TRUE(RunOnAnotherThread([&] {
    r.lock.ChangeProgram(1);
    r.lock.ChangeProgram(3);
  }));
  EXPECT_EQ(r.lock.PendingProgram(), 3);
  r.lock.Unlock();
  EXPECT_EQ(r.programs.size(), 1u);  // not the last release
  r.lock.Unlock();
  EXPECT_EQ(r.programs, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(r.lock.PendingProgram(), -1);

  // The owner's own change waits for its last release; a hold makes the release after it the last.
  r.lock.Lock();
  r.lock.SetHold(true);
  r.lock.ChangeProgram(4);
  r.lock.Unlock();
  EXPECT_EQ(r.programs.size(), 2u);
  EXPECT_TRUE(RunOnAnotherThread([&] {
    r.lock.ChangeProgram(5);
    r.lock.LockForEntry();
    r.lock.SetHold(false);
    EXPECT_EQ(r.programs.size(), 2u);
    r.lock.Unlock();
  }));
  EXPECT_EQ(r.programs, (std::vector<std::int32_t>{2, 3, 5}));
  EXPECT_FALSE(r.lock.IsLocked());
}

TEST(InstanceLock, AProgramChangeThatThrowsIsDroppedAndTheLockIsReleased) {
  int applied = 0;
  InstanceLock lock([&](std::int32_t program) {
    ++applied;
    if (program == 1) throw std::runtime_error("no such program");
  });
  lock.ChangeProgram(1);
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_EQ(lock.PendingProgram(), -1);
  lock.ChangeProgram(2);
  EXPECT_EQ(applied, 2);
}

// Changes race with another thread's releases: none is lost, the last one is the one that stays,
// and each is applied with the lock held.
TEST(InstanceLock, ChangesRacingWithReleasesLeaveTheLatestAppliedUnderTheLock) {
  constexpr int kChanges = 20000;
  std::atomic<int> last{-1};
  std::atomic<bool> unlockedApply{false};
  InstanceLock* self = nullptr;
  InstanceLock lock([&](std::int32_t program) {
    if (!self->HeldByCaller()) unlockedApply = true;
    last = program;
  });
  self = &lock;
  std::atomic<bool> stop{false};
  std::thread holder([&] {
    while (!stop.load()) {
      lock.Lock();
      lock.Unlock();
    }
  });
  for (int program = 0; program < kChanges; ++program) lock.ChangeProgram(program);
  stop = true;
  holder.join();
  EXPECT_EQ(last.load(), kChanges - 1);
  EXPECT_EQ(lock.PendingProgram(), -1);
  EXPECT_FALSE(unlockedApply.load());
}

}  // namespace
