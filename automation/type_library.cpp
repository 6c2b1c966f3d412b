// The library and its classes; the interfaces are in type_library_*.cpp.
#include "automation/type_library.h"

#include "automation/class_ids.h"

namespace vyn {
namespace types {
namespace {

using tlb::Implemented;
using tlb::kImplDefault;
using tlb::kImplSource;
using tlb::TypeKind;

// The ripper class implements three interfaces. IVynCDRipper is its default. The event
// dispinterface is flagged both default and source, which marks it as the class's outgoing events
// interface. IVynRipperReading has flags 0, so it is neither default nor source.
constexpr Implemented kRipperImplements[] = {{&kIVynCDRipper, kImplDefault},
                                             {&kIVynCDRipperEvents, kImplDefault | kImplSource},
                                             {&kIVynRipperReading, 0}};
// Each collection class implements only its collection interface, flagged as default.
constexpr Implemented kDrivesImplements[] = {{&kIDrivesCollection, kImplDefault}};
// Drive has IDrive as default and IDiscLayout as a second interface with no flags. Track follows
// the same pattern with ITrackResult.
constexpr Implemented kDriveImplements[] = {{&kIDrive, kImplDefault}, {&kIDiscLayout, 0}};
constexpr Implemented kTracksImplements[] = {{&kITracksCollection, kImplDefault}};
constexpr Implemented kTrackImplements[] = {{&kITrack, kImplDefault}, {&kITrackResult, 0}};
constexpr Implemented kRecordsImplements[] = {{&kICDDBRecordsCollection, kImplDefault}};
constexpr Implemented kRecordImplements[] = {{&kICDDBRecord, kImplDefault}};

}  // namespace

// Among the classes in this file, only the ripper's flags include kCanCreate and kControl. The
// empty braces leave the member list empty, because a coclass lists the interfaces it implements
// rather than members.
constinit const tlb::Type kVynCDRipperClass{
    u"VynCDRipper",
    CLSID_VynCDRipper,
    TypeKind::kCoClass,
    tlb::kCanCreate | tlb::kControl,
    u"This control is created to help you add audio CD ripping ability to your programs.",
    {},
    kRipperImplements};
// Flags 0: this class has neither kCanCreate nor kControl. The same holds for the other non-ripper
// classes below.
constinit const tlb::Type kDrivesCollectionClass{u"DrivesCollection",
                                                 CLSID_DrivesCollection,
                                                 TypeKind::kCoClass,
                                                 0,
                                                 u"Collection of 'Drive' objects.",
                                                 {},
                                                 kDrivesImplements};
constinit const tlb::Type kDriveClass{
    u"Drive",
    CLSID_Drive,
    TypeKind::kCoClass,
    0,
    u"Drive object exposes methods and properties to deal with CD drives.",
    {},
    kDriveImplements};
constinit const tlb::Type kTracksCollectionClass{u"TracksCollection",
                                                 CLSID_TracksCollection,
                                                 TypeKind::kCoClass,
                                                 0,
                                                 u"Collection of 'Track' objects.",
                                                 {},
                                                 kTracksImplements};
constinit const tlb::Type kTrackClass{
    u"Track",
    CLSID_Track,
    TypeKind::kCoClass,
    0,
    u"This object is a CD track representation. It provides information about track and exposes "
    u"extraction methods. Extraction can also be queued.",
    {},
    kTrackImplements};
constinit const tlb::Type kCDDBRecordsCollectionClass{u"CDDBRecordsCollection",
                                                      CLSID_CDDBRecordsCollection,
                                                      TypeKind::kCoClass,
                                                      0,
                                                      u"Collection of CDDB records.",
                                                      {},
                                                      kRecordsImplements};
constinit const tlb::Type kCDDBRecordClass{
    u"CDDBRecord",
    CLSID_CDDBRecord,
    TypeKind::kCoClass,
    0,
    u"This object represents CDDB record. All CDDB data is stored internally. It will be then "
    u"used in creating tags for compressed audio files and generating filenames.",
    {},
    kRecordImplements};

}  // namespace types

namespace {

// Holds every table declared in the header's types namespace, 23 in all, each listed once. Each
// coclass comes right before its own interfaces. FindLibraryType searches only this list, so a new
// table missing from it cannot be found. The alias is listed after the record it points to.
constexpr const tlb::Type* kTypes[] = {
    &types::kVynCDRipperClass,
    &types::kIVynCDRipper,
    &types::kIVynRipperReading,
    &types::kIVynCDRipperEvents,
    &types::kDrivesCollectionClass,
    &types::kIDrivesCollection,
    &types::kDriveClass,
    &types::kIDrive,
    &types::kIDiscLayout,
    &types::kTracksCollectionClass,
    &types::kITracksCollection,
    &types::kTrackClass,
    &types::kITrack,
    &types::kITrackResult,
    &types::kCDDBRecordsCollectionClass,
    &types::kICDDBRecordsCollection,
    &types::kCDDBRecordClass,
    &types::kICDDBRecord,
    &types::kIVynAudioEncoder,
    &types::kIVynAudioEncoderEvents,
    &types::kIAudioTag,
    &types::kWaveFormatRecord,
    &types::kWaveFormatAlias,
};

}  // namespace

// The version comes from kTypeLibraryMajor and kTypeLibraryMinor, giving 1.0. The type list is
// kTypes above, in the same order.
constinit const tlb::Library kVynTypeLibrary{tlb::kFormatVersion,
                                             u"VYNCTLLib",
                                             LIBID_VYNCTLLib,
                                             kTypeLibraryMajor,
                                             kTypeLibraryMinor,
                                             0,
                                             tlb::SysKind::kLinux64,
                                             u"Tarnwell Control 1.0",
                                             kTypes};

// constinit forces the library to be initialised at compile time. Code running during other files'
// static initialisation therefore already sees a complete object.
const tlb::Library& VynTypeLibrary() {
  return kVynTypeLibrary;
}

// GUID_NULL is rejected first because the WAVEFORMATEX record and its alias both carry GUID_NULL.
// Without the check, a null lookup would return the record, which comes first in kTypes.
const tlb::Type* FindLibraryType(REFGUID guid) {
  if (guid == GUID_NULL)
    return nullptr;
  // Linear scan in kTypes order; the first match wins if two tables ever share a GUID.
  for (const tlb::Type* type : kVynTypeLibrary.types) {
    if (type->guid == guid)
      return type;
  }
  return nullptr;
}

}  // namespace vyn
