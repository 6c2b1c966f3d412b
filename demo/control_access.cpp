/*
 * Converts text between QString and Bstr and wraps single getters of the control, its drives and
 * its tracks. Each wrapper runs one interface call inside Checked and returns what that call
 * received. The conversions copy UTF-16 code units unchanged, and lengths are cast between the two
 * libraries' size types.
 */
#include "demo/control_access.h"

#include <string_view>

namespace vyn::demo {

Bstr ToBstr(const QString& text) {
  return Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<std::size_t>(text.size())));
}

QString FromBstr(const Bstr& text) {
  const std::u16string_view view = text.View();
  return QString(reinterpret_cast<const QChar*>(view.data()), static_cast<qsizetype>(view.size()));
}

ComPtr<IDrivesCollection> DrivesOf(IVynCDRipper& control) {
  ComPtr<IDrivesCollection> drives;
  // If Checked throws, the local pointer releases whatever it received as the exception leaves.
  Checked([&] { return control.get_Drives(drives.Receive()); });
  return drives;
}

ComPtr<ITracksCollection> TracksOf(IDrive& drive) {
  ComPtr<ITracksCollection> tracks;
  Checked([&] { return drive.get_Tracks(tracks.Receive()); });
  return tracks;
}

ComPtr<ICDDBRecordsCollection> RecordsOf(IDrive& drive) {
  ComPtr<ICDDBRecordsCollection> records;
  Checked([&] { return drive.get_CDDBRecords(records.Receive()); });
  return records;
}

QString NameOf(IDrive& drive) {
  Bstr name;
  Checked([&] { return drive.get_Name(name.Receive()); });
  return FromBstr(name);
}

LONG DurationOf(ITrack& track) {
  LONG seconds = 0;
  Checked([&] { return track.get_Duration(&seconds); });
  return seconds;
}

LONG SizeOf(ITrack& track) {
  LONG bytes = 0;
  Checked([&] { return track.get_Size(&bytes); });
  return bytes;
}

QString GenerateFilename(ITrack& track, const QString& name_template) {
  // The converted template is held in a named Bstr so that it outlives the call that reads it.
  const Bstr given = ToBstr(name_template);
  Bstr name;
  Checked([&] { return track.GenerateFilename(given.Get(), name.Receive()); });
  return FromBstr(name);
}

}  // namespace vyn::demo
