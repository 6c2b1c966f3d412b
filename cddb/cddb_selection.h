// A drive's CDDB selection: the matches of its last lookup, which of them
// is active, and whether an entry has been read since the last lookup or
// disc change (cddbLoaded). It answers what the records, the file names and
// the encoder's tags read, and orders lookups against each other and
// against disc changes.
//
// The two tests of an active record differ on purpose: tags need an entry
// read since the last lookup or disc change and the active index within the
// list; file names only the index within the list, so they survive a disc
// change (the matches stay until the next lookup).
//
// Lookups are numbered; a record names the lookup that made it, and once a
// later lookup has begun it reads nothing and selects nothing. A lookup
// that finishes after a later one began changes nothing; one that finishes
// after a disc change installs its matches but leaves the disc change's
// reset standing (no entry loaded, the first match selected).
//
// A plain value: no lock, no COM. The drive keeps one and calls it under
// its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cddb/cddb_match.h"

namespace vyn {

class CddbSelection {
 public:
  // Names one lookup: the disc it began on and its number.
  struct Lookup {
    std::uint64_t disc = 0;
    std::uint64_t serial = 0;
    friend bool operator==(const Lookup&, const Lookup&) = default;
  };
  // What finishing a lookup did, so the caller knows whether the lookup's
  // record objects stand.
  enum class Finished {
    kSuperseded,   // a later lookup began: nothing changed
    kDiscChanged,  // matches installed, records and selection stay reset
    kInstalled,    // matches installed, the first one active
  };
  enum class Field { kTitle, kRawText };

  // Empties the matches, clears the selection and numbers a new lookup.
  Lookup BeginLookup();
  // Installs `matches` (texts read) unless a later lookup began;
  // `entry_read` sets cddbLoaded unless the disc changed since `lookup`
  // began.
  Finished FinishLookup(const Lookup& lookup, std::vector<CddbMatch> matches, bool entry_read);
  // A different disc: the matches stay, the selection is reset.
  void DiscChanged();

  // A record's field: `field` of match `index` of lookup `serial`. None
  // once a later lookup has begun; empty past the end of the list.
  std::optional<std::u16string> RecordField(std::uint64_t serial,
                                            std::size_t index,
                                            Field field) const;
  // A record's SetActive: selects match `index`, checking only that
  // `serial` is still the current lookup. False when it is not.
  bool SetActive(std::uint64_t serial, std::size_t index);

  // The active index for tags: an entry loaded and the index in the list.
  std::optional<std::size_t> ActiveIndex() const;
  // The entry text tags are made from; none without an active record.
  std::optional<std::u16string> ActiveRecordText() const;
  // The entry text file names are made from: the match at the active index
  // while the list has one, whether or not an entry is loaded.
  std::optional<std::u16string> FilenameRecordText() const;

 private:
  const CddbMatch* MatchAtActiveIndex() const;

  std::vector<CddbMatch> matches_;
  std::size_t active_ = 0;
  bool loaded_ = false;
  std::uint64_t disc_serial_ = 0;    // +1 per disc change
  std::uint64_t lookup_serial_ = 0;  // +1 per lookup
};

}  // namespace vyn
