// The proof of a rip through the control on the virtual drive: the
// control's reading options, and each track's result after WAV and encoder
// extractions, checked against checksums computed here from the delivered
// file with the plain reference definitions.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"
#include "platform/win/messaging/message_pump.h"
#include "tests/control/control_test_support.h"
#include "tests/extract/reference_checksums.h"
#include "tests/support/error_object.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_encoder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_reader.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ControlTest;
using testing::TakeError;

constexpr LONG kShortTrack = 750;

// What a track's result interface reports.
struct Reported {
  VARIANT_BOOL has = 0;
  VARIANT_BOOL complete = 0;
  ChecksumValues checksums;
  LONG unreadable = -1;
  std::vector<LONG> recovered;  // RecoveredSector 0 .. RecoveredCount - 1
  LONG offset = -1;
  VARIANT_BOOL secure = 0;
};

Reported Read(ITrack* track) {
  auto result = ComPtr<ITrack>(track).As<ITrackResult>();
  EXPECT_TRUE(result);
  Reported r;
  LONG crc = 0, v1 = 0, v2 = 0, peak = 0;
  EXPECT_EQ(result->get_HasResult(&r.has), S_OK);
  EXPECT_EQ(result->get_ResultComplete(&r.complete), S_OK);
  EXPECT_EQ(result->get_Crc32(&crc), S_OK);
  EXPECT_EQ(result->get_AccurateRipV1(&v1), S_OK);
  EXPECT_EQ(result->get_AccurateRipV2(&v2), S_OK);
  EXPECT_EQ(result->get_Peak(&peak), S_OK);
  EXPECT_EQ(result->get_UnreadableCount(&r.unreadable), S_OK);
  EXPECT_EQ(result->get_ResultReadOffset(&r.offset), S_OK);
  EXPECT_EQ(result->get_ResultSecure(&r.secure), S_OK);
  LONG recovered = -1;
  EXPECT_EQ(result->get_RecoveredCount(&recovered), S_OK);
  for (LONG i = 0; i < recovered; ++i) {
    LONG lba = -1;
    EXPECT_EQ(result->RecoveredSector(i, &lba), S_OK);
    r.recovered.push_back(lba);
  }
  LONG lba = -1;
  EXPECT_EQ(result->RecoveredSector(recovered, &lba), DISP_E_BADINDEX);
  EXPECT_EQ(result->RecoveredSector(-1, &lba), DISP_E_BADINDEX);
  r.checksums = {static_cast<std::uint32_t>(crc), static_cast<std::uint32_t>(v1),
                 static_cast<std::uint32_t>(v2), peak};
  return r;
}

// A control on "synthetic:a4500,a750" (the long track first, the short one
// last on the disc), rips into a test folder.
class TrackResultTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    control_ = MakeControl("synthetic:a4500,a750");
    ASSERT_TRUE(control_);
    control_->put_OverwritePrompt(VARIANT_FALSE);
    ASSERT_EQ(control_->GetDrive(1, drive_.Receive()), S_OK);
    ASSERT_EQ(drive_->GetTrack(1, long_track_.Receive()), S_OK);
    ASSERT_EQ(drive_->GetTrack(2, short_track_.Receive()), S_OK);
  }
  void TearDown() override {
    VynVirtualSetCompletionDelay(0);
    VynVirtualClearFlaky(0);
    long_track_ = nullptr;
    short_track_ = nullptr;
    drive_ = nullptr;
    control_->put_Encoder(nullptr);
    control_ = nullptr;
    RunUntilIdle();
    ControlTest::TearDown();
  }

  Bstr Name(const std::string& name) const { return Bstr((folder_.path() / name).u16string()); }
  std::vector<BYTE> WavData(const std::string& name) const {
    return testing::WavData(testing::FileBytes(fs::path(folder_.path()) / name));
  }
  bool WaitForTheRun() {
    return PumpMessagesUntil([&] { return !Internals(control_).IsExtractionRunning(); }, 20000ms) &&
           RunUntilIdle() >= 0;
  }

  testing::TempFolder folder_;
  ComPtr<IVynCDRipper> control_;
  ComPtr<IDrive> drive_;
  ComPtr<ITrack> long_track_;
  ComPtr<ITrack> short_track_;
};

// Catches an out-of-range offset accepted or refused without a text, a
// bound refused, and reading options that leak into the saved state.
TEST_F(TrackResultTest, ReadingOptionsHaveTheirRangeAndAreNotSaved) {
  auto reading = control_.As<IVynRipperReading>();
  ASSERT_TRUE(reading);
  LONG offset = -1;
  VARIANT_BOOL secure = -1;
  EXPECT_EQ(reading->get_ReadOffset(&offset), S_OK);
  EXPECT_EQ(reading->get_SecureMode(&secure), S_OK);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(secure, VARIANT_FALSE);

  for (LONG bad : {5881, -5881, 100000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(reading->put_ReadOffset(bad), E_INVALIDARG);
    EXPECT_EQ(TakeError().description, u"Read offset must lie between -5880 and 5880 samples.");
  }
  for (LONG good : {5880, -5880, 667}) {
    EXPECT_EQ(reading->put_ReadOffset(good), S_OK);
    EXPECT_EQ(reading->get_ReadOffset(&offset), S_OK);
    EXPECT_EQ(offset, good);
  }
  EXPECT_EQ(reading->put_SecureMode(VARIANT_TRUE), S_OK);

  auto persist = control_.As<IPersistStreamInit>();
  auto saved = CreateMemoryStream();
  ASSERT_EQ(persist->Save(saved.Get(), TRUE), S_OK);
  EXPECT_EQ(MemoryStreamBytes(saved.Get()).size(), 12u);
  ASSERT_EQ(persist->Load(CreateMemoryStream(MemoryStreamBytes(saved.Get())).Get()), S_OK);
  EXPECT_EQ(reading->get_ReadOffset(&offset), S_OK);
  EXPECT_EQ(offset, 667) << "loading the saved state leaves the offset alone";
}

// Catches a late-binding host that cannot reach the extension members
// through the control's or a track's IDispatch.
TEST_F(TrackResultTest, LateBindingReachesReadingAndResults) {
  const struct {
    IDispatch* through;
    const char16_t* name;
    DISPID id;
  } kCases[] = {
      {control_.As<IDispatch>().Get(), u"ReadOffset", 101},
      {control_.As<IDispatch>().Get(), u"SecureMode", 102},
      {long_track_.As<IDispatch>().Get(), u"HasResult", 101},
      {long_track_.As<IDispatch>().Get(), u"UnreadableSector", 108},
      {long_track_.As<IDispatch>().Get(), u"ResultSecure", 112},
      {long_track_.As<IDispatch>().Get(), u"RecoveredCount", 113},
      {long_track_.As<IDispatch>().Get(), u"RecoveredSector", 114},
  };
  for (const auto& c : kCases) {
    std::u16string name = c.name;
    OLECHAR* names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(c.through->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, c.id);
  }
  auto dispatch = control_.As<IDispatch>();
  Variant value = Variant::FromLong(-6);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{value.get(), &named, 1, 1};
  ASSERT_EQ(dispatch->Invoke(101, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &put,
                             nullptr, nullptr, nullptr),
            S_OK);
  LONG offset = 0;
  control_.As<IVynRipperReading>()->get_ReadOffset(&offset);
  EXPECT_EQ(offset, -6);
}

// Catches checksums that miss or repeat delivered bytes, the disc's first
// or last track not recognised, an encoder job that computes nothing or
// something else, options not recorded as the job started, and flaky
// sectors that secure mode recovered but the result does not name.
TEST_F(TrackResultTest, WavAndEncoderJobsGiveTheChecksumsOfTheDeliveredAudio) {
  EXPECT_EQ(Read(long_track_.Get()).has, VARIANT_FALSE) << "nothing extracted yet";
  auto reading = control_.As<IVynRipperReading>();
  reading->put_SecureMode(VARIANT_TRUE);
  ASSERT_EQ(VynVirtualAddFlaky(0, 2000, 2, 1), VYN_VIRTUAL_OK);

  ASSERT_EQ(long_track_->ExtractToWav(Name("long").Get()), S_OK);
  reading->put_SecureMode(VARIANT_FALSE);  // the running job keeps what it started with
  ASSERT_TRUE(WaitForTheRun());
  ASSERT_EQ(short_track_->ExtractToWav(Name("short").Get()), S_OK);
  ASSERT_TRUE(WaitForTheRun());

  const Reported first = Read(long_track_.Get());
  EXPECT_EQ(first.has, VARIANT_TRUE);
  EXPECT_EQ(first.complete, VARIANT_TRUE);
  EXPECT_EQ(first.checksums, testing::ReferenceChecksums(WavData("long.wav"), true, false));
  EXPECT_EQ(first.unreadable, 0);
  EXPECT_EQ(first.recovered, (std::vector<LONG>{2000, 2001}));
  EXPECT_EQ(first.offset, 0);
  EXPECT_EQ(first.secure, VARIANT_TRUE);
  const Reported last = Read(short_track_.Get());
  const auto short_audio = WavData("short.wav");
  ASSERT_EQ(short_audio.size(), kShortTrack * 2352u);
  EXPECT_EQ(last.checksums, testing::ReferenceChecksums(short_audio, false, true));
  EXPECT_EQ(last.secure, VARIANT_FALSE);
  EXPECT_EQ(last.recovered, std::vector<LONG>{});
  EXPECT_NE(last.checksums.peak, 0);

  auto journal = std::make_shared<testing::Journal>();
  auto encoder = testing::ScriptedEncoder::Create(journal, testing::EncoderScript{});
  ASSERT_EQ(control_->put_Encoder(encoder.Get()), S_OK);
  ASSERT_EQ(short_track_->ExtractToEncoder(Name("enc").Get(), VARIANT_FALSE), S_OK);
  ASSERT_TRUE(WaitForTheRun());
  const Reported encoded = Read(short_track_.Get());
  EXPECT_EQ(encoded.complete, VARIANT_TRUE);
  EXPECT_EQ(encoded.checksums, last.checksums);
}

// Catches a cancelled job reported complete, a result that survives a new
// disc, and a result read from an index past the list.
TEST_F(TrackResultTest, CancelledJobsAreIncompleteAndANewDiscClearsResults) {
  VynVirtualSetCompletionDelay(5);
  ASSERT_EQ(long_track_->ExtractToWav(Name("long").Get()), S_OK);
  ASSERT_TRUE(PumpMessagesUntil(
      [&] {
        std::error_code error;
        return fs::file_size(folder_.path() / "long.wav", error) > 100000 ||
               !Internals(control_).IsExtractionRunning();
      },
      20000ms));
  EXPECT_EQ(control_->CancelExtraction(), S_OK);
  ASSERT_TRUE(WaitForTheRun());
  const Reported cancelled = Read(long_track_.Get());
  EXPECT_EQ(cancelled.has, VARIANT_TRUE);
  EXPECT_EQ(cancelled.complete, VARIANT_FALSE);
  LONG lba = 0;
  EXPECT_EQ(long_track_.As<ITrackResult>()->UnreadableSector(0, &lba), DISP_E_BADINDEX);

  VynVirtualSetCompletionDelay(0);
  ASSERT_EQ(VynVirtualInsertDisc(0, "synthetic:a4500,a751"), VYN_VIRTUAL_OK);
  ASSERT_EQ(drive_->Refresh(), S_OK);
  EXPECT_EQ(Read(long_track_.Get()).has, VARIANT_FALSE);
}

}  // namespace
}  // namespace vyn
