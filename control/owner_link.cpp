/*
 * Every call into the owner runs under a shared lock, so calls from the polling thread never block
 * one another; only Forget takes the lock exclusively.
 */
#include "control/owner_link.h"

#include <mutex>

namespace vyn {

bool OwnerLink::MayPoll() const {
  std::shared_lock lock(mutex_);
  return owner_ && !owner_->IsExtractionRunning();
}

void OwnerLink::PostEvent(UINT message, WPARAM wparam) {
  std::shared_lock lock(mutex_);
  if (owner_)
    owner_->PostEvent(message, wparam);
}

HRESULT OwnerLink::RequestExtraction(ExtractionJob job, JobStart start) {
  std::shared_lock lock(mutex_);
  if (!owner_)
    return CO_E_OBJNOTCONNECTED;
  return owner_->RequestExtraction(std::move(job), start);
}

void OwnerLink::Forget() {
  // Waits for any call into the owner already under way before the owner is cleared.
  std::unique_lock lock(mutex_);
  owner_ = nullptr;
}

}  // namespace vyn
