// vynrip toc: the disc's tracks and its ids (CDDB, AccurateRip,
// MusicBrainz). Duration, size and the audio flag come from the Track
// objects; each track's own number, start addresses and the ids from the
// drive's disc-layout interface, when the control offers it.
#include <cstdio>
#include <map>

#include "platform/com/bstr.h"
#include "platform/text/code_page.h"
#include "tools/vynrip/com_session.h"
#include "tools/vynrip/commands.h"
#include "tools/vynrip/control_error.h"
#include "tools/vynrip/disc_facts.h"
#include "tools/vynrip/disc_numbers.h"
#include "tools/vynrip/drive_text.h"
#include "tools/vynrip/exit_status.h"

namespace vyn::rip {
namespace {

// Entries with this number mark the lead-out, not a track, so they are kept out of the start map.
constexpr long kLeadOutTrackNumber = 170;

// Start addresses by track number, from the layout's entries.
std::map<long, long> TrackStarts(IDiscLayout* layout) {
  // If the entry count cannot be read, the map stays empty and every track prints "-" as its
  // start.
  std::map<long, long> starts;
  LONG entries = 0;
  if (FAILED(layout->get_EntryCount(&entries)))
    return starts;
  // Entries are numbered from 1. An entry whose number or address fails to read is skipped, and a
  // repeated track number keeps the last address.
  for (LONG entry = 1; entry <= entries; ++entry) {
    LONG number = 0;
    LONG lba = 0;
    if (SUCCEEDED(layout->EntryTrackNumber(entry, &number)) &&
        SUCCEEDED(layout->EntryStartAddress(entry, &lba)) && number != kLeadOutTrackNumber)
      starts[number] = lba;
  }
  return starts;
}

// Gives a printable line in every case: a null layout or a failed call yields a "not available"
// reason instead of an id.
std::string DiscIdLine(IDiscLayout* layout) {
  if (!layout)
    return "not available (this control does not expose the disc layout)";
  Bstr id;
  if (Result<void> got = CallControl([&] { return layout->get_CddbDiscId(id.Receive()); }); !got)
    return "not available (" + got.error().message + ")";
  return WideToUtf8(id.View());
}

}  // namespace

int RunTocCommand(const Options& options) {
  auto session = ComSession::Open();
  if (!session)
    return ReportFailure(session.error().message);
  auto drive = session->Drive(options.drive);
  if (!drive)
    return ReportFailure(drive.error().message);
  IDrive* d = drive->Get();
  std::printf("Drive %d: %s\n", options.drive, DriveName(d).c_str());
  std::optional<long> count = TrackCount(d);
  // A missing count and a count of zero are both treated as an empty drive.
  if (!count || *count == 0)
    return ReportFailure("drive " + std::to_string(options.drive) + " has no disc");

  ComPtr<IDiscLayout> layout = drive->As<IDiscLayout>();
  // Without the layout interface, the map is empty and only the start column loses its values.
  std::map<long, long> starts = layout ? TrackStarts(layout.Get()) : std::map<long, long>{};
  LONG disc_seconds = 0;
  (void)d->get_Duration(&disc_seconds);
  std::printf("Tracks: %ld, %s\n", *count, MinutesSeconds(disc_seconds).c_str());
  std::printf("CDDB disc id: %s\n", DiscIdLine(layout.Get()).c_str());
  const DiscFacts facts = ReadDiscFacts(d, *count);
  std::printf("AccurateRip ids: %s\n", facts.accuraterip_ids
                                           ? AccurateRipLine(*facts.accuraterip_ids).c_str()
                                           : "not available");
  std::printf("MusicBrainz disc id: %s\n",
              facts.musicbrainz_id.empty() ? "not available" : facts.musicbrainz_id.c_str());
  std::printf("%5s  %-20s  %8s  %10s  %s\n", "track", "start (mm:ss.ff lba)", "duration",
              "size (MiB)", "audio");
  // Track numbers come from the disc, not from positions, so a disc starting at track 2 prints 2
  // for position 1.
  const std::vector<int> numbers = DiscTrackNumbers(d, *count);
  for (long position = 1; position <= *count; ++position) {
    // GetTrack takes 1-based positions, so position 1 reads numbers[0].
    const long number = numbers[static_cast<std::size_t>(position - 1)];
    ComPtr<ITrack> track;
    // One unreadable track stops the whole listing with a failure status.
    if (Result<void> got = CallControl([&] { return d->GetTrack(position, track.Receive()); });
        !got)
      return ReportFailure(got.error().message);
    LONG seconds = 0;
    LONG bytes = 0;
    VARIANT_BOOL audio = VARIANT_FALSE;
    // The three reads are chained: the first failing HRESULT skips the rest and is the one
    // reported.
    Result<void> read = CallControl([&] {
      HRESULT hr = track->get_Duration(&seconds);
      if (SUCCEEDED(hr))
        hr = track->get_Size(&bytes);
      if (SUCCEEDED(hr))
        hr = track->get_IsAudio(&audio);
      return hr;
    });
    if (!read)
      return ReportFailure("track " + std::to_string(number) + ": " + read.error().message);
    std::string start = "-";
    // Looked up by track number, because TrackStarts keys its map by the layout's track numbers.
    if (auto found = starts.find(number); found != starts.end())
      start = FramePosition(found->second) + " " + std::to_string(found->second);
    // For example, 52,920,000 bytes divided by 1,048,576 prints as 50.47 MiB.
    std::printf("%5ld  %-20s  %8s  %10.2f  %s\n", number, start.c_str(),
                MinutesSeconds(seconds).c_str(), static_cast<double>(bytes) / 1048576.0,
                audio ? "yes" : "no");
  }
  return kExitOk;
}

}  // namespace vyn::rip
