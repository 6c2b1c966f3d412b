/*
 * Tests the CUE loader by writing patterned BIN files and CUE sheets into a temporary folder,
 * loading them into a Disc, and checking track starts, lengths, lead-out, readable ranges and
 * sector bytes against the patterns written. MustLoad, ReadFrames and Slice are the shared
 * helpers: MustLoad turns a failed load into a test failure, ReadFrames pulls whole frames by LBA
 * through the disc's byte-addressed Read, and Slice cuts the expected frames out of a written
 * buffer. Error tests require each message to name both the problem and the sheet, and the
 * non-file test runs under a ten-second watchdog.
 */
#include "virtual/cue_loader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watchdog.h"
#include "tests/virtual/pattern_sectors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/drive/audio_disc.h"
namespace vyn::virtual_drive {
namespace {

using testing::TempFolder;

// One raw CD frame; 75 frames make one second of MSF time, so 00:05:00 is frame 375.
constexpr std::size_t kSector = 2352;

// Records the loader's own error message as a test failure, so the cause appears in the output,
// then returns the loaded disc.
Disc MustLoad(const std::string& cue) {
  auto disc = LoadCueDisc(cue);
  if (!disc)
    ADD_FAILURE() << disc.error().message;
  return std::move(disc).value();
}

// Converts the LBA to a byte offset in 64 bits before multiplying, e.g. LBA 12000 gives
// 28,224,000. A failed Read is reported with its LBA, and the buffer is still returned.
std::vector<BYTE> ReadFrames(const Disc& disc, std::int32_t lba, std::int32_t count) {
  std::vector<BYTE> bytes(count * kSector);
  EXPECT_TRUE(disc.Read(std::int64_t{lba} * 2352, bytes.size(), bytes.data())) << "LBA " << lba;
  return bytes;
}

// Returns frames [first_frame, first_frame + frames) of a flat frame buffer, e.g. (150, 150) gives
// bytes 352,800 to 705,600.
std::vector<BYTE> Slice(const std::vector<BYTE>& bytes,
                        std::size_t first_frame,
                        std::size_t frames) {
  return {bytes.begin() + first_frame * kSector, bytes.begin() + (first_frame + frames) * kSector};
}

// Catches tracks placed at INDEX 00 instead of INDEX 01, a wrong lead-out,
// or sectors served from the wrong offset of a single BIN.
TEST(CueLoaderTest, LaysOutASingleFileImage) {
  TempFolder folder;
  const auto bin = PatternSectors(1000, 1);
  folder.Write("disc.bin", bin);
  const auto cue =
      folder.Write("disc.cue",
                   "FILE \"disc.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                   " TRACK 02 AUDIO\n  FLAGS PRE\n  INDEX 00 00:04:00\n  INDEX 01 00:05:00\n"
                   " TRACK 03 MODE1/2352\n  FLAGS DCP\n  INDEX 01 00:10:00\n");
  const Disc disc = MustLoad(cue);
  ASSERT_EQ(disc.tracks().size(), 3u);
  EXPECT_EQ(disc.tracks()[0].start_lba, 0);
  // Track 2's INDEX 01 at 00:05:00 is frame 375. Its INDEX 00 at frame 300 does not move the track
  // start, so frames 300 to 374 stay in track 1.
  EXPECT_EQ(disc.tracks()[0].length_frames, 375);
  EXPECT_EQ(disc.tracks()[1].start_lba, 375);
  // ADR 1 in the high nibble; the PRE flag sets control bit 0x01.
  EXPECT_EQ(disc.tracks()[1].adr_control, 0x11);
  EXPECT_EQ(disc.tracks()[2].start_lba, 750);
  // Data track (0x04) plus DCP (0x02) in the control nibble.
  EXPECT_EQ(disc.tracks()[2].adr_control, 0x16);
  // From 750 (00:10:00) to the end of the 1000-frame file.
  EXPECT_EQ(disc.tracks()[2].length_frames, 250);
  EXPECT_EQ(disc.lead_out_lba(), 1000);
  EXPECT_EQ(ReadFrames(disc, 0, 1000), bin);
}

// Catches a PREGAP that is not inserted as silence, or files not laid end
// to end.
TEST(CueLoaderTest, LaysOutAMultiFileImageWithAPregapNotInTheFile) {
  TempFolder folder;
  const auto first = PatternSectors(300, 2);
  const auto second = PatternSectors(200, 3);
  folder.Write("01 first.bin", first);
  folder.Write("02.bin", second);
  const auto cue =
      folder.Write("disc.cue",
                   "FILE \"01 first.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                   "FILE 02.bin BINARY\n TRACK 02 AUDIO\n  PREGAP 00:02:00\n"
                   "  INDEX 00 00:00:00\n  INDEX 01 00:00:10\n");
  const Disc disc = MustLoad(cue);
  ASSERT_EQ(disc.tracks().size(), 2u);
  // 300 frames of the first file, then 150 frames of PREGAP 00:02:00, then 10 INDEX 00 frames read
  // from the second file.
  EXPECT_EQ(disc.tracks()[1].start_lba, 300 + 150 + 10);
  // Track 1 runs up to track 2's INDEX 01, so it includes the silent pregap and the INDEX 00
  // frames.
  EXPECT_EQ(disc.tracks()[0].length_frames, 460);
  // 450 + 200 frames of the second file.
  EXPECT_EQ(disc.lead_out_lba(), 650);
  EXPECT_EQ(ReadFrames(disc, 0, 300), first);
  EXPECT_EQ(ReadFrames(disc, 300, 150), std::vector<BYTE>(150 * kSector, 0));
  // The second file starts right after the silence, INDEX 00 frames included.
  EXPECT_EQ(ReadFrames(disc, 450, 200), second);
}

// Catches a second session placed without the 11400-frame gap, or a gap
// that reads as data.
TEST(CueLoaderTest, StartsASecondSessionAfterTheGapAndLeavesTheGapUnreadable) {
  TempFolder folder;
  const auto audio = PatternSectors(600, 4);
  const auto data = PatternSectors(300, 5);
  folder.Write("audio.bin", audio);
  folder.Write("data.bin", data);
  const auto cue =
      folder.Write("disc.cue",
                   "REM SESSION 01\nFILE audio.bin BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                   " TRACK 02 AUDIO\n  INDEX 01 00:04:00\nREM SESSION 02\n"
                   "FILE data.bin BINARY\n TRACK 03 MODE1/2352\n  INDEX 00 00:00:00\n"
                   "  INDEX 01 00:02:00\n");
  const Disc disc = MustLoad(cue);
  ASSERT_EQ(disc.tracks().size(), 3u);
  const DiscTrack& data_track = disc.tracks()[2];
  EXPECT_EQ(data_track.session, 2);
  // Session 1 ends at frame 600, and the 11400-frame gap follows it.
  EXPECT_EQ(data_track.start_lba, 600 + 11400);
  EXPECT_EQ(disc.tracks()[1].length_frames, 300);  // ends at the session's lead-out
  // INDEX 01 at 00:02:00 skips 150 of data.bin's 300 frames, so the lead-out is 12000 + 150.
  EXPECT_EQ(data_track.length_frames, 150);
  EXPECT_EQ(disc.lead_out_lba(), 12150);
  // Frame 599, the last of session 1, is readable; frames 600 to 11999 are gap.
  EXPECT_TRUE(disc.IsReadable(data_track.start_lba - 11401, 1));
  EXPECT_FALSE(disc.IsReadable(data_track.start_lba - 11400, 1));
  EXPECT_FALSE(disc.IsReadable(data_track.start_lba - 1, 1));
  // A two-frame read from 599 crosses into the gap, so the whole read is refused.
  EXPECT_FALSE(disc.IsReadable(599, 2));
  EXPECT_EQ(ReadFrames(disc, data_track.start_lba, 150), Slice(data, 150, 150));
}

// Catches a bad image that crashes, loads half a disc, or fails without
// naming the problem.
TEST(CueLoaderTest, RejectsBadImagesWithAClearError) {
  TempFolder folder;
  folder.Write("ok.bin", PatternSectors(100, 6));
  auto truncated = PatternSectors(100, 7);
  // Dropping 100 bytes leaves the last frame partial.
  truncated.resize(truncated.size() - 100);
  folder.Write("truncated.bin", truncated);
  folder.Write("empty.bin", std::string());
  const std::string track = "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  static const struct {
    std::string cue;
    const char* error;
  } kCases[] = {
      {"FILE missing.bin BINARY" + track, "cannot open"},
      {"FILE truncated.bin BINARY" + track, "truncated"},
      {"FILE empty.bin BINARY" + track, "empty"},
      {"FILE ok.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:02:00\n", "holds only 00:01:25"},
      {"FILE ok.bin BINARY" + track + "TRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       "track 1 has no frames"},
      {"FILE ok.bin BINARY" + track + "TRACK 03 AUDIO\nINDEX 01 00:00:10\n", "not consecutive"},
      {"FILE ok.bin BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\n", "not supported"},
      {"FILE ok.bin BINARY\n", "no tracks"},
  };
  // Each sheet overwrites the same bad.cue. The 00:01:25 case reflects 100 frames, which are one
  // second plus 25 frames.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cue);
    const auto disc = LoadCueDisc(folder.Write("bad.cue", c.cue));
    ASSERT_FALSE(disc.ok());
    EXPECT_NE(disc.error().message.find(c.error), std::string::npos) << disc.error().message;
    EXPECT_NE(disc.error().message.find("bad.cue"), std::string::npos) << disc.error().message;
  }
  // A missing sheet must fail as well; only ok() is checked here.
  EXPECT_FALSE(LoadCueDisc(folder.path() / "no such.cue").ok());
}

// Catches an image that hangs its host: opening a FIFO for reading waits
// for a writer that never comes, so a FIFO named as the sheet or as one of
// its files must be refused at once, like a directory or a device.
TEST(CueLoaderTest, RefusesFifosAndOtherNonFilesWithoutBlocking) {
  TempFolder folder;
  folder.Write("ok.bin", PatternSectors(100, 8));
  const std::string fifo_cue = (folder.path() / "fifo.cue").string();
  const std::string fifo_bin = (folder.path() / "fifo.bin").string();
  // Named pipes: opening one for reading waits for a writer.
  ASSERT_EQ(::mkfifo(fifo_cue.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(fifo_bin.c_str(), 0600), 0);
  const std::string track = "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  // Not static, because the expected messages contain this run's temporary paths.
  const struct {
    const char* name;
    std::string cue;
    std::string error;
  } kCases[] = {
      {"the sheet is a FIFO", fifo_cue, "the CUE sheet '" + fifo_cue + "' is a FIFO"},
      {"a FILE is a FIFO", folder.Write("uses-fifo.cue", "FILE fifo.bin BINARY" + track).string(),
       "the BIN file '" + fifo_bin + "' is a FIFO"},
      {"the sheet is a directory", folder.path().string(), "is a directory"},
      {"a FILE is a device",
       folder.Write("uses-device.cue", "FILE /dev/null BINARY" + track).string(),
       "'/dev/null' is a character device"},
  };
  // A loader that opens a FIFO fails after ten seconds instead of hanging the run.
  testing::FinishWithin(std::chrono::seconds(10), [&] {
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.name);
      const auto disc = LoadCueDisc(c.cue);
      ASSERT_FALSE(disc.ok());
      EXPECT_NE(disc.error().message.find(c.error), std::string::npos) << disc.error().message;
    }
  });
}

}  // namespace
}  // namespace vyn::virtual_drive
