// The control's reading options: the drive's read offset and the secure
// mode. Runs take them as each job starts; neither is saved with the
// control.
#include "automation/class_ids.h"
#include "automation/error_reporting.h"
#include "control/vyn_cd_ripper.h"
#include "extract/read_options.h"

namespace vyn {

HRESULT VynCDRipper::get_ReadOffset(LONG* samples) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!samples)
    return E_POINTER;
  *samples = read_offset_.load();
  return S_OK;
}

HRESULT VynCDRipper::put_ReadOffset(LONG samples) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (samples < -kMaxReadOffset || samples > kMaxReadOffset) {
    // The text goes with the error object; the result says what is wrong.
    ReportError(CLSID_VynCDRipper, Message::kReadOffsetOutOfRange);
    return E_INVALIDARG;
  }
  read_offset_.store(samples);
  return S_OK;
}

HRESULT VynCDRipper::get_SecureMode(VARIANT_BOOL* value) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!value)
    return E_POINTER;
  *value = secure_mode_.load() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT VynCDRipper::put_SecureMode(VARIANT_BOOL value) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  secure_mode_.store(value != VARIANT_FALSE);
  return S_OK;
}

}  // namespace vyn
