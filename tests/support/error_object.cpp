/*
 * Reads the thread's error object with GetErrorInfo, which also clears it, and copies its
 * description, source and GUID into a TakenError.
 */
#include "tests/support/error_object.h"

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"

namespace vyn::testing {

TakenError TakeError() {
  TakenError taken;
  ComPtr<IErrorInfo> info;
  // GetErrorInfo answers S_FALSE when the thread has no error object, so anything but S_OK with a
  // pointer counts as none.
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info)
    return taken;
  taken.present = true;
  Bstr description, source;
  info->GetDescription(description.Receive());
  info->GetSource(source.Receive());
  info->GetGUID(&taken.guid);
  taken.description = description.Str();
  taken.source = source.Str();
  // Kept apart from the text so a test can tell a null source from an empty one.
  taken.has_source = !source.IsNull();
  return taken;
}

}  // namespace vyn::testing
