// Feeds a CUE sheet and up to three small BIN files through the whole
// loader into a disc, then asks a virtual drive holding it for its table
// of contents and its sectors. The loader must refuse the image with an
// error or build a disc that keeps its promises: the table of contents
// describes the tracks as loaded, every sector of every track can be read,
// each track starts on its INDEX 01 frame of its FILE, and every sector
// read is a whole frame of a file or silence, never bytes from the middle
// of two frames.
//
// Input: three bytes give the files a.bin, b.bin and c.bin (bits 0–5:
// frames; bit 6: a truncated last frame; bit 7: no such file), the rest is
// the sheet. Each frame of file k repeats the 4-byte tag {0x5A, k, frame
// low, frame high}.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "virtual/cue_loader.h"
#include "virtual/cue_sheet.h"
#include "virtual/mmc_device.h"

namespace {

using vyn::virtual_drive::Disc;
using vyn::virtual_drive::kSectorBytes;
using vyn::virtual_drive::MmcDevice;

constexpr int kFiles = 3;
constexpr const char* kFileNames[kFiles] = {"a.bin", "b.bin", "c.bin"};
constexpr std::int32_t kMaxFramesRead = 400;  // per input, to keep the runs fast

void Check(bool condition) {
  if (!condition)
    std::abort();
}

// A folder of this run's own, removed when the fuzzer exits.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-cue-fuzz-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    return pattern;
  }();
  static const bool removed_at_exit = std::atexit([] {
                                        std::error_code ignored;
                                        std::filesystem::remove_all(Folder(), ignored);
                                      }) == 0;
  (void)removed_at_exit;
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Frames(int file, int frames, bool truncated) {
  std::string bytes(static_cast<std::size_t>(frames) * kSectorBytes, '\0');
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < kSectorBytes; i += 4) {
      char* out = &bytes[static_cast<std::size_t>(f) * kSectorBytes + static_cast<std::size_t>(i)];
      out[0] = 0x5A;
      out[1] = static_cast<char>(file);
      out[2] = static_cast<char>(f & 0xFF);
      out[3] = static_cast<char>(f >> 8);
    }
  }
  if (truncated && !bytes.empty())
    bytes.resize(bytes.size() - 100);
  return bytes;
}

// A sector is silence or one whole tagged frame.
bool WholeFrameOrSilence(const std::uint8_t* sector) {
  for (int i = 4; i < kSectorBytes; ++i) {
    if (sector[i] != sector[i % 4])
      return false;
  }
  const bool silence = sector[0] == 0 && sector[1] == 0 && sector[2] == 0 && sector[3] == 0;
  return silence || (sector[0] == 0x5A && sector[1] < kFiles);
}

std::array<std::uint8_t, 12> ReadCdBlock(std::int32_t lba, std::int32_t count) {
  const auto address = static_cast<std::uint32_t>(lba);
  return {0xBE,
          0,
          static_cast<std::uint8_t>(address >> 24),
          static_cast<std::uint8_t>(address >> 16),
          static_cast<std::uint8_t>(address >> 8),
          static_cast<std::uint8_t>(address),
          static_cast<std::uint8_t>(count >> 16),
          static_cast<std::uint8_t>(count >> 8),
          static_cast<std::uint8_t>(count),
          0x10,
          0,
          0};
}

void CheckToc(MmcDevice& drive, const Disc& disc) {
  std::vector<std::uint8_t> reply(2048);
  const std::uint8_t format0[10] = {0x43, 0, 0, 0, 0, 0, 0, 0x08, 0x00, 0};
  auto outcome = drive.Execute(format0, reply);
  Check(outcome.good());
  const auto& tracks = disc.tracks();
  const std::size_t length = (std::size_t{reply[0]} << 8 | reply[1]) + 2;
  Check(length == 4 + 8 * (tracks.size() + 1) && outcome.transferred == length);
  Check(reply[2] == tracks.front().number && reply[3] == tracks.back().number);
  for (std::size_t i = 0; i <= tracks.size(); ++i) {
    const std::uint8_t* descriptor = &reply[4 + 8 * i];
    const std::int32_t lba = static_cast<std::int32_t>(
        std::uint32_t{descriptor[4]} << 24 | std::uint32_t{descriptor[5]} << 16 |
        std::uint32_t{descriptor[6]} << 8 | descriptor[7]);
    if (i == tracks.size()) {
      Check(descriptor[2] == 0xAA && lba == disc.lead_out_lba());
    } else {
      Check(descriptor[2] == tracks[i].number && lba == tracks[i].start_lba);
      Check(descriptor[1] == tracks[i].adr_control);
    }
  }
  // The other formats and the MSF form answer or refuse, within the buffer.
  for (std::uint8_t format = 0; format < 4; ++format) {
    for (std::uint8_t msf : {0, 2}) {
      const std::uint8_t cdb[10] = {0x43, msf, format, 0, 0, 0, 0, 0x08, 0x00, 0};
      Check(drive.Execute(cdb, reply).transferred <= reply.size());
    }
  }
}

bool OnlyOurFiles(const vyn::virtual_drive::CueSheet& sheet) {
  for (const auto& file : sheet.files) {
    if (file.name != kFileNames[0] && file.name != kFileNames[1] && file.name != kFileNames[2])
      return false;
  }
  return true;
}

void CheckSectors(MmcDevice& drive, const Disc& disc, const vyn::virtual_drive::CueSheet& sheet) {
  // A sheet may name other regular files (itself, even); their sectors
  // carry no tags to check.
  const bool tagged = OnlyOurFiles(sheet);
  const auto& tracks = disc.tracks();
  std::int32_t budget = kMaxFramesRead;
  std::vector<std::uint8_t> buffer(26 * static_cast<std::size_t>(kSectorBytes));
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    const auto& track = tracks[t];
    Check(track.length_frames > 0);
    Check(std::int64_t{track.start_lba} + track.length_frames <= disc.lead_out_lba());
    // The first sector is the track's INDEX 01 frame of its file.
    auto first = drive.Execute(ReadCdBlock(track.start_lba, 1), buffer);
    Check(first.good());
    const auto& cue_track = sheet.tracks[t];
    const std::string& name = sheet.files[static_cast<std::size_t>(cue_track.file_index)].name;
    for (int k = 0; k < kFiles; ++k) {
      if (name == kFileNames[k]) {
        Check(buffer[0] == 0x5A && buffer[1] == k);
        Check((buffer[2] | buffer[3] << 8) == (cue_track.index01 & 0xFFFF));
      }
    }
    // Every sector of the track reads, as whole frames.
    for (std::int32_t lba = track.start_lba;
         lba < track.start_lba + track.length_frames && budget > 0;) {
      const std::int32_t count =
          std::min({26, track.start_lba + track.length_frames - lba, budget});
      Check(drive.Execute(ReadCdBlock(lba, count), buffer).good());
      for (std::int32_t s = 0; tagged && s < count; ++s)
        Check(WholeFrameOrSilence(&buffer[static_cast<std::size_t>(s) * kSectorBytes]));
      lba += count;
      budget -= count;
    }
  }
  // Past the end and before the start, the drive refuses.
  Check(!drive.Execute(ReadCdBlock(disc.lead_out_lba(), 1), buffer).good());
  Check(!drive.Execute(ReadCdBlock(-1, 1), buffer).good());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kFiles)
    return 0;
  const std::string& folder = Folder();
  // Most inputs change only the sheet; the files are written when theirs
  // changed.
  static std::array<int, kFiles> written = {-1, -1, -1};
  for (int k = 0; k < kFiles; ++k) {
    if (written[k] == data[k])
      continue;
    written[k] = data[k];
    const std::string path = folder + "/" + kFileNames[k];
    if (data[k] & 0x80) {
      ::unlink(path.c_str());
      continue;
    }
    WriteFile(path, Frames(k, data[k] & 0x3F, (data[k] & 0x40) != 0));
  }
  const std::string_view text(reinterpret_cast<const char*>(data + kFiles), size - kFiles);
  const std::string cue = folder + "/disc.cue";
  WriteFile(cue, text);

  auto disc = vyn::virtual_drive::LoadCueDisc(cue);
  if (!disc)
    return 0;
  auto sheet = vyn::virtual_drive::ParseCueSheet(text);
  Check(sheet.ok() && sheet->tracks.size() == disc->tracks().size());
  auto shared = std::make_shared<const Disc>(std::move(*disc));
  MmcDevice drive(0, shared);
  CheckToc(drive, *shared);
  CheckSectors(drive, *shared, *sheet);
  return 0;
}
