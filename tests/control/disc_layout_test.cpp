#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/drive_object.h"
#include "tests/com_server/late_binding.h"
#include "tests/drive/virtual_drive_fixture.h"

namespace vyn {
namespace {

class DiscLayoutTest : public testing::VirtualDriveTest {};

// The name of the interface an IDispatch describes itself as.
std::u16string DescribedAs(IDispatch* dispatch) {
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Receive()), S_OK);
  Bstr name;
  if (!info)
    return {};
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr), S_OK);
  return name.Str();
}

// Catches entries read from the wrong slot, a lead-out left out, or an id
// that differs from the one servers compute (worked out by hand here:
// digit sums 2 + 8 + 8, 262 seconds, 3 tracks).
TEST_F(DiscLayoutTest, EntriesAndCddbIdentityComeFromTheStoredTable) {
  UseDrives("synthetic:a4500,a750|d3000");
  ComPtr<Drive> drive = MakeDrive();
  ComPtr<IDiscLayout> layout = drive.As<IDiscLayout>();
  ASSERT_TRUE(layout);

  LONG count = 0;
  ASSERT_EQ(layout->get_EntryCount(&count), S_OK);
  ASSERT_EQ(count, 4);
  static const struct {
    LONG number;
    LONG adr_control;
    LONG start;
  } kEntries[] = {{1, 0x10, 0}, {2, 0x10, 4500}, {3, 0x14, 5250 + 11400}, {0xAA, 0x14, 19650}};
  for (LONG entry = 1; entry <= count; ++entry) {
    SCOPED_TRACE(entry);
    LONG value = -1;
    EXPECT_EQ(layout->EntryTrackNumber(entry, &value), S_OK);
    EXPECT_EQ(value, kEntries[entry - 1].number);
    EXPECT_EQ(layout->EntryAdrControl(entry, &value), S_OK);
    EXPECT_EQ(value & 0x0F, kEntries[entry - 1].adr_control & 0x0F);
    EXPECT_EQ(layout->EntryStartAddress(entry, &value), S_OK);
    EXPECT_EQ(value, kEntries[entry - 1].start);
  }

  Bstr id, query;
  ASSERT_EQ(layout->get_CddbDiscId(id.Receive()), S_OK);
  EXPECT_EQ(id.View(), u"12010603");
  ASSERT_EQ(layout->get_CddbQueryCommand(query.Receive()), S_OK);
  EXPECT_EQ(query.View(), u"cddb query 12010603 3 150 4650 16800 264");
  drive->Shutdown();
}

// Catches a data session's track counted as audio or its lead-out left
// out: the database counts the two audio tracks and sums the disc's own
// lead-out after the data track (by hand: 0 + 4500 + 19650 and
// 1 x 1 + 4500 x 2 + 19650 x 3). The published discs are checked in
// accuraterip_disc_test.cpp; here the drive's own table feeds them, also
// by late binding.
TEST_F(DiscLayoutTest, AccurateRipIdentifiersOfACdExtraDisc) {
  UseDrives("synthetic:a4500,a750|d3000");
  ComPtr<Drive> drive = MakeDrive();
  ComPtr<IDiscLayout> layout = drive.As<IDiscLayout>();
  LONG count = 0, id1 = 0, id2 = 0;
  ASSERT_EQ(layout->get_AccurateRipTrackCount(&count), S_OK);
  ASSERT_EQ(layout->get_AccurateRipId1(&id1), S_OK);
  ASSERT_EQ(layout->get_AccurateRipId2(&id2), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(id1, 24150);
  EXPECT_EQ(id2, 67951);
  EXPECT_EQ(layout->get_AccurateRipId1(nullptr), E_POINTER);

  ComPtr<IDispatch> dispatch = drive.As<IDispatch>();
  EXPECT_EQ(testing::DispidOf(dispatch.Get(), u"AccurateRipId2"), 109);
  Variant result = testing::Get(dispatch.Get(), u"AccurateRipId2");
  ASSERT_EQ(result->vt, VT_I4);
  EXPECT_EQ(result->lVal, 67951);
  drive->Shutdown();
  EXPECT_EQ(layout->get_AccurateRipTrackCount(&count), CO_E_OBJNOTCONNECTED);
}

// Catches reads outside the table and answers from a drive out of service.
TEST_F(DiscLayoutTest, BadEntriesAndRetiredDrivesAreRefused) {
  UseDrives("synthetic:a4500");
  ComPtr<Drive> drive = MakeDrive();
  ComPtr<IDiscLayout> layout = drive.As<IDiscLayout>();
  LONG value = 0;
  EXPECT_EQ(layout->EntryTrackNumber(0, &value), DISP_E_BADINDEX);
  EXPECT_EQ(layout->EntryStartAddress(3, &value), DISP_E_BADINDEX);
  EXPECT_EQ(layout->EntryAdrControl(1, nullptr), E_POINTER);
  EXPECT_EQ(layout->get_CddbDiscId(nullptr), E_POINTER);
  drive->Shutdown();
  EXPECT_EQ(layout->get_EntryCount(&value), CO_E_OBJNOTCONNECTED);
  Bstr id;
  EXPECT_EQ(layout->get_CddbDiscId(id.Receive()), CO_E_OBJNOTCONNECTED);
}

// Catches an IDispatch that serves only IDrive's names.
TEST_F(DiscLayoutTest, LateBindingReachesTheLayoutMembers) {
  UseDrives("synthetic:a4500,a750|d3000");
  ComPtr<Drive> drive = MakeDrive();
  ComPtr<IDispatch> dispatch = drive.As<IDispatch>();
  OLECHAR name[] = u"cddbdiscid";
  OLECHAR* names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 105);
  DISPPARAMS none{};
  Variant result;
  ASSERT_EQ(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                             result.get(), nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result->vt, VT_BSTR);
  EXPECT_EQ(std::u16string(result->bstrVal), u"12010603");
  OLECHAR drive_name[] = u"Name";
  names[0] = drive_name;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 1) << "IDrive's own members still come first";
  drive->Shutdown();
}

// Catches one IDispatch shared by both interfaces of a drive: the layout
// interface must describe itself and answer only its own names, while the
// object's IDispatch answers both; and catches a known member whose unknown
// parameter name sends the lookup on to the next interface, losing the
// member's dispid.
TEST_F(DiscLayoutTest, EachInterfaceAnswersFromItsOwnEntry) {
  UseDrives("synthetic:a4500,a750|d3000");
  ComPtr<Drive> drive = MakeDrive();
  ComPtr<IDispatch> object = drive.As<IDispatch>();
  ComPtr<IDiscLayout> layout = drive.As<IDiscLayout>();
  ASSERT_TRUE(object && layout);
  EXPECT_EQ(DescribedAs(object.Get()), u"IDrive");
  EXPECT_EQ(DescribedAs(layout.Get()), u"IDiscLayout");

  const struct {
    IDispatch* through;
    std::vector<std::u16string> names;
    HRESULT hr;
    std::vector<DISPID> ids;
  } kCases[] = {
      {object.Get(), {u"EntryStartAddress", u"nEntry"}, S_OK, {104, 0}},
      {layout.Get(), {u"entrystartaddress", u"NENTRY"}, S_OK, {104, 0}},
      {layout.Get(), {u"Name"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {object.Get(), {u"GetTrack", u"nEntry"}, DISP_E_UNKNOWNNAME, {6, DISPID_UNKNOWN}},
      {object.Get(), {u"NoSuchMember"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.names[0].begin(), c.names[0].end()));
    std::vector<std::u16string> copies = c.names;
    std::vector<OLECHAR*> names;
    for (std::u16string& name : copies)
      names.push_back(name.data());
    std::vector<DISPID> ids(names.size(), 12345);
    EXPECT_EQ(c.through->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()),
                                       LOCALE_USER_DEFAULT, ids.data()),
              c.hr);
    EXPECT_EQ(ids, c.ids);
  }

  // A call through the layout interface runs on it; IDrive's dispids are
  // not its members.
  Variant entry = Variant::FromLong(2);
  DISPPARAMS one{entry.get(), nullptr, 1, 0};
  Variant start;
  ASSERT_EQ(layout->Invoke(104, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &one, start.get(),
                           nullptr, nullptr),
            S_OK);
  ASSERT_EQ(start->vt, VT_I4);
  EXPECT_EQ(start->lVal, 4500);
  DISPPARAMS none{};
  Variant name;
  EXPECT_EQ(layout->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                           name.get(), nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  drive->Shutdown();
}

}  // namespace
}  // namespace vyn
