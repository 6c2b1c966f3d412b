// The track object's interface.
#include "automation/type_library_params.h"

namespace vyn::types {
namespace {

// Encoder extraction takes the output file name and whether to write a tag; both the direct and
// the queued encoder methods use this list.
constexpr Param kFilenameAndTag[] = {{u"szFilename", VT_BSTR, kIn}, {u"bWriteTag", VT_BOOL, kIn}};
// The template goes in and the generated name comes back as the retval.
constexpr Param kGenerate[] = {{u"szTemplate", VT_BSTR, kIn}, {u"szFilename", VT_BSTR, kOutRetval}};

// Both queue methods share this help text; unlike the direct methods, it does not call them
// asynchronous.
constexpr char16_t kQueueHelp[] = u"Add to queue track extraction task.";

using T = ITrack;
// Ids run from 1 to 8 in table order. Each queued method takes the same parameter list as its
// direct counterpart, so a script can switch between them without changing its arguments.
constexpr Member kTrackMembers[] = {
    Bind<T, &T::get_Duration>({u"Duration", 1, MemberKind::kPropertyGet, kLongOut,
                               u"Playing time of the track in seconds."}),
    Bind<T, &T::get_Size>({u"Size", 2, MemberKind::kPropertyGet, kLongOut,
                           u"Size of the track's audio in bytes, as extraction delivers it."}),
    Bind<T, &T::get_IsAudio>({u"IsAudio", 3, MemberKind::kPropertyGet, kBoolOut,
                              u"True for an audio track, false for a data track."}),
    Bind<T, &T::ExtractToWav>({u"ExtractToWav", 4, MemberKind::kMethod, kFilenameIn,
                               u"Extract the track to a WAV file. Note that this method works "
                               u"asynchronously."}),
    Bind<T, &T::ExtractToEncoder>({u"ExtractToEncoder", 5, MemberKind::kMethod, kFilenameAndTag,
                                   u"Extract the track through the external encoder. Note that "
                                   u"this method works asynchronously."}),
    Bind<T, &T::QueueExtractToWav>(
        {u"QueueExtractToWav", 6, MemberKind::kMethod, kFilenameIn, kQueueHelp}),
    Bind<T, &T::QueueExtractToEncoder>(
        {u"QueueExtractToEncoder", 7, MemberKind::kMethod, kFilenameAndTag, kQueueHelp}),
    Bind<T, &T::GenerateFilename>({u"GenerateFilename", 8, MemberKind::kMethod, kGenerate,
                                   u"Generate filename from CDDB record according to template."}),
};

}  // namespace

// The type entry for the track interface, with the same dual-interface flags as the other
// interfaces and the member table above.
constinit const tlb::Type kITrack{
    u"ITrack",
    ITrack::kIid,
    tlb::TypeKind::kInterface,
    kDualInterfaceFlags,
    u"This object is a CD track representation. It provides information about track and exposes "
    u"extraction methods. Extraction can also be queued.",
    kTrackMembers};

}  // namespace vyn::types
