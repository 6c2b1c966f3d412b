/*
 * Routes the control's event calls by DISPID to the listener, converting the argument to what each
 * listener method takes.
 */
#include "demo/event_sink.h"

namespace vyn::demo {

HRESULT EventSink::OnEvent(DISPID member, const DISPPARAMS* params, UINT*) {
  // Ids outside this range are refused; ids inside it without a case below still succeed.
  if (member < kDispidOnProgress || member > kDispidOnDiskChanged)
    return DISP_E_MEMBERNOTFOUND;
  // Once detached, events are accepted and dropped.
  if (!listener_)
    return S_OK;
  const VARIANT* argument = Argument(params);
  switch (member) {
    case kDispidOnProgress:
      listener_->OnProgress(LongOf(argument));
      break;
    case kDispidOnExtractionEnd:
      listener_->OnExtractionEnd();
      break;
    case kDispidOnExtractionError: {
      std::u16string_view text = TextOf(argument);
      listener_->OnExtractionError(QString(reinterpret_cast<const QChar*>(text.data()),
                                           static_cast<qsizetype>(text.size())));
      break;
    }
    default:
      break;
  }
  return S_OK;
}

}  // namespace vyn::demo
