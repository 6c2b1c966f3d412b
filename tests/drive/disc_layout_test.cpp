/*
 * Drives a virtual drive holding a synthetic two-session disc through IDiscLayout and through
 * late-bound IDispatch. It checks the stored table's entries, the CDDB id and query, argument
 * errors, and calls made after Shutdown. Each test picks the disc with UseDrives before MakeDrive
 * and calls Shutdown itself.
 */
#include <gtest/gtest.h>

#include "drive/drive_object.h"
#include "tests/drive/virtual_drive_fixture.h"

namespace vyn {
namespace {

class DiscLayoutTest : public testing::VirtualDriveTest {};

// Catches entries read from the wrong slot, a lead-out left out, or an id
// that differs from the one servers compute (worked out by hand here:
// digit sums 2 + 8 + 8, 262 seconds, 3 tracks).
TEST_F(DiscLayoutTest, EntriesAndCddbIdentityComeFromTheStoredTable) {
  // Audio tracks of 4500 and 750 frames, then a 3000-frame data track after the bar. The expected
  // table puts that track at 5250 + 11400 and the lead-out at 16650 + 3000 = 19650.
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
  // Entries are numbered from 1, and the lead-out is the fourth entry.
  for (LONG entry = 1; entry <= count; ++entry) {
    SCOPED_TRACE(entry);
    LONG value = -1;
    EXPECT_EQ(layout->EntryTrackNumber(entry, &value), S_OK);
    EXPECT_EQ(value, kEntries[entry - 1].number);
    EXPECT_EQ(layout->EntryAdrControl(entry, &value), S_OK);
    // Only the low nibble of the ADR/control byte is compared, so the ADR half is not pinned by
    // this test.
    EXPECT_EQ(value & 0x0F, kEntries[entry - 1].adr_control & 0x0F);
    EXPECT_EQ(layout->EntryStartAddress(entry, &value), S_OK);
    EXPECT_EQ(value, kEntries[entry - 1].start);
  }

  Bstr id, query;
  ASSERT_EQ(layout->get_CddbDiscId(id.Receive()), S_OK);
  // The query offsets are LBA + 150: 150, 4650 and 16800, that is 2, 62 and 224 seconds. Their
  // digit sums give 18 = 0x12. The last field, 264, is (19650 + 150) / 75, and 264 - 2 gives the
  // 262 = 0x0106.
  EXPECT_EQ(id.View(), u"12010603");
  ASSERT_EQ(layout->get_CddbQueryCommand(query.Receive()), S_OK);
  EXPECT_EQ(query.View(), u"cddb query 12010603 3 150 4650 16800 264");
  drive->Shutdown();
}

// Catches reads outside the table and answers from a drive out of service.
TEST_F(DiscLayoutTest, BadEntriesAndRetiredDrivesAreRefused) {
  UseDrives("synthetic:a4500");
  ComPtr<Drive> drive = MakeDrive();
  ComPtr<IDiscLayout> layout = drive.As<IDiscLayout>();
  LONG value = 0;
  // Entry 0 is below the 1-based range, and entry 3 is past a one-track table of two entries.
  // Entry 1 with a null out pointer gives E_POINTER.
  EXPECT_EQ(layout->EntryTrackNumber(0, &value), DISP_E_BADINDEX);
  EXPECT_EQ(layout->EntryStartAddress(3, &value), DISP_E_BADINDEX);
  EXPECT_EQ(layout->EntryAdrControl(1, nullptr), E_POINTER);
  EXPECT_EQ(layout->get_CddbDiscId(nullptr), E_POINTER);
  drive->Shutdown();
  // After Shutdown the interface still answers, but with CO_E_OBJNOTCONNECTED rather than data.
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
  // The lowercase name still resolves, so the name lookup ignores case.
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

}  // namespace
}  // namespace vyn
