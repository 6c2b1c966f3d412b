/*
 * Keeps a drive's shared state consistent between the host's thread, the polling thread and the
 * Track objects. Every reader takes mutex_ and checks record_ first, so it answers
 * CO_E_OBJNOTCONNECTED once Shutdown has nulled it. Refresh and the CDDB lookup do their slow work
 * unlocked, then switch the new table, tracks or records in under one lock. The elements they
 * displace are released only after the lock is dropped.
 */
#include "control/drive_state.h"

#include "drive/disc_poller.h"

#include <new>

#include "control/track_object.h"
#include "drive/drive_commands.h"
#include "drive/drive_name.h"
#include "drive/toc_reader.h"

namespace vyn {
namespace {

// The one error each member reports once out of service, and also where the selection no longer
// has a text.
Error NotConnected() {
  return Error{CO_E_OBJNOTCONNECTED, "the drive is no longer in service"};
}

}  // namespace

// The constructor is private, so std::make_shared cannot reach it. Allocating with nothrow turns a
// failed allocation into E_OUTOFMEMORY instead of an exception, and shared ownership from the
// start is what lets MakeTracks use weak_from_this.
Result<std::shared_ptr<DriveState>> DriveState::Create(DriveOwner* owner, DriveRecord* record) {
  auto tracks = TracksCollection::Create();
  auto cddb_records = CDDBRecordsCollection::Create();
  if (!tracks || !cddb_records)
    return Error{E_OUTOFMEMORY, "cannot make the drive's collections"};
  std::shared_ptr<DriveState> state(
      new (std::nothrow) DriveState(owner, record, std::move(tracks), std::move(cddb_records)));
  if (!state)
    return Error{E_OUTOFMEMORY, "cannot make the drive's state"};
  return state;
}

DriveState::DriveState(DriveOwner* owner,
                       DriveRecord* record,
                       ComPtr<TracksCollection> tracks,
                       ComPtr<CDDBRecordsCollection> cddb_records)
    : record_(record),
      tracks_(std::move(tracks)),
      cddb_records_(std::move(cddb_records)),
      owner_(owner) {}

// The reply is compared twice: unlocked as a cheap early exit, and again under the lock, because a
// Refresh on the other thread may have installed the same reply meanwhile. An unchanged reply
// returns Ok only while in service.
Result<void> DriveState::Refresh() {
  TocReply reply;
  DriveAddress address;
  if (!LoadStoredReply(&reply, &address))
    return NotConnected();
  ReadTocReply(address, &reply);
  if (!DiffersFromStoredReply(reply))
    return in_service() ? Ok() : Result<void>(NotConnected());

  // A different disc (or none): prepare its state outside the lock.
  DiscToc toc = ParseTocReply(reply);
  ReadSessionLayout(address, &toc);
  std::vector<ComPtr<ITrack>> tracks;
  // A failure partway through MakeTracks is still switched in with the tracks made before it, and
  // is reported only after the switch.
  Result<void> made = Ok();
  // When TEST UNIT READY reports SS_ERR no Track is made, so the new table goes in with an empty
  // Tracks list.
  if (TestUnitReady(address) != SS_ERR)
    made = MakeTracks(toc.TrackCount(), &tracks);

  std::vector<ComPtr<ITrack>> old_tracks;
  std::vector<ComPtr<ICDDBRecord>> old_records;
  {
    std::lock_guard lock(mutex_);
    if (!record_)
      return NotConnected();
    // Another Refresh switched to this reply meanwhile; its tracks stand.
    if (record_->toc_reply == reply)
      return Ok();
    record_->toc_reply = reply;
    record_->toc = toc;
    old_tracks = tracks_->ReplaceAll(std::move(tracks));
    // The CDDB matches stay: file names may still be made from them.
    old_records = cddb_records_->TakeAll();
    cddb_selection_.DiscChanged();
    // Results belong to the previous disc's tracks, so ResultOf must not answer with them.
    results_.clear();
  }
  // The old elements are released here, outside the lock.
  return made;
}

// Track i gets index i, so a table of 12 tracks yields indices 0 to 11. Each Track holds only a
// weak reference to this state. Stops at the first Track that cannot be made.
Result<void> DriveState::MakeTracks(std::int32_t count, std::vector<ComPtr<ITrack>>* tracks) {
  tracks->reserve(static_cast<std::size_t>(count));
  for (std::int32_t index = 0; index < count; ++index) {
    auto track = Track::Create(weak_from_this(), index);
    if (!track)
      return Error{E_OUTOFMEMORY, "cannot make a track"};
    tracks->push_back(std::move(track));
  }
  return Ok();
}

// Copies under the lock so the poll can issue READ TOC afterwards without holding mutex_.
bool DriveState::LoadStoredReply(TocReply* reply, DriveAddress* address) const {
  std::lock_guard lock(mutex_);
  if (!record_)
    return false;
  *reply = record_->toc_reply;
  *address = DriveAddress::Of(*record_);
  return true;
}

bool DriveState::DiffersFromStoredReply(const TocReply& reply) const {
  std::lock_guard lock(mutex_);
  return record_ && record_->toc_reply != reply;
}

Result<DiscToc> DriveState::Toc() const {
  std::lock_guard lock(mutex_);
  if (!record_)
    return NotConnected();
  return record_->toc;
}

Result<DriveAddress> DriveState::Address() const {
  std::lock_guard lock(mutex_);
  if (!record_)
    return NotConnected();
  return DriveAddress::Of(*record_);
}

// Matching by table drops a late result that a worker read from a disc since replaced.
void DriveState::StoreResult(const DiscToc& read_from, int track_index, TrackResult result) {
  std::lock_guard lock(mutex_);
  if (record_ && record_->toc == read_from)
    results_[track_index] = std::move(result);
}

void DriveState::ForgetResult(int track_index) {
  std::lock_guard lock(mutex_);
  results_.erase(track_index);
}

// Returns a copy the caller reads after unlocking; a track never extracted gives an empty
// optional.
Result<std::optional<TrackResult>> DriveState::ResultOf(LONG index) const {
  std::lock_guard lock(mutex_);
  if (!record_)
    return NotConnected();
  auto found = results_.find(index);
  if (found == results_.end())
    return std::optional<TrackResult>();
  return std::optional<TrackResult>(found->second);
}

// record_ is dereferenced only inside WhileInService, where it is known to be non-null.
HRESULT DriveState::NameAsBstr(BSTR* out) const {
  return WhileInService([&] { return DriveNameAsBstr(*record_, out); });
}

HRESULT DriveState::GetTracks(ITracksCollection** out) const {
  return WhileInService([&] { return tracks_.CopyTo(out); });
}

HRESULT DriveState::GetTrackCount(LONG* count) const {
  return WhileInService([&] { return tracks_->get_Count(count); });
}

HRESULT DriveState::GetTrack(LONG number, ITrack** out) const {
  return WhileInService([&] { return tracks_->get_Item(number, out); });
}

HRESULT DriveState::GetCddbRecords(ICDDBRecordsCollection** out) const {
  return WhileInService([&] { return cddb_records_.CopyTo(out); });
}

HRESULT DriveState::GetCddbRecordCount(LONG* count) const {
  return WhileInService([&] { return cddb_records_->get_Count(count); });
}

HRESULT DriveState::GetCddbRecord(LONG number, ICDDBRecord** out) const {
  return WhileInService([&] { return cddb_records_->get_Item(number, out); });
}

Result<DriveState::CddbLookup> DriveState::BeginCddbLookup() {
  std::vector<ComPtr<ICDDBRecord>> old_records;  // released after the lock
  std::lock_guard lock(mutex_);
  if (!record_)
    return NotConnected();
  // Records are emptied as a lookup begins; FinishCddbLookup later presents the ticket from
  // BeginLookup.
  old_records = cddb_records_->TakeAll();
  return CddbLookup{record_->toc, cddb_selection_.BeginLookup()};
}

Result<void> DriveState::FinishCddbLookup(const CddbLookup& lookup,
                                          std::vector<CddbMatch> matches,
                                          std::vector<ComPtr<ICDDBRecord>> records,
                                          bool entry_read) {
  std::lock_guard lock(mutex_);
  if (!record_)
    return NotConnected();
  const auto finished = cddb_selection_.FinishLookup(lookup.ticket, std::move(matches), entry_read);
  // Any outcome other than kInstalled leaves the current list as it is.
  if (finished == CddbSelection::Finished::kInstalled)
    records = cddb_records_->ReplaceAll(std::move(records));
  // The records not switched in, or the ones replaced, are released with
  // the parameters, after the lock.
  return Ok();
}

Result<std::u16string> DriveState::CddbMatchText(std::uint64_t serial,
                                                 std::size_t index,
                                                 CddbSelection::Field field) const {
  std::lock_guard lock(mutex_);
  if (!record_)
    return NotConnected();
  // A text the selection no longer gives is reported like being out of service.
  auto text = cddb_selection_.RecordField(serial, index, field);
  if (!text)
    return NotConnected();
  return std::move(*text);
}

Result<void> DriveState::SetActiveCddbRecord(std::uint64_t serial, std::size_t index) {
  std::lock_guard lock(mutex_);
  if (!record_ || !cddb_selection_.SetActive(serial, index))
    return NotConnected();
  return Ok();
}

std::optional<LONG> DriveState::ActiveCddbRecord() const {
  std::lock_guard lock(mutex_);
  if (!record_)
    return std::nullopt;
  auto index = cddb_selection_.ActiveIndex();
  if (!index)
    return std::nullopt;
  return static_cast<LONG>(*index);
}

std::optional<std::u16string> DriveState::ActiveRecordText() const {
  std::lock_guard lock(mutex_);
  if (!record_)
    return std::nullopt;
  return cddb_selection_.ActiveRecordText();
}

Result<std::optional<std::u16string>> DriveState::FilenameRecordText() const {
  std::lock_guard lock(mutex_);
  if (!record_)
    return NotConnected();
  return cddb_selection_.FilenameRecordText();
}

bool DriveState::in_service() const {
  std::lock_guard lock(mutex_);
  return record_ != nullptr;
}

// A second call finds record_ null and both lists empty, so it changes nothing. The owner link is
// dropped first, without mutex_.
void DriveState::Shutdown() {
  owner_.Forget();
  // Declared before the lock, so the elements are released after it.
  std::vector<ComPtr<ITrack>> old_tracks;
  std::vector<ComPtr<ICDDBRecord>> old_records;
  std::lock_guard lock(mutex_);
  record_ = nullptr;
  old_tracks = tracks_->TakeAll();
  old_records = cddb_records_->TakeAll();
  // A fresh selection drops the matches too, unlike a disc change in Refresh.
  cddb_selection_ = CddbSelection();
}

// Any non-zero AutoRefresh turns polling on; no guarded state is read, so no lock is taken.
bool DriveState::PollWanted() const {
  return auto_refresh() != 0 && owner_.MayPoll();
}

void DriveState::NotifyDiscChanged() {
  owner_.PostEvent(kDiskChangedMessage, 0);
}

}  // namespace vyn
