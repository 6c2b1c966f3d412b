// Track's result members: what its last extraction from the current disc
// delivered, as the drive's state keeps it. Before any extraction each
// reads as zero (HasResult false).
#include "control/drive_state.h"
#include "control/track_object.h"

namespace vyn {
namespace {

LONG AsLong(std::uint32_t value) {
  return static_cast<LONG>(value);  // the bit pattern, as the interface says
}

VARIANT_BOOL AsBool(bool value) {
  return value ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

// Every result getter funnels through this. It locks the drive's state (CO_E_OBJNOTCONNECTED once
// it is gone), asks it for the result at this index and passes a failure code on. With no result
// yet it stores T{}, so a count or checksum reads 0 and a VARIANT_BOOL reads VARIANT_FALSE;
// otherwise it stores field applied to the result.
template <class T, class Field>
HRESULT Track::ReadResult(T* out, Field field) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!out)
    return E_POINTER;
  auto drive = drive_.lock();
  if (!drive)
    return CO_E_OBJNOTCONNECTED;
  auto result = drive->ResultOf(index_);
  if (!result)
    return result.code();
  *out = *result ? field(**result) : T{};
  return S_OK;
}

HRESULT Track::get_HasResult(VARIANT_BOOL* value) {
  // The lambda ignores the result's contents: a result merely existing makes HasResult true.
  return ReadResult(value, [](const TrackResult&) { return VARIANT_TRUE; });
}

HRESULT Track::get_ResultComplete(VARIANT_BOOL* value) {
  return ReadResult(value, [](const TrackResult& r) { return AsBool(r.complete); });
}

HRESULT Track::get_Crc32(LONG* crc) {
  return ReadResult(crc, [](const TrackResult& r) { return AsLong(r.checksums.crc32); });
}

HRESULT Track::get_AccurateRipV1(LONG* checksum) {
  return ReadResult(checksum,
                    [](const TrackResult& r) { return AsLong(r.checksums.accuraterip_v1); });
}

HRESULT Track::get_AccurateRipV2(LONG* checksum) {
  return ReadResult(checksum,
                    [](const TrackResult& r) { return AsLong(r.checksums.accuraterip_v2); });
}

HRESULT Track::get_Peak(LONG* level) {
  // The braces reject a narrowing conversion at compile time, so the peak field's type must fit in
  // a LONG.
  return ReadResult(level, [](const TrackResult& r) { return LONG{r.checksums.peak}; });
}

template <class List>
HRESULT Track::ReadSector(LONG nIndex, LONG* lba, List list) {
  if (!lba)
    return E_POINTER;
  // ReadResult passes back only one LONG, so the lambda reports through in_range whether the index
  // hit the list. With no result the lambda never runs, in_range stays false, and the call returns
  // DISP_E_BADINDEX with *lba set to 0.
  bool in_range = false;
  const HRESULT hr = ReadResult(lba, [&](const TrackResult& r) {
    const std::vector<std::int32_t>& lbas = list(r);
    // Negative indexes are rejected before the cast to size_t, which would otherwise turn -1 into
    // a huge value; with 3 entries, only indexes 0 to 2 pass.
    in_range = nIndex >= 0 && static_cast<std::size_t>(nIndex) < lbas.size();
    return in_range ? LONG{lbas[static_cast<std::size_t>(nIndex)]} : LONG{0};
  });
  if (FAILED(hr))
    return hr;
  return in_range ? S_OK : DISP_E_BADINDEX;
}

HRESULT Track::get_UnreadableCount(LONG* count) {
  return ReadResult(count, [](const TrackResult& r) {
    // The count is the list's length, so UnreadableSector accepts indexes 0 to count - 1.
    return static_cast<LONG>(r.report.unreadable_lbas.size());
  });
}

HRESULT Track::UnreadableSector(LONG nIndex, LONG* lba) {
  return ReadSector(
      nIndex, lba, [](const TrackResult& r) -> const auto& { return r.report.unreadable_lbas; });
}

HRESULT Track::get_RecoveredCount(LONG* count) {
  return ReadResult(count, [](const TrackResult& r) {
    return static_cast<LONG>(r.report.recovered_lbas.size());
  });
}

HRESULT Track::RecoveredSector(LONG nIndex, LONG* lba) {
  return ReadSector(
      nIndex, lba, [](const TrackResult& r) -> const auto& { return r.report.recovered_lbas; });
}

HRESULT Track::get_JitterMisses(LONG* count) {
  return ReadResult(count, [](const TrackResult& r) { return LONG{r.report.jitter_misses}; });
}

HRESULT Track::get_ReReads(LONG* count) {
  return ReadResult(count, [](const TrackResult& r) { return LONG{r.report.rereads}; });
}

HRESULT Track::get_ResultReadOffset(LONG* samples) {
  return ReadResult(samples, [](const TrackResult& r) { return LONG{r.options.offset_samples}; });
}

HRESULT Track::get_ResultSecure(VARIANT_BOOL* value) {
  return ReadResult(value, [](const TrackResult& r) { return AsBool(r.options.secure); });
}

}  // namespace vyn
