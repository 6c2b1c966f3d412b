// The base every event subscriber stands on.
#include "automation/event_subscriber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/interfaces.h"
#include "platform/text/code_page.h"

namespace vyn {
namespace {

// Writes down each event as "<dispid>:<first argument>,<second argument>".
class Recorder final : public EventSubscriber<Recorder> {
 public:
  std::vector<std::string> heard;

 protected:
  ~Recorder() override = default;
  HRESULT OnEvent(DISPID member, const DISPPARAMS* params, UINT*) override {
    std::string entry = std::to_string(member) + ":";
    for (UINT position = 0; const VARIANT* argument = Argument(params, position); ++position) {
      if (position > 0)
        entry += ",";
      entry +=
          argument->vt == VT_BSTR ? WideToUtf8(TextOf(argument)) : std::to_string(LongOf(argument));
    }
    heard.push_back(entry);
    return S_OK;
  }

 private:
  friend class ComObject<Recorder, IDispatch>;
  Recorder() : EventSubscriber(DIID__IVynCDRipperEvents) {}
};

// Catches a subscriber that misses its event interface, reads the
// arguments in the wrong order, or takes a call meant for another
// interface.
TEST(EventSubscriberTest, AnswersItsInterfaceAndHandsOverArgumentsInOrder) {
  ComPtr<Recorder> recorder = Recorder::Create();
  ComPtr<IDispatch> events;
  ASSERT_EQ(recorder->QueryInterface(DIID__IVynCDRipperEvents, events.ReceiveVoid()), S_OK);
  ComPtr<IDispatch> other;
  EXPECT_EQ(recorder->QueryInterface(DIID__IVynAudioEncoderEvents, other.ReceiveVoid()),
            E_NOINTERFACE);

  Variant second = Variant::FromString(u"two");
  Variant first = Variant::FromLong(1);
  VARIANT arguments[] = {*second.get(), *first.get()};  // last to first
  DISPPARAMS params{arguments, nullptr, 2, 0};
  Variant result = Variant::FromLong(9);
  EXPECT_EQ(
      events->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, result.get(), nullptr, nullptr),
      S_OK);
  EXPECT_EQ(result.get()->vt, VT_EMPTY);
  EXPECT_EQ(events->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(events->Invoke(7, DIID__IVynCDRipperEvents, 0, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"7:1,two", "8:"}));

  UINT count = 1;
  EXPECT_EQ(events->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace vyn
