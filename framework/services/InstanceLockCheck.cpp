/*
 * Keeps one process-wide handler, swapped atomically, and calls it wherever given services say the
 * calling thread lacks the instance lock.
 */
#include "framework/services/InstanceLockCheck.h"

#include <atomic>

#include "framework/services/PluginServices.h"

namespace InstanceLockCheck {

namespace {
std::atomic<Handler> gHandler{nullptr};
}  // namespace

void Install(Handler handler) { gHandler.store(handler); }

void Expect(const PluginServices* services, const char* where) {
  const Handler handler = gHandler.load();
  // Missing services, like a missing handler, skip the check.
  if (handler && services && !services->HoldsInstanceLock()) handler(where);
}

}  // namespace InstanceLockCheck
