#include "demo/control_call.h"

#include <cstdio>

#include "platform/com/error_info.h"
#include "platform/text/code_page.h"

namespace vyn::demo {

std::string TakeControlErrorText(HRESULT hr) {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Receive()) == S_OK && info) {
    Bstr description;
    if (SUCCEEDED(info->GetDescription(description.Receive())) && !description.View().empty())
      return WideToUtf8(description.View());
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  return std::string("The control failed: ") + code + " " + HResultName(hr);
}

void ForgetControlError() {
  SetErrorInfo(0, nullptr);
}

}  // namespace vyn::demo
