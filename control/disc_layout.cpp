// The drive's IDiscLayout members: the stored table of contents entry by
// entry, and the disc's CDDB and AccurateRip identifiers computed from it.
#include <cstdio>

#include "cddb/disc_id.h"
#include "control/drive_object.h"
#include "drive/accuraterip_disc.h"
#include "platform/text/code_page.h"

namespace vyn {
namespace {

// The 0-based position of entry `number` (from 1), or nothing when the
// table has no such entry.
std::optional<int> EntryPosition(const DiscToc& toc, LONG number) {
  // Example: with 12 entries, 12 maps to position 11, and 0 or 13 give nothing.
  if (number < 1 || number > toc.entry_count)
    return std::nullopt;
  return static_cast<int>(number - 1);
}

// Reads one field of entry `number` into `out`.
template <class Field>
HRESULT ReadEntry(const Drive& drive, LONG number, LONG* out, Field field) {
  if (!out)
    return E_POINTER;
  // One copy of the table serves both the number check and the field read, so both see the same
  // table.
  auto toc = drive.Toc();
  if (!toc)
    return toc.code();
  auto position = EntryPosition(*toc, number);
  // A bad number leaves *out unchanged.
  if (!position)
    return DISP_E_BADINDEX;
  *out = field(*toc, *position);
  return S_OK;
}

HRESULT ReturnText(std::string_view ansi, BSTR* out) {
  *out = Bstr(AnsiToWide(ansi)).Detach();
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// Every IDiscLayout member checks the home thread and then reads a fresh copy of the table; a
// failing Toc() passes its code to the host.
HRESULT Drive::get_EntryCount(LONG* count) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!count)
    return E_POINTER;
  auto toc = Toc();
  if (!toc)
    return toc.code();
  *count = toc->entry_count;
  return S_OK;
}

HRESULT Drive::EntryTrackNumber(LONG number, LONG* out) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // The lambda reads one field at the 0-based position that ReadEntry found.
  return ReadEntry(*this, number, out,
                   [](const DiscToc& toc, int i) { return LONG{toc.track_number[i]}; });
}

HRESULT Drive::EntryAdrControl(LONG number, LONG* out) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  return ReadEntry(*this, number, out,
                   [](const DiscToc& toc, int i) { return LONG{toc.adr_control[i]}; });
}

HRESULT Drive::EntryStartAddress(LONG number, LONG* out) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  return ReadEntry(*this, number, out,
                   [](const DiscToc& toc, int i) { return LONG{toc.start_lba[i]}; });
}

HRESULT Drive::get_CddbDiscId(BSTR* disc_id) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!disc_id)
    return E_POINTER;
  *disc_id = nullptr;
  auto toc = Toc();
  if (!toc)
    return toc.code();
  // Eight hex digits plus the NUL: "%08x" zero-pads, so 0x2a0b gives "00002a0b".
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(CddbDiscId(*toc)));
  return ReturnText(text, disc_id);
}

HRESULT Drive::get_CddbQueryCommand(BSTR* command) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!command)
    return E_POINTER;
  *command = nullptr;
  auto toc = Toc();
  if (!toc)
    return toc.code();
  // The query command text comes from the same table copy as the disc id would.
  return ReturnText(CddbQueryCommand(*toc), command);
}

// Reads one of the disc's AccurateRip identifiers into `out`.
template <class Field>
HRESULT ReadAccurateRip(const Drive& drive, LONG* out, Field field) {
  if (!out)
    return E_POINTER;
  auto toc = drive.Toc();
  if (!toc)
    return toc.code();
  *out = static_cast<LONG>(field(ComputeAccurateRipIds(*toc)));
  return S_OK;
}

HRESULT Drive::get_AccurateRipTrackCount(LONG* count) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  return ReadAccurateRip(*this, count, [](const AccurateRipIds& ids) { return ids.track_count; });
}

HRESULT Drive::get_AccurateRipId1(LONG* id) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  return ReadAccurateRip(*this, id, [](const AccurateRipIds& ids) { return ids.id1; });
}

HRESULT Drive::get_AccurateRipId2(LONG* id) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  return ReadAccurateRip(*this, id, [](const AccurateRipIds& ids) { return ids.id2; });
}

}  // namespace vyn
