// rip.json: the facts of rip.log for programs. The schema is documented in
// tools/README.md; checksums are 8-digit lower-case hex strings, absent
// values are null.
#include <cstdio>

#include "tools/vynrip/rip_report.h"

namespace vyn::rip {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      // Six characters plus the terminator fit the 8-byte buffer.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string OrNull(const std::string& text) {
  // An empty value is written as null, so an empty string and an absent value read the same in
  // rip.json.
  return text.empty() ? "null" : Quoted(text);
}

const char* Bool(bool value) {
  return value ? "true" : "false";
}

// Members of one object, joined with commas as they are added.
class Members {
 public:
  // `indent` is the indentation of the closing brace; each member goes one level (two spaces)
  // deeper.
  explicit Members(std::string indent) : indent_(std::move(indent)) {}
  // The name is quoted, but the value goes in as given. Callers must pass finished JSON: a quoted
  // string, a number, a literal or a closed nested object.
  void Add(const std::string& name, const std::string& value) {
    text_ += (text_.empty() ? "" : ",\n") + indent_ + "  " + Quoted(name) + ": " + value;
  }
  std::string Close() const { return "{\n" + text_ + "\n" + indent_ + "}"; }

 private:
  std::string indent_;
  std::string text_;
};

// Each item is already-formatted JSON. A nested object must have been built with indent + "  " so
// that its closing brace lines up with the item's position.
std::string Array(const std::vector<std::string>& items, const std::string& indent) {
  // An empty list is written on one line as [] rather than as an empty pair of brackets across
  // lines.
  if (items.empty())
    return "[]";
  std::string text = "[\n";
  for (std::size_t i = 0; i < items.size(); ++i)
    text += indent + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  return text + indent + "]";
}

std::string VerdictObject(const AccurateRipVerdict& verdict, const std::string& indent) {
  Members members(indent);
  members.Add("status", Quoted(AccurateRipStatusKey(verdict.status)));
  // Confidence and version are written only for an accurate verdict and are null otherwise;
  // best_other is always written.
  const bool accurate = verdict.status == AccurateRipStatus::kAccurate;
  members.Add("confidence", accurate ? std::to_string(verdict.confidence) : "null");
  members.Add("version", accurate ? std::to_string(verdict.version) : "null");
  members.Add("best_other", std::to_string(verdict.best_other));
  return members.Close();
}

std::string TrackObject(const TrackReport& track, const std::string& indent) {
  Members members(indent);
  members.Add("number", std::to_string(track.number));
  members.Add("file", Quoted(track.file));
  members.Add("title", OrNull(track.title));
  members.Add("start_lba", std::to_string(track.start_lba));
  members.Add("sectors", std::to_string(track.sectors));
  // Without a result, every checksum and measurement is null. The LBA lists, re-reads and jitter
  // misses are still written.
  const bool measured = track.has_result;
  members.Add("complete", measured ? Bool(track.complete) : "null");
  members.Add("crc32", measured ? Quoted(Hex8(track.crc32)) : "null");
  members.Add("accuraterip_v1", measured ? Quoted(Hex8(track.accuraterip_v1)) : "null");
  members.Add("accuraterip_v2", measured ? Quoted(Hex8(track.accuraterip_v2)) : "null");
  members.Add("peak", measured ? std::to_string(track.peak) : "null");
  std::vector<std::string> lbas;
  for (long lba : track.unreadable_lbas)
    lbas.push_back(std::to_string(lba));
  // The array is the value of a member at indent + "  ", so its items and closing bracket use that
  // indentation.
  members.Add("unreadable_lbas", Array(lbas, indent + "  "));
  // The vector is cleared and reused for the second list.
  lbas.clear();
  for (long lba : track.recovered_lbas)
    lbas.push_back(std::to_string(lba));
  members.Add("recovered_lbas", Array(lbas, indent + "  "));
  members.Add("rereads", std::to_string(track.rereads));
  members.Add("jitter_misses", std::to_string(track.jitter_misses));
  members.Add("accuraterip", VerdictObject(track.verdict, indent + "  "));
  return members.Close();
}

}  // namespace

// The root object has no indentation. Its arrays sit at two spaces and their objects at four,
// matching the indents passed to Array and to each item.
std::string RipJsonText(const RipReport& report) {
  Members root("");
  root.Add("program", Quoted(report.program));
  root.Add("date", Quoted(report.date));
  root.Add("drive", Quoted(report.drive));
  root.Add("read_offset", std::to_string(report.read_offset));
  root.Add("secure", Bool(report.secure));
  root.Add("format", Quoted(report.format));
  root.Add("album", OrNull(report.album));
  root.Add("performer", OrNull(report.album_performer));
  root.Add("cddb_disc_id", OrNull(report.cddb_id));
  // When the ids are absent, the whole accuraterip member is null, and the URL and note are not
  // written at all.
  if (report.accuraterip_ids) {
    Members ids("  ");
    ids.Add("track_count", std::to_string(report.accuraterip_ids->track_count));
    ids.Add("id1", Quoted(Hex8(report.accuraterip_ids->id1)));
    ids.Add("id2", Quoted(Hex8(report.accuraterip_ids->id2)));
    ids.Add("cddb", Quoted(Hex8(report.accuraterip_ids->cddb)));
    ids.Add("url", Quoted(report.accuraterip_url));
    ids.Add("note", OrNull(report.accuraterip_note));
    root.Add("accuraterip", ids.Close());
  } else {
    root.Add("accuraterip", "null");
  }
  root.Add("musicbrainz_disc_id", OrNull(report.musicbrainz_id));
  root.Add("musicbrainz_url", OrNull(report.musicbrainz_url));
  std::vector<std::string> toc;
  for (const TocEntry& entry : report.toc) {
    Members members("    ");
    members.Add("number", std::to_string(entry.number));
    members.Add("start_lba", std::to_string(entry.start_lba));
    members.Add("sectors", std::to_string(entry.sectors));
    members.Add("audio", Bool(entry.audio));
    toc.push_back(members.Close());
  }
  root.Add("toc", Array(toc, "  "));
  root.Add("lead_out_lba", std::to_string(report.lead_out_lba));
  std::vector<std::string> tracks;
  for (const TrackReport& track : report.tracks)
    tracks.push_back(TrackObject(track, "    "));
  root.Add("tracks", Array(tracks, "  "));
  root.Add("summary", Quoted(RipSummary(report)));
  // Ends with a newline, so the file ends in one.
  return root.Close() + "\n";
}

}  // namespace vyn::rip
