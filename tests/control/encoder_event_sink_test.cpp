// The control's listener for an encoder's error events.
#include "control/encoder_event_sink.h"

#include <gtest/gtest.h>

#include "automation/interfaces.h"
#include "platform/com/variant.h"

namespace vyn {
namespace {

HRESULT Raise(IDispatch& listener, DISPID id, std::vector<VARIANT> args) {
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  return listener.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

// Catches a listener that does not answer the event interface, keeps the
// first text instead of the last, takes another event's argument for an
// error text, or loses a text given as something other than a string.
TEST(EncoderEventSinkTest, OnErrorReplacesTheLastTextAndOtherEventsAreIgnored) {
  auto sink = EncoderEventSink::Create();
  ComPtr<IDispatch> events;
  ASSERT_EQ(sink->QueryInterface(DIID__IVynAudioEncoderEvents, events.ReceiveVoid()), S_OK);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(events->QueryInterface(IUnknown::kIid, identity.ReceiveVoid()), S_OK);
  EXPECT_EQ(identity.Get(), sink->AsUnknown());

  Variant first = Variant::FromString(u"first");
  Variant second = Variant::FromString(u"disque plein \u00e0 moiti\u00e9");
  Variant other = Variant::FromString(u"not an error");
  EXPECT_EQ(Raise(*events, kDispidOnEncoderError, {*first.get()}), S_OK);
  EXPECT_EQ(Raise(*events, kDispidOnEncoderError, {*second.get()}), S_OK);
  EXPECT_EQ(Raise(*events, 2, {*other.get()}), S_OK);
  EXPECT_EQ(sink->last_error(), u"disque plein \u00e0 moiti\u00e9");

  EXPECT_EQ(Raise(*events, kDispidOnEncoderError, {}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Raise(*events, kDispidOnEncoderError, {*Variant::FromLong(42).get()}), S_OK);
  EXPECT_EQ(sink->last_error(), u"42");

  sink->ClearLastError();
  EXPECT_EQ(sink->last_error(), u"");
}

}  // namespace
}  // namespace vyn
