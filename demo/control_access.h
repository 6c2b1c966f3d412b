// The members of the control the form uses, each called through the dual
// interface's vtable and checked: a failure throws ControlError with the
// control's text. Strings cross as BSTRs (the callee allocates what it
// returns, Bstr frees it) and meet the form as QStrings.
//
// Home thread: the GUI thread, the control's apartment.
#pragma once

#include <QString>

#include "automation/interfaces.h"
#include "demo/control_call.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace vyn::demo {

Bstr ToBstr(const QString& text);
QString FromBstr(const Bstr& text);

ComPtr<IDrivesCollection> DrivesOf(IVynCDRipper& control);
ComPtr<ITracksCollection> TracksOf(IDrive& drive);
ComPtr<ICDDBRecordsCollection> RecordsOf(IDrive& drive);

template <class Collection>
LONG CountOf(Collection& collection) {
  LONG count = 0;
  Checked([&] { return collection.get_Count(&count); });
  return count;
}

// Element `index` (from 1).
template <class Collection>
ComPtr<typename Collection::ElementInterface> ItemOf(Collection& collection, LONG index) {
  ComPtr<typename Collection::ElementInterface> item;
  Checked([&] { return collection.get_Item(index, item.Receive()); });
  return item;
}

QString NameOf(IDrive& drive);
LONG DurationOf(ITrack& track);
LONG SizeOf(ITrack& track);
QString GenerateFilename(ITrack& track, const QString& name_template);

}  // namespace vyn::demo
