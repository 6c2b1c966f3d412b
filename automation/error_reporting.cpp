/*
 * Builds a thread error object from a failure text and returns DISP_E_EXCEPTION, with the ANSI and
 * Message overloads converting their text and forwarding to the UTF-16 overload, so every error
 * object is made in one place.
 */
#include "automation/error_reporting.h"

#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/progid.h"
#include "platform/com/task_memory.h"
#include "platform/text/code_page.h"

namespace vyn {

HRESULT ReportError(REFCLSID reporting_class, std::u16string_view text) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.Receive())))
    return DISP_E_EXCEPTION;
  create->SetGUID(GUID_NULL);
  OLECHAR* prog_id = nullptr;
  if (SUCCEEDED(ProgIDFromCLSID(reporting_class, &prog_id))) {
    create->SetSource(prog_id);
    CoTaskMemFree(prog_id);
  }
  // Copied so that SetDescription gets a null-terminated string, which a string_view does not
  // promise.
  std::u16string description(text);
  create->SetDescription(description.c_str());
  // Without IErrorInfo, no error object is installed, yet DISP_E_EXCEPTION is still returned.
  if (ComPtr<IErrorInfo> info = create.As<IErrorInfo>())
    SetErrorInfo(0, info.Get());
  return DISP_E_EXCEPTION;
}

HRESULT ReportError(REFCLSID reporting_class, std::string_view ansi_text) {
  return ReportError(reporting_class, std::u16string_view(AnsiToWide(ansi_text)));
}

HRESULT ReportError(REFCLSID reporting_class, Message message) {
  return ReportError(reporting_class, std::string_view(MessageText(message)));
}

}  // namespace vyn
