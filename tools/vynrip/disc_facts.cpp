/*
 * Reads a disc's table of contents and ids through the IDiscLayout interface queried from the
 * drive. ReadDiscFacts first takes each track's sector count by position through IDrive::GetTrack.
 * It then walks the layout entries: the lead-out entry sets lead_out_lba, and every other entry
 * becomes a TocEntry with the sector count at the same position and an audio flag from its control
 * bits. Next come the CDDB id and the AccurateRip ids, which need that CDDB id parsed as hex.
 * Finally the first run of audio tracks yields the MusicBrainz id and URL. A member that fails
 * leaves its fact empty or skips its entry.
 */
#include "tools/vynrip/disc_facts.h"

#include <charconv>
#include <cstdio>

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/text/code_page.h"

namespace vyn::rip {
namespace {

constexpr long kLeadOutTrackNumber = 170;
constexpr long kDataBit = 0x04;  // in the CONTROL nibble
constexpr long kSectorBytes = 2352;

// Base 16 without a "0x" prefix, and every character must be consumed: "1a2b" gives 0x1a2b, while
// "" or "1a2g" give nothing.
std::optional<std::uint32_t> ParseHex32(const std::string& text) {
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::string CddbId(IDiscLayout* layout) {
  Bstr id;
  if (FAILED(layout->get_CddbDiscId(id.Receive())))
    return {};
  return WideToUtf8(id.View());
}

// Nothing is returned when the CDDB id is missing or not hex or when any layout member fails; the
// LONG ids are reinterpreted as unsigned 32-bit values.
std::optional<AccurateRipIds> AccurateRip(IDiscLayout* layout, const std::string& cddb_id) {
  LONG count = 0;
  LONG id1 = 0;
  LONG id2 = 0;
  std::optional<std::uint32_t> cddb = ParseHex32(cddb_id);
  if (!cddb || FAILED(layout->get_AccurateRipTrackCount(&count)) ||
      FAILED(layout->get_AccurateRipId1(&id1)) || FAILED(layout->get_AccurateRipId2(&id2)))
    return std::nullopt;
  return AccurateRipIds{static_cast<int>(count), static_cast<std::uint32_t>(id1),
                        static_cast<std::uint32_t>(id2), *cddb};
}

// Each track's extent as the control delivers it (its Size), keyed by position.
std::vector<long> TrackSectors(IDrive* drive, long count) {
  std::vector<long> sectors;
  for (long position = 1; position <= count; ++position) {
    ComPtr<ITrack> track;
    const bool got = SUCCEEDED(drive->GetTrack(position, track.Receive())) && track;
    sectors.push_back(got ? TrackSectorCount(track.Get()) : 0);
  }
  return sectors;
}

}  // namespace

// Size is in bytes and is divided by the 2352-byte raw sector, truncating: 235200 bytes give 100
// sectors. A failing or negative Size gives 0.
long TrackSectorCount(ITrack* track) {
  LONG bytes = 0;
  if (FAILED(track->get_Size(&bytes)) || bytes < 0)
    return 0;
  return bytes / kSectorBytes;
}

std::string AccurateRipLine(const AccurateRipIds& ids) {
  char count[16];
  // "%03d" of the count modulo 1000 always yields three digits: 12 gives "012" and 1002 gives
  // "002".
  std::snprintf(count, sizeof count, "%03d", ids.track_count % 1000);
  return std::string(count) + "-" + AccurateRipIdText(ids);
}

DiscFacts ReadDiscFacts(IDrive* drive, long track_count) {
  DiscFacts facts;
  ComPtr<IDrive> holder(drive);
  ComPtr<IDiscLayout> layout = holder.As<IDiscLayout>();
  if (!layout)
    return facts;
  LONG entries = 0;
  if (FAILED(layout->get_EntryCount(&entries)))
    return facts;
  const std::vector<long> sectors = TrackSectors(drive, track_count);
  // Layout entries are numbered from 1. Sector counts are matched by the order of the kept
  // entries: the n-th non-lead-out entry added to toc takes the n-th track's count, or 0 past the
  // end.
  for (LONG entry = 1; entry <= entries; ++entry) {
    LONG number = 0;
    LONG lba = 0;
    LONG adr_control = 0;
    if (FAILED(layout->EntryTrackNumber(entry, &number)) ||
        FAILED(layout->EntryStartAddress(entry, &lba)) ||
        FAILED(layout->EntryAdrControl(entry, &adr_control)))
      continue;
    if (number == kLeadOutTrackNumber) {
      facts.lead_out_lba = lba;
      continue;
    }
    const std::size_t position = facts.toc.size();
    facts.toc.push_back({static_cast<int>(number), lba,
                         position < sectors.size() ? sectors[position] : 0,
                         (adr_control & kDataBit) == 0});
  }
  facts.cddb_id = CddbId(layout.Get());
  facts.accuraterip_ids = AccurateRip(layout.Get(), facts.cddb_id);

  // The audio tracks up to the first data track: a data session after the
  // audio is left out, and the audio ends where its last track ends.
  AudioToc audio;
  // Data tracks before the first audio track are skipped, and the first data track after audio
  // ends the run. The lead-out is the last audio track's start plus its sectors: a start of 150
  // with 20000 sectors gives 20150.
  for (const TocEntry& entry : facts.toc) {
    if (!entry.audio) {
      if (!audio.starts.empty())
        break;
      continue;
    }
    if (audio.starts.empty())
      audio.first_track = entry.number;
    audio.starts.push_back(entry.start_lba);
    audio.lead_out = entry.start_lba + entry.sectors;
  }
  // Without any audio track the MusicBrainz facts stay empty and audio stays unset.
  if (!audio.starts.empty()) {
    facts.musicbrainz_id = MusicBrainzDiscId(audio).value_or("");
    facts.musicbrainz_url = MusicBrainzLookupUrl(audio).value_or("");
    facts.audio = audio;
  }
  return facts;
}

}  // namespace vyn::rip
