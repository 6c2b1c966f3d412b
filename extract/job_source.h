// Where a job's audio comes from (the drive's address and its table as
// they are when the job starts) and where its result goes. The drive's
// object state (above this folder) implements it; a job holds it weakly,
// so a job never keeps a drive alive.
//
// Thread-safe: used by the worker while the host's thread uses the drive.
#pragma once

#include "drive/disc_toc.h"
#include "drive/drive_address.h"
#include "extract/track_result.h"
#include "platform/com/result.h"

namespace vyn {

class JobSource {
 public:
  // Copies of the table and the address; CO_E_OBJNOTCONNECTED once the
  // drive has left service.
  virtual Result<DiscToc> Toc() const = 0;
  virtual Result<DriveAddress> Address() const = 0;
  // Keeps the result of extracting track `track_index` (0-based) from the
  // disc whose table was `read_from`; dropped when another disc has come.
  virtual void StoreResult(const DiscToc& read_from, int track_index, TrackResult result) = 0;
  // A new extraction of the track starts reading: an earlier result no
  // longer describes its file, so a host that waits for the new one never
  // takes the old one for it.
  virtual void ForgetResult(int track_index) = 0;

 protected:
  ~JobSource() = default;
};

}  // namespace vyn
