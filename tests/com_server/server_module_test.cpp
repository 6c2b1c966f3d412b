// The control as a host meets it: libvynctl.so registered into a private
// registry, created through CoCreateInstance on the virtual drives, and
// scripted by name through IDispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "automation/class_ids.h"
#include "automation/interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/co_create.h"
#include "platform/com/connection_points.h"
#include "platform/com/enum_variant.h"
#include "platform/com/error_info.h"
#include "platform/com/progid.h"
#include "platform/com/registry_keys.h"
#include "platform/com/type_info.h"
#include "platform/com/type_library_registration.h"
#include "platform/text/code_page.h"
#include "platform/win/messaging/message_pump.h"
#include "platform/win/registry/registry.h"
#include "platform/win/sync/clock.h"
#include "tests/com_server/late_binding.h"
#include "tests/platform/net/unanswered_listener.h"
#include "tests/platform/win/registry_test_env.h"
#include "tests/support/cddb_fixtures.h"
#include "tests/support/module_entry.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_cddb_server.h"
#include "virtual/virtual_control.h"

namespace vyn::testing {
namespace {

using testing::FixtureResponder;
using testing::ScopedEnvironment;
using testing::TestCddbServer;
using testing::UnansweredListener;

const std::u16string kClassKey = u"CLSID\\" + CLSID_VynCDRipper.ToWide();
const std::u16string kLibKey = u"TypeLib\\" + LIBID_VYNCTLLib.ToWide();

// Calls one of the module's exports the way vynregsvr does.
HRESULT CallModule(const char* entry) {
  return CallModuleEntry(VYN_CONTROL_MODULE, entry);
}

class ServerModuleTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    ASSERT_EQ(VynVirtualConfigure("synthetic:a4500,a750;empty"), 0);
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    RegistryTest::TearDown();
  }

  ComPtr<IDispatch> CreateControl() {
    ComPtr<IDispatch> control;
    EXPECT_EQ(CoCreateInstance(CLSID_VynCDRipper, nullptr, CLSCTX_INPROC_SERVER, IDispatch::kIid,
                               control.ReceiveVoid()),
              S_OK);
    return control;
  }

  std::string module_path_ = std::filesystem::absolute(VYN_CONTROL_MODULE).string();
};

// Registering again must replace the class key, not pile a second
// registration or stale subkeys into it.
TEST_F(ServerModuleTest, RegisteringTwiceLeavesOneClassKeyWithExactlyTheEntries) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  ASSERT_EQ(reg::CreateKey(kClassKey + u"\\Stale"), ERROR_SUCCESS);
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);

  std::u16string path = Utf8ToWide(module_path_);
  const struct {
    std::u16string key, name, value;
  } kEntries[] = {
      {u"Nuvex.CDRipper.1", u"", u"CDRipper Class"},
      {u"Nuvex.CDRipper.1\\CLSID", u"", CLSID_VynCDRipper.ToWide()},
      {u"Nuvex.CDRipper", u"", u"CDRipper Class"},
      {u"Nuvex.CDRipper\\CLSID", u"", CLSID_VynCDRipper.ToWide()},
      {u"Nuvex.CDRipper\\CurVer", u"", u"Nuvex.CDRipper.1"},
      {kClassKey, u"", u"CDRipper Class"},
      {kClassKey + u"\\ProgID", u"", u"Nuvex.CDRipper.1"},
      {kClassKey + u"\\VersionIndependentProgID", u"", u"Nuvex.CDRipper"},
      {kClassKey + u"\\InprocServer32", u"", path},
      {kClassKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
      {kClassKey + u"\\ToolboxBitmap32", u"", path + u", 101"},
      {kClassKey + u"\\MiscStatus", u"", u"0"},
      {kClassKey + u"\\MiscStatus\\1", u"", u"132497"},
      {kClassKey + u"\\TypeLib", u"", LIBID_VYNCTLLib.ToWide()},
      {kClassKey + u"\\Version", u"", u"1.0"},
      {kLibKey + u"\\1.0", u"", u"Tarnwell Control 1.0"},
      {kLibKey + u"\\1.0\\0\\linux64", u"", path},
      {u"Interface\\" + IDrive::kIid.ToWide() + u"\\TypeLib", u"", LIBID_VYNCTLLib.ToWide()},
  };
  for (const auto& entry : kEntries) {
    SCOPED_TRACE(WideToUtf8(entry.key + u" " + entry.name));
    EXPECT_EQ(reg::ReadString(entry.key, entry.name), entry.value);
  }
  std::vector<std::u16string> subkeys = reg::SubkeyNames(kClassKey);
  std::sort(subkeys.begin(), subkeys.end());
  EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"Control", u"InprocServer32", u"Insertable",
                                                  u"MiscStatus", u"ProgID", u"Programmable",
                                                  u"ToolboxBitmap32", u"TypeLib", u"Version",
                                                  u"VersionIndependentProgID"}));
  std::istringstream store(ReadStoreFile());
  int class_sections = 0;
  for (std::string line; std::getline(store, line);)
    class_sections += line == "[HKEY_CLASSES_ROOT\\CLSID\\" + CLSID_VynCDRipper.ToString() + "]";
  EXPECT_EQ(class_sections, 1);

  ComPtr<ITypeLib> library;
  EXPECT_EQ(LoadRegTypeLib(LIBID_VYNCTLLib, 1, 0, 0, library.Receive()), S_OK);
}

// Unregistering removes exactly the control's keys: other classes and the
// CLSID key above them stay.
TEST_F(ServerModuleTest, UnregisterRemovesTheControlsKeysOnly) {
  const std::u16string other = u"CLSID\\{00000000-0000-0000-0000-0000000000AB}\\InprocServer32";
  ASSERT_EQ(reg::SetString(other, u"", u"/opt/other.so"), ERROR_SUCCESS);
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  ASSERT_EQ(CallModule("DllUnregisterServer"), S_OK);

  const std::u16string kGone[] = {u"Nuvex.CDRipper.1", u"Nuvex.CDRipper", kClassKey, kLibKey,
                                  u"Interface\\" + IVynCDRipper::kIid.ToWide()};
  for (const std::u16string& gone : kGone) {
    EXPECT_FALSE(reg::KeyExists(gone)) << WideToUtf8(gone);
  }
  EXPECT_EQ(reg::ReadString(other), u"/opt/other.so");
  ComPtr<IUnknown> control;
  EXPECT_EQ(CoCreateInstance(CLSID_VynCDRipper, nullptr, CLSCTX_ALL, IUnknown::kIid,
                             control.ReceiveVoid()),
            REGDB_E_CLASSNOTREG);
  // Nothing registered is no failure either.
  EXPECT_EQ(CallModule("DllUnregisterServer"), S_OK);
}

// Both ProgIDs lead to the class, and the class to a working control.
TEST_F(ServerModuleTest, CreatesTheControlByClassIdAndByProgId) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  for (const char16_t* prog_id : {u"Nuvex.CDRipper", u"Nuvex.CDRipper.1"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(prog_id, &clsid), S_OK);
    ComPtr<IVynCDRipper> control;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IVynCDRipper::kIid,
                               control.ReceiveVoid()),
              S_OK);
    LONG drives = 0;
    EXPECT_EQ(control->GetDriveNumber(&drives), S_OK);
    EXPECT_EQ(drives, 2);
  }
  EXPECT_EQ(LoadedServerCount(), 1u);
}

// A script reads and writes properties, calls methods with arguments and
// walks collections, by names alone.
TEST_F(ServerModuleTest, LateBoundHostScriptsTheObjectModel) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  ComPtr<IDispatch> control = CreateControl();
  ASSERT_TRUE(control);

  LateCall put;
  std::vector<Variant> on;
  on.push_back(Variant::FromBool(true));
  InvokeByName(control.Get(), u"JitterCorrection", DISPATCH_PROPERTYPUT, std::move(on), &put);
  EXPECT_EQ(put.hr, S_OK);
  EXPECT_EQ(Get(control.Get(), u"jittercorrection")->boolVal, VARIANT_TRUE);

  ComPtr<IDispatch> drives = GetObject(control.Get(), u"Drives");
  ASSERT_TRUE(drives);
  EXPECT_EQ(Get(drives.Get(), u"Count")->lVal, 2);
  std::vector<Variant> first;
  first.push_back(Variant::FromLong(1));
  ComPtr<IDispatch> drive = GetObject(control.Get(), u"GetDrive", std::move(first));
  ASSERT_TRUE(drive);
  EXPECT_EQ(Get(drive.Get(), u"Name")->vt, VT_BSTR);
  EXPECT_EQ(Get(drive.Get(), u"Duration")->lVal, 70);

  // _NewEnum, as a For Each loop asks for it.
  ComPtr<IDispatch> tracks = GetObject(drive.Get(), u"Tracks");
  ASSERT_TRUE(tracks);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant enumerator;
  ASSERT_EQ(tracks->Invoke(DISPID_NEWENUM, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                           &none, enumerator.get(), nullptr, nullptr),
            S_OK);
  ASSERT_EQ(enumerator->vt, VT_UNKNOWN);
  ComPtr<IEnumVARIANT> walk = ComPtr<IUnknown>(enumerator->punkVal).As<IEnumVARIANT>();
  ASSERT_TRUE(walk);
  std::vector<LONG> durations;
  Variant item;
  ULONG fetched = 0;
  while (walk->Next(1, item.get(), &fetched) == S_OK && fetched == 1)
    durations.push_back(Get(item->pdispVal, u"Duration")->lVal);
  EXPECT_EQ(durations, (std::vector<LONG>{60, 10}));

  // The default member: Tracks(2).
  Variant index = Variant::FromLong(2);
  DISPPARAMS one{index.get(), nullptr, 1, 0};
  Variant second;
  ASSERT_EQ(tracks->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &one,
                           second.get(), nullptr, nullptr),
            S_OK);
  ASSERT_EQ(second->vt, VT_DISPATCH);
  EXPECT_EQ(Get(second->pdispVal, u"Size")->lVal, 750 * 2352);
}

// A failing call through IDispatch hands the host the member's error text.
TEST_F(ServerModuleTest, LateBoundErrorCarriesItsText) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  ComPtr<IDispatch> control = CreateControl();
  ASSERT_TRUE(control);
  std::vector<Variant> first;
  first.push_back(Variant::FromLong(1));
  ComPtr<IDispatch> drive = GetObject(control.Get(), u"GetDrive", std::move(first));
  ASSERT_TRUE(drive);
  std::vector<Variant> second;
  second.push_back(Variant::FromLong(2));
  ComPtr<IDispatch> track = GetObject(drive.Get(), u"GetTrack", std::move(second));
  ASSERT_TRUE(track);

  ASSERT_EQ(VynVirtualInsertDisc(0, "synthetic:a4500"), VYN_VIRTUAL_OK);
  LateCall refresh;
  InvokeByName(drive.Get(), u"Refresh", DISPATCH_METHOD, {}, &refresh);
  ASSERT_EQ(refresh.hr, S_OK);

  LateCall duration;
  InvokeByName(track.Get(), u"Duration", DISPATCH_PROPERTYGET, {}, &duration);
  EXPECT_EQ(duration.hr, DISP_E_EXCEPTION);
  ASSERT_NE(duration.exception.bstrDescription, nullptr);
  EXPECT_EQ(std::u16string(duration.exception.bstrDescription), u"No such track on the disk");
  // Track errors name no source: only the control's class has a ProgID.
  EXPECT_EQ(duration.exception.bstrSource, nullptr);
}

// The module stays loaded while any control or drive lives, and goes once
// the last is released.
TEST_F(ServerModuleTest, ModuleUnloadsOnlyWhenNothingOfItLives) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  auto can_unload = [] { return CallModule("DllCanUnloadNow"); };
  ComPtr<IDispatch> control = CreateControl();
  ASSERT_TRUE(control);
  EXPECT_EQ(can_unload(), S_FALSE);
  std::vector<Variant> first;
  first.push_back(Variant::FromLong(1));
  ComPtr<IDispatch> drive = GetObject(control.Get(), u"GetDrive", std::move(first));
  control = nullptr;
  EXPECT_EQ(can_unload(), S_FALSE) << "a drive outlives its control";
  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 1u);
  drive = nullptr;
  EXPECT_EQ(can_unload(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_VynCDRipper, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::kIid,
                             factory.ReceiveVoid()),
            S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  ComPtr<IUnknown> aggregate;
  EXPECT_EQ(factory->CreateInstance(factory.Get(), IUnknown::kIid, aggregate.ReceiveVoid()),
            CLASS_E_NOAGGREGATION);
  factory = nullptr;

  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 0u);
  // Loaded again on the next request.
  EXPECT_TRUE(CreateControl());
}

// Catches a LockServer(FALSE) without a matching TRUE that gives up a lock
// some object holds: the module would then be unloaded under that object,
// or stay loaded for good once the count went negative.
TEST_F(ServerModuleTest, AnUnmatchedServerUnlockIsIgnored) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  auto can_unload = [] { return CallModule("DllCanUnloadNow"); };
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_VynCDRipper, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::kIid,
                             factory.ReceiveVoid()),
            S_OK);
  ComPtr<IDispatch> control = CreateControl();
  ASSERT_TRUE(control);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload(), S_FALSE) << "the control's lock was given up";
  control = nullptr;
  EXPECT_EQ(can_unload(), S_OK);

  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload(), S_FALSE) << "the count went below zero";
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload(), S_OK);
}

// Catches objects a host may keep after releasing the control that do not
// keep the module loaded: unloading it under them crashed the host at
// their release. What they answer meanwhile must be safe too (ASan watches
// for reads of freed memory), and a type info must stay readable.
TEST_F(ServerModuleTest, ObjectsKeptAfterTheControlKeepTheModuleLoaded) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  ComPtr<IVynCDRipper> control;
  ASSERT_EQ(CoCreateInstance(CLSID_VynCDRipper, nullptr, CLSCTX_INPROC_SERVER, IVynCDRipper::kIid,
                             control.ReceiveVoid()),
            S_OK);
  ComPtr<IDrive> drive;
  ASSERT_EQ(control->GetDrive(1, drive.Receive()), S_OK);
  ComPtr<ITracksCollection> tracks;
  ASSERT_EQ(drive->get_Tracks(tracks.Receive()), S_OK);
  ComPtr<ITrack> track;
  ASSERT_EQ(drive->GetTrack(1, track.Receive()), S_OK);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(control.As<IConnectionPointContainer>()->FindConnectionPoint(DIID__IVynCDRipperEvents,
                                                                         point.Receive()),
            S_OK);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(control->GetTypeInfo(0, 0, info.Receive()), S_OK);
  drive = nullptr;
  control = nullptr;

  CoFreeUnusedLibraries();
  ASSERT_EQ(LoadedServerCount(), 1u) << "unloaded under the host's objects";
  LONG value = -1;
  EXPECT_EQ(track->get_Duration(&value), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(tracks->get_Count(&value), S_OK);
  EXPECT_EQ(value, 0);
  ComPtr<IConnectionPointContainer> container;
  EXPECT_EQ(point->GetConnectionPointContainer(container.Receive()), E_UNEXPECTED);
  DWORD cookie = 0;  // any automation object will do as a subscriber
  EXPECT_EQ(point->Advise(tracks.Get(), &cookie), E_UNEXPECTED)
      << "a subscriber that no control will ever call, kept by the point";

  // Each release runs the module's code; the last lets it go.
  track = nullptr;
  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 1u);
  tracks = nullptr;
  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 1u);
  point = nullptr;
  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 0u);

  // The type info holds the module's table in memory on its own.
  Bstr name;
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(name.Str(), u"IVynCDRipper");
  info = nullptr;
  EXPECT_TRUE(CreateControl()) << "loaded again on the next request";
}

// Catches a CDDB record that reads its drive's freed state once the
// control is gone, and one that does not keep the module loaded.
TEST_F(ServerModuleTest, ACddbRecordKeptAfterTheControlAnswersSafely) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  TestCddbServer server(FixtureResponder("200 rock 7a0b4c0d Some Artist / Some Album\n"));
  ScopedEnvironment env;
  env.Set("http_proxy", nullptr);
  env.Set("VYN_CDDB_SERVER", server.address().c_str());
  ComPtr<IVynCDRipper> control;
  ASSERT_EQ(CoCreateInstance(CLSID_VynCDRipper, nullptr, CLSCTX_INPROC_SERVER, IVynCDRipper::kIid,
                             control.ReceiveVoid()),
            S_OK);
  ComPtr<IDrive> drive;
  ASSERT_EQ(control->GetDrive(1, drive.Receive()), S_OK);
  ASSERT_EQ(drive->LoadCDDBData(), S_OK);
  ComPtr<ICDDBRecord> record;
  ASSERT_EQ(drive->GetCDDBRecord(1, record.Receive()), S_OK);
  Bstr description;
  ASSERT_EQ(record->get_Description(description.Receive()), S_OK);
  EXPECT_EQ(description.Str(), u"Some Artist / Some Album");
  drive = nullptr;
  control = nullptr;

  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 1u);
  Bstr after;
  EXPECT_EQ(record->get_Description(after.Receive()), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(record->SetActive(), CO_E_OBJNOTCONNECTED);
  record = nullptr;
  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 0u);
}

// Catches a CDDB connection attempt that is abandoned on its time-out but
// left blocked in connect to a server that never answers, uncounted: the
// module was unloaded under it, and the process died when it woke.
TEST_F(ServerModuleTest, AnAbandonedCddbConnectionEndsBeforeTheModuleUnloads) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  auto unanswered = UnansweredListener::Open();
  ASSERT_TRUE(unanswered) << unanswered.error().message;
  ScopedEnvironment env;
  env.Set("http_proxy", nullptr);
  env.Set("VYN_CDDB_SERVER", ("127.0.0.1:" + std::to_string(unanswered->port())).c_str());
  {
    // The 20 s connect time-out in about 200 ms. The wait counts its 100 ms
    // steps, and a faster clock lets their overhead push it past the
    // request's 30 s bound, which has a text of its own.
    ScaledClock fast(100);
    ScopedClockOverride clock(fast);
    ComPtr<IVynCDRipper> control;
    ASSERT_EQ(CoCreateInstance(CLSID_VynCDRipper, nullptr, CLSCTX_INPROC_SERVER, IVynCDRipper::kIid,
                               control.ReceiveVoid()),
              S_OK);
    ComPtr<IDrive> drive;
    ASSERT_EQ(control->GetDrive(1, drive.Receive()), S_OK);
    EXPECT_EQ(drive->LoadCDDBData(), DISP_E_EXCEPTION);
    ComPtr<IErrorInfo> error;
    ASSERT_EQ(GetErrorInfo(0, error.Receive()), S_OK);
    Bstr text;
    error->GetDescription(text.Receive());
    EXPECT_EQ(text.Str(), u"CDDB error #4: cannot connect, timed out.");
  }
  // Unloaded only once the connection step has ended; it must end soon,
  // long before the system would give up on the server.
  EXPECT_TRUE(PumpMessagesUntil(
      [] {
        CoFreeUnusedLibraries();
        return LoadedServerCount() == 0;
      },
      std::chrono::seconds(10)));
}

// Each way of not finding a server has its own result.
TEST_F(ServerModuleTest, ClassLookupFailuresAreDistinct) {
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
  const GUID kMissingModule = MakeGuid("00000000-0000-0000-0000-0000000000A1");
  const GUID kNoEntryPoint = MakeGuid("00000000-0000-0000-0000-0000000000A2");
  const GUID kUnregistered = MakeGuid("00000000-0000-0000-0000-0000000000A3");
  auto inproc = [](REFCLSID clsid) { return u"CLSID\\" + clsid.ToWide() + u"\\InprocServer32"; };
  ASSERT_EQ(reg::SetString(inproc(kMissingModule), u"", u"/nonexistent/libnothing.so"),
            ERROR_SUCCESS);
  ASSERT_EQ(reg::SetString(inproc(kNoEntryPoint), u"", Utf8ToWide(VYN_VIRTUAL_LIBRARY)),
            ERROR_SUCCESS);
  // The module makes only the control: the drive's class is not for hosts.
  ASSERT_EQ(reg::SetString(inproc(CLSID_Drive), u"", Utf8ToWide(module_path_)), ERROR_SUCCESS);
  const struct {
    GUID clsid;
    DWORD context;
    HRESULT expected;
  } kCases[] = {
      {kUnregistered, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
      {CLSID_VynCDRipper, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
      {kMissingModule, CLSCTX_ALL, CO_E_DLLNOTFOUND},
      {kNoEntryPoint, CLSCTX_ALL, CO_E_ERRORINDLL},
      {CLSID_Drive, CLSCTX_ALL, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.clsid.ToString());
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.context, IUnknown::kIid, object.ReceiveVoid()),
              c.expected);
    EXPECT_FALSE(object);
  }
}

}  // namespace
}  // namespace vyn::testing
