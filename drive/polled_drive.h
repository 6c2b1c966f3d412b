// What the disc-change poller needs of the drive it watches. The drive's
// object state (above this folder) implements it; the poller holds it
// shared, so a tick still running when the drive goes finishes on state
// that is out of service by then.
//
// Thread-safe: called on the polling thread while the host's thread uses
// the drive.
#pragma once

#include "drive/disc_toc.h"
#include "drive/drive_address.h"
#include "platform/com/result.h"

namespace vyn {

class PolledDrive {
 public:
  // False while AutoRefresh is off or the owner runs an extraction: the
  // tick sends no command.
  virtual bool PollWanted() const = 0;
  // Copies the stored reply and the drive's address; false once out of
  // service.
  virtual bool LoadStoredReply(TocReply* reply, DriveAddress* address) const = 0;
  // True when `reply` differs from the stored reply.
  virtual bool DiffersFromStoredReply(const TocReply& reply) const = 0;
  // Reads the table again and rebuilds what depends on it.
  virtual Result<void> Refresh() = 0;
  // Tells the host's thread that the disc changed.
  virtual void NotifyDiscChanged() = 0;

 protected:
  ~PolledDrive() = default;
};

}  // namespace vyn
