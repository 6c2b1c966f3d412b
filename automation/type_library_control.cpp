// The control's default interface and its event source.
#include "automation/type_library_params.h"

namespace vyn::types {
namespace {

// Every out parameter here is kOutRetval, so a late-binding caller receives it as the call's
// return value. The type name and IID say which interface the returned dispatch pointer carries.
constexpr Param kDrivesOut[] = {
    {u"pVal", VT_DISPATCH, kOutRetval, u"IDrivesCollection", IDrivesCollection::kIid}};
constexpr Param kEncoderOut[] = {
    {u"pVal", VT_DISPATCH, kOutRetval, u"IVynAudioEncoder", IVynAudioEncoder::kIid}};
// Typed like kEncoderOut, so the value the Encoder get returns can be handed straight back to the
// put.
constexpr Param kEncoderIn[] = {
    {u"newVal", VT_DISPATCH, kIn, u"IVynAudioEncoder", IVynAudioEncoder::kIid}};
// Drive numbers start at 1, matching Drives.Item.
constexpr Param kGetDrive[] = {{u"dwNumber", VT_I4, kIn},
                               {u"lpDrive", VT_DISPATCH, kOutRetval, u"IDrive", IDrive::kIid}};

// Each help string is shared by a property's get and put, so both halves of the property show the
// same text.
constexpr char16_t kEncoderHelp[] =
    u"External audio encoder used by 'ExtractToEncoder' and 'QueueExtractToEncoder'.";
constexpr char16_t kJitterHelp[] =
    u"Turns jitter correction on or off. Jitter correction makes extraction slower.";
constexpr char16_t kOverwriteHelp[] = u"Ask before an existing file is overwritten by extraction.";

using R = IVynCDRipper;
// A get and a put sharing a name and dispid form one property. Examples are Encoder at 4,
// JitterCorrection at 5 and OverwritePrompt at 10, and both entries must keep the same name and
// dispid. Dispids in this table start at 2. GetDriveNumber and GetDrive repeat Drives.Count and
// Drives.Item as methods. RunQueue only starts the queued work, per its help, so completion is
// reported through the events below.
constexpr Member kRipperMembers[] = {
    Bind<R, &R::get_Drives>({u"Drives", 2, MemberKind::kPropertyGet, kDrivesOut,
                             u"Collection of the CD drives found in the system."}),
    Bind<R, &R::CancelExtraction>({u"CancelExtraction",
                                   3,
                                   MemberKind::kMethod,
                                   {},
                                   u"Cancel extraction. If batch extraction is running, whole "
                                   u"batch will be cancelled."}),
    Bind<R, &R::get_Encoder>({u"Encoder", 4, MemberKind::kPropertyGet, kEncoderOut, kEncoderHelp}),
    Bind<R, &R::put_Encoder>({u"Encoder", 4, MemberKind::kPropertyPut, kEncoderIn, kEncoderHelp}),
    Bind<R, &R::get_JitterCorrection>(
        {u"JitterCorrection", 5, MemberKind::kPropertyGet, kBoolOut, kJitterHelp}),
    Bind<R, &R::put_JitterCorrection>(
        {u"JitterCorrection", 5, MemberKind::kPropertyPut, kBoolIn, kJitterHelp}),
    Bind<R, &R::RunQueue>({u"RunQueue",
                           6,
                           MemberKind::kMethod,
                           {},
                           u"Start extraction of the queued tasks. Note that this method works "
                           u"asynchronously."}),
    Bind<R, &R::ClearQueue>({u"ClearQueue",
                             7,
                             MemberKind::kMethod,
                             {},
                             u"Remove every task from the extraction queue."}),
    Bind<R, &R::GetDriveNumber>({u"GetDriveNumber", 8, MemberKind::kMethod, kLongOut,
                                 u"Number of CD drives; the same as 'Drives.Count'."}),
    Bind<R, &R::GetDrive>({u"GetDrive", 9, MemberKind::kMethod, kGetDrive,
                           u"Drive by its number, starting at 1; the same as 'Drives.Item'."}),
    Bind<R, &R::get_OverwritePrompt>(
        {u"OverwritePrompt", 10, MemberKind::kPropertyGet, kBoolOut, kOverwriteHelp}),
    Bind<R, &R::put_OverwritePrompt>(
        {u"OverwritePrompt", 10, MemberKind::kPropertyPut, kBoolIn, kOverwriteHelp}),
};

// The only argument of OnProgress: how far the current track has got, in percent.
constexpr Param kPercentDone[] = {{u"PercentDone", VT_I4, kIn}};

// Unlike the interface tables, these entries are plain Member values without Bind. This interface
// is the source in kRipperImplements, an outgoing interface the control does not implement, so
// there is no method to bind. Dispids come from named constants rather than literals.
constexpr Member kEventMembers[] = {
    {u"OnProgress", kDispidOnProgress, MemberKind::kMethod, kPercentDone,
     u"Extraction progress of the current track, in percent."},
    {u"OnExtractionStart",
     kDispidOnExtractionStart,
     MemberKind::kMethod,
     {},
     u"Extraction of a track has started."},
    {u"OnExtractionEnd",
     kDispidOnExtractionEnd,
     MemberKind::kMethod,
     {},
     u"Extraction of a track has ended."},
    {u"OnExtractionError", kDispidOnExtractionError, MemberKind::kMethod, kErrorMessageIn,
     u"Extraction has failed; the rest of the run is not done."},
    {u"OnJitterDetected",
     kDispidOnJitterDetected,
     MemberKind::kMethod,
     {},
     u"Jitter correction could not align a chunk of audio."},
    {u"OnDiskChanged",
     kDispidOnDiskChanged,
     MemberKind::kMethod,
     {},
     u"The disc in a drive has changed."},
};

}  // namespace

// The ripper's default dual interface; its members are kRipperMembers.
constinit const tlb::Type kIVynCDRipper{u"IVynCDRipper",           IVynCDRipper::kIid,
                                        tlb::TypeKind::kInterface, kDualInterfaceFlags,
                                        u"Tarnwell Control",       kRipperMembers};

// A pure dispinterface with flags 0 and a DIID, unlike the dual interfaces. Sinks receive its
// members only through dispatch calls.
constinit const tlb::Type kIVynCDRipperEvents{u"_IVynCDRipperEvents",     DIID__IVynCDRipperEvents,
                                              tlb::TypeKind::kDispatch,   0,
                                              u"Tarnwell Control Events", kEventMembers};

}  // namespace vyn::types
