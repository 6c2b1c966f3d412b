// The interfaces of external encoders, which the control calls but does
// not implement, and the PCM format record they take. Described only: no
// member of these has a call.
#include "automation/type_library_params.h"

namespace vyn::types {
namespace {

using tlb::kRecordType;

constexpr Param kSource[] = {{u"hSource", VT_I4, kIn}};
constexpr Param kFormat[] = {{u"nChannels", VT_I4, kIn},
                             {u"nSamplesPerSec", VT_I4, kIn},
                             {u"nBitsPerSample", VT_I4, kIn}};
constexpr Param kFormatRecord[] = {{u"pWfx", kRecordType | VT_BYREF, kIn, u"WAVEFORMATEX"}};
constexpr Param kQuality[] = {{u"fQuality", VT_R4, kIn}};
constexpr Param kAverageBitrate[] = {{u"nAvgBitrate", VT_I4, kIn}};
constexpr Param kBitrate[] = {{u"nBitrate", VT_I4, kIn}};
constexpr Param kData[] = {{u"data", VT_UI1 | VT_BYREF, kIn}, {u"Count", VT_I4, kIn}};
constexpr Param kTextIn[] = {{u"newVal", VT_BSTR, kIn}};

constexpr Member kEncoderMembers[] = {
    {u"Open", 1, MemberKind::kMethod, kFilenameIn, u"Open the output file."},
    {u"OpenHandle", 2, MemberKind::kMethod, kSource, u"Write the output to an open handle."},
    {u"SetInputFormat", 3, MemberKind::kMethod, kFormat, u"Set the format of the PCM input."},
    {u"SetInputFormatWFX", 4, MemberKind::kMethod, kFormatRecord,
     u"Set the format of the PCM input from a WAVEFORMATEX record."},
    {u"SetOutputFormatVBR", 5, MemberKind::kMethod, kQuality, u"Encode with a variable bitrate."},
    {u"SetOutputFormatABR", 6, MemberKind::kMethod, kAverageBitrate,
     u"Encode with an average bitrate."},
    {u"SetOutputFormatCBR", 7, MemberKind::kMethod, kBitrate, u"Encode with a constant bitrate."},
    {u"Write", 8, MemberKind::kMethod, kData, u"Encode a block of PCM input."},
    {u"Close", 9, MemberKind::kMethod, {}, u"Finish encoding and close the output."},
    {u"Filename", 10, MemberKind::kPropertyGet, kTextOut, u"Name of the output file."},
    {u"Filename", 10, MemberKind::kPropertyPut, kTextIn, u"Name of the output file."},
    {u"AddExtension", 11, MemberKind::kPropertyGet, kBoolOut,
     u"Add the format's extension to the file name."},
    {u"AddExtension", 11, MemberKind::kPropertyPut, kBoolIn,
     u"Add the format's extension to the file name."},
    {u"TagData", 12, MemberKind::kPropertyGet, kTextOut, u"Tag data written to the output."},
    {u"TagData", 12, MemberKind::kPropertyPut, kTextIn, u"Tag data written to the output."},
    {u"OverwritePrompt", 13, MemberKind::kPropertyGet, kBoolOut,
     u"Ask before an existing output file is overwritten."},
    {u"OverwritePrompt", 13, MemberKind::kPropertyPut, kBoolIn,
     u"Ask before an existing output file is overwritten."},
};

constexpr Member kEncoderEventMembers[] = {
    {u"OnError", 1, MemberKind::kMethod, kErrorMessageIn, u"The encoder has met an error."},
};

// Each tag is a string property with a get and a put.
constexpr Member kTagMembers[] = {
    {u"Title", 1, MemberKind::kPropertyGet, kTextOut, u"Title of the track."},
    {u"Title", 1, MemberKind::kPropertyPut, kTextIn, u"Title of the track."},
    {u"Artist", 2, MemberKind::kPropertyGet, kTextOut, u"Artist."},
    {u"Artist", 2, MemberKind::kPropertyPut, kTextIn, u"Artist."},
    {u"Album", 3, MemberKind::kPropertyGet, kTextOut, u"Album."},
    {u"Album", 3, MemberKind::kPropertyPut, kTextIn, u"Album."},
    {u"Year", 4, MemberKind::kPropertyGet, kTextOut, u"Year of release."},
    {u"Year", 4, MemberKind::kPropertyPut, kTextIn, u"Year of release."},
    {u"Genre", 5, MemberKind::kPropertyGet, kTextOut, u"Genre."},
    {u"Genre", 5, MemberKind::kPropertyPut, kTextIn, u"Genre."},
    {u"TrackNo", 6, MemberKind::kPropertyGet, kTextOut, u"Number of the track on the disc."},
    {u"TrackNo", 6, MemberKind::kPropertyPut, kTextIn, u"Number of the track on the disc."},
    {u"Comment", 7, MemberKind::kPropertyGet, kTextOut, u"Comment."},
    {u"Comment", 7, MemberKind::kPropertyPut, kTextIn, u"Comment."},
};

constexpr tlb::Field kWaveFormatFields[] = {
    {u"wFormatTag", VT_UI2},      {u"nChannels", VT_UI2},   {u"nSamplesPerSec", VT_UI4},
    {u"nAvgBytesPerSec", VT_UI4}, {u"nBlockAlign", VT_UI2}, {u"wBitsPerSample", VT_UI2},
    {u"cbSize", VT_UI2},
};

}  // namespace

constinit const tlb::Type kIVynAudioEncoder{u"IVynAudioEncoder",
                                            IVynAudioEncoder::kIid,
                                            tlb::TypeKind::kInterface,
                                            kDualInterfaceFlags | tlb::kHidden,
                                            u"External Audio Encoder's interface",
                                            kEncoderMembers};

constinit const tlb::Type kIVynAudioEncoderEvents{
    u"_IVynAudioEncoderEvents", DIID__IVynAudioEncoderEvents,
    tlb::TypeKind::kDispatch,   0,
    u"Audio Encoder Events",    kEncoderEventMembers};

constinit const tlb::Type kIAudioTag{u"IAudioTag",
                                     IAudioTag::kIid,
                                     tlb::TypeKind::kInterface,
                                     kDualInterfaceFlags | tlb::kHidden,
                                     u"Basic tagging support.",
                                     kTagMembers};

constinit const tlb::Type kWaveFormatRecord{
    u"tWAVEFORMATEX", GUID_NULL, tlb::TypeKind::kRecord, 0, u"", {}, {}, kWaveFormatFields};

constinit const tlb::Type kWaveFormatAlias{
    u"WAVEFORMATEX", GUID_NULL, tlb::TypeKind::kAlias, 0, u"", {}, {}, {}, &kWaveFormatRecord};

}  // namespace vyn::types
