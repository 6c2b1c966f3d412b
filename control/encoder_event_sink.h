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

#include "automation/event_subscriber.h"
#include "automation/module_lock.h"

namespace vyn {

class EncoderEventSink final : public EventSubscriber<EncoderEventSink> {
 public:
  EncoderEventSink();

  std::u16string last_error() const;
  void ClearLastError();

  // Type information and names come from the type library.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, UINT count, LCID, DISPID* ids) override;

 protected:
  ~EncoderEventSink() override = default;
  HRESULT OnEvent(DISPID id, const DISPPARAMS* params, UINT* arg_error) override;

 private:
  mutable std::mutex mutex_;
  std::u16string last_error_;  // guarded by mutex_
  ModuleLock module_lock_;
};

}  // namespace vyn
