// Track: one track of the disc in a drive, as the host sees it: the
// table's entry at its 0-based index, whatever that entry's number (a disc
// may begin with track 2). It reaches its drive through a weak reference
// to the drive's shared state, so it never dangles: a Track the host keeps
// after a disc change describes whatever is at its index in the current
// table ("No such track on the disk" when the table has no such track),
// and one kept after its drive has left service answers
// CO_E_OBJNOTCONNECTED.
//
// Made only by the drive's Refresh, which may run on the polling thread;
// the Tracks collection holds one reference. Home thread: the host's, the
// first thread that calls a checked member. The extraction requests may
// come from any thread: the control settles racing requests.
#pragma once

#include <memory>

#include "automation/dual_object.h"
#include "automation/interfaces.h"
#include "extract/extraction_job.h"
#include "platform/com/com_object.h"
#include "platform/com/error_info.h"
#include "platform/com/result.h"
#include "platform/win/sync/home_thread.h"

namespace vyn {

class DriveState;
struct DiscToc;

class Track final : public DualObject<Track, ITrack, ITrackResult, ISupportErrorInfo> {
 public:
  LONG index() const { return index_; }

  // --- ITrack ---
  HRESULT get_Duration(LONG* seconds) override;
  HRESULT get_Size(LONG* bytes) override;
  HRESULT get_IsAudio(VARIANT_BOOL* value) override;
  // Extraction and the batch queue (track_extraction.cpp): the control
  // checks and runs the request.
  HRESULT ExtractToWav(BSTR szFilename) override;
  HRESULT ExtractToEncoder(BSTR szFilename, VARIANT_BOOL bWriteTag) override;
  HRESULT QueueExtractToWav(BSTR szFilename) override;
  HRESULT QueueExtractToEncoder(BSTR szFilename, VARIANT_BOOL bWriteTag) override;
  // From the drive's match at the active index, also after a disc change.
  HRESULT GenerateFilename(BSTR szTemplate, BSTR* szFilename) override;

  // --- ITrackResult (track_result.cpp): the drive keeps the result ---
  HRESULT get_HasResult(VARIANT_BOOL* value) override;
  HRESULT get_ResultComplete(VARIANT_BOOL* value) override;
  HRESULT get_Crc32(LONG* crc) override;
  HRESULT get_AccurateRipV1(LONG* checksum) override;
  HRESULT get_AccurateRipV2(LONG* checksum) override;
  HRESULT get_Peak(LONG* level) override;
  HRESULT get_UnreadableCount(LONG* count) override;
  HRESULT UnreadableSector(LONG nIndex, LONG* lba) override;
  HRESULT get_JitterMisses(LONG* count) override;
  HRESULT get_ReReads(LONG* count) override;
  HRESULT get_ResultReadOffset(LONG* samples) override;
  HRESULT get_ResultSecure(VARIANT_BOOL* value) override;
  HRESULT get_RecoveredCount(LONG* count) override;
  HRESULT RecoveredSector(LONG nIndex, LONG* lba) override;

  // --- ISupportErrorInfo ---
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == ITrack::kIid || iid == ITrackResult::kIid ? S_OK : S_FALSE;
  }

 protected:
  ~Track() override = default;

 private:
  friend ComObject;
  Track(std::weak_ptr<DriveState> drive, LONG index) : drive_(std::move(drive)), index_(index) {}

  // The drive's current table when it still lists this track; otherwise
  // CO_E_OBJNOTCONNECTED, or DISP_E_EXCEPTION with "No such track on the
  // disk" for the getter to report.
  Result<DiscToc> CurrentTable() const;
  // Reads one field of the track's last result into `out`; the field's
  // zero before any extraction.
  template <class T, class Field>
  HRESULT ReadResult(T* out, Field field);
  // Entry nIndex of list(result); DISP_E_BADINDEX past its end.
  template <class List>
  HRESULT ReadSector(LONG nIndex, LONG* lba, List list);
  // Makes the job for this track and hands it to the drive's control.
  HRESULT RequestExtraction(BSTR name, JobKind kind, VARIANT_BOOL write_tag, JobStart start);

  const std::weak_ptr<DriveState> drive_;
  const LONG index_;
  VYN_HOME_THREAD(home_thread_, HomeThread::Binding::kAtFirstUse);
};

}  // namespace vyn
