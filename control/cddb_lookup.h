// The drive's CDDB lookup behind LoadCDDBData: one query for the disc, one
// read per match in order, one CddbRecord per match read, the first one
// active. The requests share one budget of time and reply bytes (see
// lookup_budget.h), so the lookup as a whole is bounded.
//
// Runs on the host's thread and blocks it for the whole exchange. The
// network is used without the drive's lock; the results are switched in
// under it in one step (see CddbSelection for a later lookup or a disc
// change that comes in between). On a failure the records of the matches read
// before it stay, and the failure's text comes back for the drive to
// report.
#pragma once

#include <memory>

#include "cddb/cddb_exchange.h"
#include "control/drive_state.h"
#include "platform/com/result.h"

namespace vyn {

Result<void> LoadCddbRecords(const std::shared_ptr<DriveState>& drive,
                             const CddbExchangeOptions& options = {});

}  // namespace vyn
