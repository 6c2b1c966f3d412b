// EncoderEventSink: the control's listener for an external encoder's
// _IVynAudioEncoderEvents. An extraction run subscribes it to the encoder
// its jobs use; OnError (dispid 1) replaces the last error text, which the
// run reads when a Write fails; other dispids are ignored. It answers
// IUnknown, IDispatch and the event interface; the control hands it out
// when asked for the event interface.
//
// Thread-safe: an encoder may raise OnError on any thread while the worker
// reads the text and the control empties it as a run starts. It holds no
// reference to the control, so an encoder that keeps it keeps nothing else
// alive. Holds a module lock while it lives.
#pragma once

#include <mutex>
#include <string>

#include "automation/module_lock.h"
#include "platform/com/com_object.h"
#include "platform/com/dispatch.h"

namespace vyn {

class EncoderEventSink final : public ComObject<EncoderEventSink, IDispatch> {
 public:
  std::u16string last_error() const;
  void ClearLastError();

  // --- IDispatch ---
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, UINT count, LCID, DISPID* ids) override;
  HRESULT Invoke(DISPID id,
                 REFIID iid,
                 LCID,
                 WORD flags,
                 DISPPARAMS* params,
                 VARIANT* result,
                 EXCEPINFO* exception,
                 UINT* arg_error) override;

  void* QueryExtraInterface(REFIID iid);

 protected:
  ~EncoderEventSink() override = default;

 private:
  mutable std::mutex mutex_;
  std::u16string last_error_;  // guarded by mutex_
  ModuleLock module_lock_;
};

}  // namespace vyn
