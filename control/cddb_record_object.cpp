/*
 * Each member locks the weak drive reference and asks the drive for the match named by this
 * record's lookup serial and index.
 */
#include "control/cddb_record_object.h"

#include "platform/com/bstr.h"

namespace vyn {

HRESULT CddbRecord::ReadField(CddbSelection::Field field, BSTR* out) const {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  auto drive = drive_.lock();
  if (!drive)
    return CO_E_OBJNOTCONNECTED;
  // The drive checks the serial and index; its failure code is passed through, with *out left
  // null.
  auto text = drive->CddbMatchText(lookup_, index_, field);
  if (!text)
    return text.code();
  *out = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CddbRecord::get_Description(BSTR* description) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  return ReadField(CddbSelection::Field::kTitle, description);
}

HRESULT CddbRecord::get_RawData(BSTR* text) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  return ReadField(CddbSelection::Field::kRawText, text);
}

HRESULT CddbRecord::SetActive() {
  VYN_CHECK_HOME_THREAD(home_thread_);
  auto drive = drive_.lock();
  if (!drive)
    return CO_E_OBJNOTCONNECTED;
  // Only the HRESULT of the switch reaches the host.
  return drive->SetActiveCddbRecord(lookup_, index_).code();
}

}  // namespace vyn
