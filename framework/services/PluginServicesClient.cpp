/*
 * Forwards service lookups to the attached services, throwing PluginServicesNotReady when none are
 * attached, and passes them to the instance-lock check.
 */
#include "framework/services/PluginServicesClient.h"

#include "framework/services/InstanceLockCheck.h"
#include "framework/services/PluginServices.h"
#include "framework/services/ThrowSites.h"

TimerManager& PluginServicesClient::GetTimerManager() const {
  if (!mServices) throw PluginServices::PluginServicesNotReady(&ThrowSites::kNoTimerManager);
  return mServices->GetTimerManager();
}

MessagingServer& PluginServicesClient::GetMessagingServer() const {
  if (!mServices) throw PluginServices::PluginServicesNotReady(&ThrowSites::kNoMessagingServer);
  return mServices->GetMessagingServer();
}

// With no services attached the check does nothing, because Expect ignores null.
void PluginServicesClient::ExpectInstanceLock(const char* where) const {
  InstanceLockCheck::Expect(mServices, where);
}
