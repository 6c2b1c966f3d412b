/*
 * Keeps a drive's CDDB selection consistent through two counters: each lookup raises
 * lookup_serial_ and each disc change raises disc_serial_. Every call made on behalf of a lookup
 * or a record compares the number it holds against them, so work from a stale lookup is dropped.
 * Readers check loaded_ and the list size before they touch matches_.
 */
#include "cddb/cddb_selection.h"

#include <utility>

#include "platform/text/code_page.h"

namespace vyn {

CddbSelection::Lookup CddbSelection::BeginLookup() {
  matches_.clear();
  active_ = 0;
  loaded_ = false;
  return Lookup{disc_serial_, ++lookup_serial_};
}

CddbSelection::Finished CddbSelection::FinishLookup(const Lookup& lookup,
                                                    std::vector<CddbMatch> matches,
                                                    bool entry_read) {
  // Lookup 3 finishing after lookup 4 began returns kSuperseded and leaves matches_ untouched.
  if (lookup.serial != lookup_serial_)
    return Finished::kSuperseded;
  matches_ = std::move(matches);
  // The matches go in even after a disc change, but active_ and loaded_ keep the reset that
  // DiscChanged made.
  if (lookup.disc != disc_serial_)
    return Finished::kDiscChanged;
  active_ = 0;
  loaded_ = entry_read;
  return Finished::kInstalled;
}

void CddbSelection::DiscChanged() {
  active_ = 0;
  loaded_ = false;
  ++disc_serial_;
}

std::optional<std::u16string> CddbSelection::RecordField(std::uint64_t serial,
                                                         std::size_t index,
                                                         Field field) const {
  if (serial != lookup_serial_)
    return std::nullopt;
  // A past-the-end index gives empty text rather than none, so the record reads blank.
  if (index >= matches_.size())
    return std::u16string();
  const CddbMatch& match = matches_[index];
  return field == Field::kTitle ? AnsiToWide(match.title) : match.raw_text;
}

bool CddbSelection::SetActive(std::uint64_t serial, std::size_t index) {
  if (serial != lookup_serial_)
    return false;
  // No range check: an index past the end only makes MatchAtActiveIndex return null later.
  active_ = index;
  return true;
}

const CddbMatch* CddbSelection::MatchAtActiveIndex() const {
  return active_ < matches_.size() ? &matches_[active_] : nullptr;
}

std::optional<std::size_t> CddbSelection::ActiveIndex() const {
  if (!loaded_ || !MatchAtActiveIndex())
    return std::nullopt;
  return active_;
}

std::optional<std::u16string> CddbSelection::ActiveRecordText() const {
  if (!ActiveIndex())
    return std::nullopt;
  // ActiveIndex has already shown that active_ is within the list.
  return matches_[active_].raw_text;
}

std::optional<std::u16string> CddbSelection::FilenameRecordText() const {
  const CddbMatch* match = MatchAtActiveIndex();
  if (!match)
    return std::nullopt;
  return match->raw_text;
}

}  // namespace vyn
