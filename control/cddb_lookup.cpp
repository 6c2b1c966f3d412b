/*
 * Runs the query, then reads the matches one by one under one shared budget, making a record for
 * each successful read. Whatever was gathered goes to FinishCddbLookup even when a step failed.
 */
#include "control/cddb_lookup.h"

#include <vector>

#include "control/cddb_record_object.h"

namespace vyn {

Result<void> LoadCddbRecords(const std::shared_ptr<DriveState>& drive,
                             const CddbExchangeOptions& options) {
  auto lookup = drive->BeginCddbLookup();
  if (!lookup)
    return lookup.error();

  LookupBudget budget(options.lookup);
  std::vector<CddbMatch> matches;
  std::vector<ComPtr<ICDDBRecord>> records;
  bool entry_read = false;
  Result<void> result = CddbQuery(lookup->toc, matches, options, budget);
  // Stops at the first failure, so there may be fewer records than matches.
  for (std::size_t index = 0; result && index < matches.size(); ++index) {
    result = CddbRead(matches[index], options, budget);
    if (!result)
      break;
    entry_read = true;
    auto record =
        CddbRecord::Create(std::weak_ptr<DriveState>(drive), lookup->ticket.serial, index);
    if (!record) {
      result = Error{E_OUTOFMEMORY, "cannot make a CDDB record"};
      break;
    }
    records.push_back(std::move(record));
  }

  // Called on failure too, so partial results are switched in; its own failure is returned ahead
  // of the lookup's.
  auto finished =
      drive->FinishCddbLookup(*lookup, std::move(matches), std::move(records), entry_read);
  if (!finished)
    return finished;
  return result;
}

}  // namespace vyn
