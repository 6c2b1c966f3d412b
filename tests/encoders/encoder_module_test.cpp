// libvynenc.so as a server module: registered by vynregsvr like the
// control, its classes found by both ProgIDs, its factories refusing other
// classes, and the module kept loaded while an encoder or its thread lives.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "encoders/encoder_class_ids.h"
#include "platform/com/class_factory.h"
#include "platform/com/co_create.h"
#include "platform/com/connection_points.h"
#include "platform/com/progid.h"
#include "platform/text/code_page.h"
#include "platform/win/module.h"
#include "tests/encoders/encoder_fixture.h"
#include "tests/support/temp_folder.h"

namespace vyn::testing {
namespace {

class EncoderModuleTest : public RegistryTest {};

CLSID ClassOf(const char16_t* prog_id) {
  CLSID clsid{};
  return SUCCEEDED(CLSIDFromProgID(prog_id, &clsid)) ? clsid : CLSID{};
}

TEST_F(EncoderModuleTest, VynregsvrRegistersAndRemovesEveryClassByBothProgIds) {
  const std::string tool = std::string(VYN_REGSVR) + " " + Quoted(VYN_ENCODER_MODULE);
  CommandResult registered = RunCommand("timeout 60 " + tool);
  ASSERT_EQ(registered.status, 0) << registered.output;
  const std::pair<const char16_t*, CLSID> classes[] = {
      {u"Nuvex.FlacEncoder", CLSID_FlacEncoder}, {u"Nuvex.FlacEncoder.1", CLSID_FlacEncoder},
      {u"Nuvex.Mp3Encoder", CLSID_Mp3Encoder},   {u"Nuvex.Mp3Encoder.1", CLSID_Mp3Encoder},
      {u"Nuvex.OpusEncoder", CLSID_OpusEncoder}, {u"Nuvex.OpusEncoder.1", CLSID_OpusEncoder},
  };
  for (const auto& [prog_id, clsid] : classes)
    EXPECT_EQ(ClassOf(prog_id), clsid) << WideToUtf8(prog_id);

  CommandResult removed =
      RunCommand("timeout 60 " + std::string(VYN_REGSVR) + " -u " + Quoted(VYN_ENCODER_MODULE));
  ASSERT_EQ(removed.status, 0) << removed.output;
  for (const auto& [prog_id, clsid] : classes)
    EXPECT_EQ(ClassOf(prog_id), CLSID{}) << WideToUtf8(prog_id);
}

TEST_F(EncoderModuleTest, OnlyTheEncoderClassesAreAvailable) {
  HMODULE module = LoadLibraryA(VYN_ENCODER_MODULE);
  ASSERT_TRUE(module);
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(GetProcAddress(module, "DllGetClassObject"));
  ASSERT_TRUE(get);
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(get(MakeGuid("7D3E9A10-2C58-4B61-A9F4-E05B36C87D12"), IClassFactory::kIid,
                factory.ReceiveVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(get(CLSID_OpusEncoder, IClassFactory::kIid, factory.ReceiveVoid()), S_OK);
  ComPtr<IUnknown> made;
  EXPECT_EQ(factory->CreateInstance(factory.Get(), IUnknown::kIid, made.ReceiveVoid()),
            CLASS_E_NOAGGREGATION);
  factory = nullptr;
  FreeLibrary(module);
}

// The codec thread runs the module's code: the module may not go while an
// encoder (and so possibly its thread) lives.
TEST_F(EncoderModuleTest, ModuleStaysLoadedWhileAnEncoderLives) {
  HMODULE module = LoadLibraryA(VYN_ENCODER_MODULE);
  ASSERT_TRUE(module);
  ASSERT_EQ(reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"))(), S_OK);
  auto can_unload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllCanUnloadNow"));
  {
    ComPtr<IVynAudioEncoder> encoder;
    ASSERT_EQ(CoCreateInstance(CLSID_FlacEncoder, nullptr, CLSCTX_INPROC_SERVER,
                               IVynAudioEncoder::kIid, encoder.ReceiveVoid()),
              S_OK);
    EXPECT_EQ(can_unload(), S_FALSE);
    TempFolder folder;
    ASSERT_EQ(encoder->Open(Bstr(Utf8ToWide(folder.path().string() + "/x")).Get()), S_OK);
    std::vector<BYTE> pcm = TestTone(44100, 2, 44100);
    ASSERT_EQ(WriteAll(*encoder, pcm), S_OK);
    EXPECT_EQ(can_unload(), S_FALSE);
  }
  EXPECT_EQ(can_unload(), S_OK);
  FreeLibrary(module);
}

// Subscribers come and go on one thread while another raises OnError:
// every event reaches a live subscriber, none a released one (checked by
// the sanitizers), and the point ends with no subscriber left.
TEST_F(EncoderModuleTest, SubscribersMayComeAndGoWhileErrorsAreRaised) {
  HMODULE module = LoadLibraryA(VYN_ENCODER_MODULE);
  ASSERT_TRUE(module);
  ASSERT_EQ(reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"))(), S_OK);
  ComPtr<IVynAudioEncoder> encoder;
  ASSERT_EQ(CoCreateInstance(CLSID_Mp3Encoder, nullptr, CLSCTX_INPROC_SERVER,
                             IVynAudioEncoder::kIid, encoder.ReceiveVoid()),
            S_OK);
  std::vector<std::u16string> log;  // touched by the raising thread only
  std::atomic<bool> done{false};
  std::thread raiser([&] {
    BYTE pcm[4] = {};
    for (int i = 0; i < 2000; ++i)
      EXPECT_EQ(encoder->Write(pcm, 4), E_UNEXPECTED);  // not open: OnError, then fails
    done = true;
  });
  while (!done) {
    DWORD cookie = 0;
    ComPtr<IDispatch> sink = Subscribe(*encoder, &cookie, &log);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(encoder.As<IConnectionPointContainer>()->FindConnectionPoint(
                  DIID__IVynAudioEncoderEvents, point.Receive()),
              S_OK);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
  }
  raiser.join();
  for (const std::u16string& text : log)
    EXPECT_EQ(text, u"The encoder is not open.");
  FreeLibrary(module);
}

}  // namespace
}  // namespace vyn::testing
