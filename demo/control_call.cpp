/*
 * Builds the text of a failed control call, and clears the thread's error object before a call.
 */
#include "demo/control_call.h"

#include <cstdio>

#include "platform/com/error_info.h"
#include "platform/text/code_page.h"

namespace vyn::demo {

std::string TakeControlErrorText(HRESULT hr) {
  if (std::u16string description = TakeErrorDescription(); !description.empty())
    return WideToUtf8(description);
  // Room for "0x", eight zero-padded hex digits and the terminating null.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return std::string("The control failed: ") + code + " " + HResultName(hr);
}

void ForgetControlError() {
  SetErrorInfo(0, nullptr);
}

}  // namespace vyn::demo
