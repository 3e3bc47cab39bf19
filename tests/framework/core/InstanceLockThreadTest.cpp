// The instance lock between threads. Every wait for another thread is timed: one that does not
// end in time fails the test program at once, so a lock that never lets a thread in fails the
// test rather than stalls it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/InstanceLock.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

// A thread still waiting can be neither joined nor left with a lock that goes out of scope.
[[noreturn]] void GiveUp(const char* what) {
  ADD_FAILURE() << "timed out: " << what;
  std::fflush(stdout);
  std::_Exit(1);
}

void Await(const char* what, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) GiveUp(what);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// A thread that the test joins within its patience.
class TimedThread {
 public:
  explicit TimedThread(std::function<void()> body) {
    std::packaged_task<void()> task(std::move(body));
    mDone = task.get_future();
    mThread = std::thread(std::move(task));
  }
  ~TimedThread() { Join(); }
  TimedThread(const TimedThread&) = delete;
  TimedThread& operator=(const TimedThread&) = delete;

  void Join() {
    if (!mThread.joinable()) return;
    if (mDone.wait_for(kPatience) != std::future_status::ready) GiveUp("a thread to end");
    mThread.join();
  }

 private:
  std::future<void> mDone;
  std::thread mThread;
};

void RunOnAnotherThread(std::function<void()> body) { TimedThread(std::move(body)).Join(); }

// Whether another thread's try gets the lock (and releases it at once).
bool OtherThreadGetsIt(InstanceLock& lock) {
  bool got = false;
  RunOnAnotherThread([&] {
    got = lock.TryLock();
    if (got) lock.Unlock();
  });
  return got;
}

struct Recorded {
  std::vector<std::int32_t> programs;
  InstanceLock lock{[this](std::int32_t program) { programs.push_back(program); }};
};

TEST(InstanceLock, RecursiveForItsOwnerAndRefusedToOthersWhenTried) {
  Recorded r;
  r.lock.Lock();
  EXPECT_TRUE(r.lock.TryLock());                 // the owner may enter again
  RunOnAnotherThread([&] { r.lock.Unlock(); });  // not the owner: no effect
  EXPECT_FALSE(OtherThreadGetsIt(r.lock));
  r.lock.Unlock();
  EXPECT_FALSE(OtherThreadGetsIt(r.lock));  // still locked once
  EXPECT_TRUE(r.lock.HeldByCaller());
  r.lock.Unlock();
  EXPECT_FALSE(r.lock.IsLocked());
  r.lock.Unlock();  // one release too many: nothing
  RunOnAnotherThread([&] {
    r.lock.Lock();
    r.lock.Unlock();
  });
}

TEST(InstanceLock, AHoldOutlivesItsOwnersLocksAndItsThreadAndPassesToAnEntryThatTakesItOver) {
  Recorded r;
  RunOnAnotherThread([&] {
    r.lock.Lock();
    r.lock.SetHold(true);
    r.lock.Unlock();
    EXPECT_TRUE(r.lock.HeldByCaller());
    EXPECT_TRUE(r.lock.TryLock());  // still recursive for its owner
    r.lock.Unlock();
  });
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

// The holder's Unlock between its entries is one too many and does nothing: its hold can still be
// taken over.
TEST(InstanceLock, AnUnlockByTheHolderBetweenEntriesLeavesTheHoldToBeTakenOver) {
  Recorded r;
  r.lock.Lock();
  r.lock.SetHold(true);
  r.lock.Unlock();
  r.lock.Unlock();
  EXPECT_TRUE(r.lock.HeldByCaller());
  RunOnAnotherThread([&] {
    r.lock.LockForEntry();
    r.lock.SetHold(false);
    r.lock.Unlock();
  });
  EXPECT_FALSE(r.lock.IsLocked());
}

// An entry waits for the owner's Lock to end, then takes the hold over; a plain Lock waits for the
// hold to end as well.
TEST(InstanceLock, ATakeOverWaitsForTheOwnersLockAndAPlainLockForTheHold) {
  Recorded r;
  r.lock.Lock();
  r.lock.SetHold(true);
  std::atomic<bool> tookOver{false}, locked{false}, endHold{false};
  TimedThread plain([&] {
    r.lock.Lock();
    locked = true;
    r.lock.Unlock();
  });
  TimedThread takeOver([&] {
    r.lock.LockForEntry();
    tookOver = true;
    r.lock.Unlock();
    Await("the test to end the hold", [&] { return endHold.load(); });
    r.lock.Lock();
    r.lock.SetHold(false);
    r.lock.Unlock();
  });
  Await("both threads to wait", [&] { return r.lock.Waiting() == 2; });
  EXPECT_FALSE(tookOver.load());
  r.lock.Unlock();
  Await("the take-over", [&] { return tookOver.load(); });
  EXPECT_FALSE(r.lock.HeldByCaller());
  EXPECT_EQ(r.lock.Waiting(), 1);
  EXPECT_FALSE(locked.load());
  endHold = true;
  Await("the plain lock", [&] { return locked.load(); });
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
  RunOnAnotherThread([&] {
    r.lock.ChangeProgram(1);
    r.lock.ChangeProgram(3);
  });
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
  RunOnAnotherThread([&] {
    r.lock.ChangeProgram(5);
    r.lock.LockForEntry();
    r.lock.SetHold(false);
    EXPECT_EQ(r.programs.size(), 2u);
    r.lock.Unlock();
  });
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

// A change from another thread while the last release applies one finds the lock busy: the same
// release applies it before the lock is free.
TEST(InstanceLock, AChangeArrivingWhileTheLastReleaseAppliesOneIsAppliedByThatRelease) {
  std::vector<std::int32_t> programs;
  InstanceLock* self = nullptr;
  InstanceLock lock([&](std::int32_t program) {
    programs.push_back(program);
    if (program == 1) RunOnAnotherThread([&] { self->ChangeProgram(2); });
  });
  self = &lock;
  lock.ChangeProgram(1);
  EXPECT_EQ(programs, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(lock.PendingProgram(), -1);
  EXPECT_FALSE(lock.IsLocked());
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
  TimedThread holder([&] {
    while (!stop.load()) {
      lock.Lock();
      lock.Unlock();
    }
  });
  for (int program = 0; program < kChanges; ++program) lock.ChangeProgram(program);
  stop = true;
  holder.Join();
  EXPECT_EQ(last.load(), kChanges - 1);
  EXPECT_EQ(lock.PendingProgram(), -1);
  EXPECT_FALSE(unlockedApply.load());
}

}  // namespace
