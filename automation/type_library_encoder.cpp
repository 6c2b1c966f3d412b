// The interfaces of external encoders, which the control calls but does
// not implement, and the PCM format record they take. Every member is
// bound, so an encoder built on the generic IDispatch can be scripted by a
// late-binding host: Write takes the first byte of the block by reference,
// SetInputFormatWFX the record by reference.
#include "automation/type_library_params.h"

namespace vyn::types {
namespace {

using tlb::kRecordType;

// The handle travels as a 32-bit VT_I4 value.
constexpr Param kSource[] = {{u"hSource", VT_I4, kIn}};
// The format as three separate values, the alternative to passing a whole record to
// SetInputFormatWFX.
constexpr Param kFormat[] = {{u"nChannels", VT_I4, kIn},
                             {u"nSamplesPerSec", VT_I4, kIn},
                             {u"nBitsPerSample", VT_I4, kIn}};
// The type name is the alias WAVEFORMATEX, which kWaveFormatAlias resolves to the tWAVEFORMATEX
// record. VT_BYREF passes the record by reference. There is no IID because records have none.
constexpr Param kFormatRecord[] = {{u"pWfx", kRecordType | VT_BYREF, kIn, u"WAVEFORMATEX"}};
// Quality for variable bitrate, as a 4-byte float.
constexpr Param kQuality[] = {{u"fQuality", VT_R4, kIn}};
constexpr Param kAverageBitrate[] = {{u"nAvgBitrate", VT_I4, kIn}};
constexpr Param kBitrate[] = {{u"nBitrate", VT_I4, kIn}};
// VT_UI1 | VT_BYREF passes the first byte of the block by reference, and Count gives the block's
// length. A host writing 4096 bytes passes a reference to byte 0 and 4096.
constexpr Param kData[] = {{u"data", VT_UI1 | VT_BYREF, kIn}, {u"Count", VT_I4, kIn}};
// Used only by the Filename and TagData puts in this file.
constexpr Param kTextIn[] = {{u"newVal", VT_BSTR, kIn}};

using E = IVynAudioEncoder;
// Dispids run 1 to 13. Members 10 to 13 are properties whose get and put share a name and dispid.
// Methods 1 to 9 follow the usual order of use: open the output, set the input and output formats,
// write blocks, then close.
constexpr Member kEncoderMembers[] = {
    Bind<E, &E::Open>({u"Open", 1, MemberKind::kMethod, kFilenameIn, u"Open the output file."}),
    Bind<E, &E::OpenHandle>(
        {u"OpenHandle", 2, MemberKind::kMethod, kSource, u"Write the output to an open handle."}),
    Bind<E, &E::SetInputFormat>(
        {u"SetInputFormat", 3, MemberKind::kMethod, kFormat, u"Set the format of the PCM input."}),
    Bind<E, &E::SetInputFormatWFX>(
        {u"SetInputFormatWFX", 4, MemberKind::kMethod, kFormatRecord,
         u"Set the format of the PCM input from a WAVEFORMATEX record."}),
    Bind<E, &E::SetOutputFormatVBR>({u"SetOutputFormatVBR", 5, MemberKind::kMethod, kQuality,
                                     u"Encode with a variable bitrate."}),
    Bind<E, &E::SetOutputFormatABR>({u"SetOutputFormatABR", 6, MemberKind::kMethod, kAverageBitrate,
                                     u"Encode with an average bitrate."}),
    Bind<E, &E::SetOutputFormatCBR>({u"SetOutputFormatCBR", 7, MemberKind::kMethod, kBitrate,
                                     u"Encode with a constant bitrate."}),
    Bind<E, &E::Write>({u"Write", 8, MemberKind::kMethod, kData, u"Encode a block of PCM input."}),
    Bind<E, &E::Close>(
        {u"Close", 9, MemberKind::kMethod, {}, u"Finish encoding and close the output."}),
    Bind<E, &E::get_Filename>(
        {u"Filename", 10, MemberKind::kPropertyGet, kTextOut, u"Name of the output file."}),
    Bind<E, &E::put_Filename>(
        {u"Filename", 10, MemberKind::kPropertyPut, kTextIn, u"Name of the output file."}),
    Bind<E, &E::get_AddExtension>({u"AddExtension", 11, MemberKind::kPropertyGet, kBoolOut,
                                   u"Add the format's extension to the file name."}),
    Bind<E, &E::put_AddExtension>({u"AddExtension", 11, MemberKind::kPropertyPut, kBoolIn,
                                   u"Add the format's extension to the file name."}),
    Bind<E, &E::get_TagData>(
        {u"TagData", 12, MemberKind::kPropertyGet, kTextOut, u"Tag data written to the output."}),
    Bind<E, &E::put_TagData>(
        {u"TagData", 12, MemberKind::kPropertyPut, kTextIn, u"Tag data written to the output."}),
    Bind<E, &E::get_OverwritePrompt>({u"OverwritePrompt", 13, MemberKind::kPropertyGet, kBoolOut,
                                      u"Ask before an existing output file is overwritten."}),
    Bind<E, &E::put_OverwritePrompt>({u"OverwritePrompt", 13, MemberKind::kPropertyPut, kBoolIn,
                                      u"Ask before an existing output file is overwritten."}),
};

// The encoder's only event, dispid 1. It takes the same error-message parameters as the ripper's
// OnExtractionError. It is a plain Member because no method is bound to it.
constexpr Member kEncoderEventMembers[] = {
    {u"OnError", 1, MemberKind::kMethod, kErrorMessageIn, u"The encoder has met an error."},
};

// Each tag is a string property with a get and a put.
using Tag = IAudioTag;
// Dispids 1 to 7, each a get and put pair. Every tag is text, including Year and TrackNo, so track
// 3 is passed as the string "3".
constexpr Member kTagMembers[] = {
    Bind<Tag, &Tag::get_Title>(
        {u"Title", 1, MemberKind::kPropertyGet, kTextOut, u"Title of the track."}),
    Bind<Tag, &Tag::put_Title>(
        {u"Title", 1, MemberKind::kPropertyPut, kTextIn, u"Title of the track."}),
    Bind<Tag, &Tag::get_Artist>({u"Artist", 2, MemberKind::kPropertyGet, kTextOut, u"Artist."}),
    Bind<Tag, &Tag::put_Artist>({u"Artist", 2, MemberKind::kPropertyPut, kTextIn, u"Artist."}),
    Bind<Tag, &Tag::get_Album>({u"Album", 3, MemberKind::kPropertyGet, kTextOut, u"Album."}),
    Bind<Tag, &Tag::put_Album>({u"Album", 3, MemberKind::kPropertyPut, kTextIn, u"Album."}),
    Bind<Tag, &Tag::get_Year>(
        {u"Year", 4, MemberKind::kPropertyGet, kTextOut, u"Year of release."}),
    Bind<Tag, &Tag::put_Year>({u"Year", 4, MemberKind::kPropertyPut, kTextIn, u"Year of release."}),
    Bind<Tag, &Tag::get_Genre>({u"Genre", 5, MemberKind::kPropertyGet, kTextOut, u"Genre."}),
    Bind<Tag, &Tag::put_Genre>({u"Genre", 5, MemberKind::kPropertyPut, kTextIn, u"Genre."}),
    Bind<Tag, &Tag::get_TrackNo>(
        {u"TrackNo", 6, MemberKind::kPropertyGet, kTextOut, u"Number of the track on the disc."}),
    Bind<Tag, &Tag::put_TrackNo>(
        {u"TrackNo", 6, MemberKind::kPropertyPut, kTextIn, u"Number of the track on the disc."}),
    Bind<Tag, &Tag::get_Comment>({u"Comment", 7, MemberKind::kPropertyGet, kTextOut, u"Comment."}),
    Bind<Tag, &Tag::put_Comment>({u"Comment", 7, MemberKind::kPropertyPut, kTextIn, u"Comment."}),
};

// Seven fields in the order and widths of WAVEFORMATEX, ending with cbSize. Reordering or resizing
// them changes the record that SetInputFormatWFX describes to hosts.
constexpr tlb::Field kWaveFormatFields[] = {
    {u"wFormatTag", VT_UI2},      {u"nChannels", VT_UI2},   {u"nSamplesPerSec", VT_UI4},
    {u"nAvgBytesPerSec", VT_UI4}, {u"nBlockAlign", VT_UI2}, {u"wBitsPerSample", VT_UI2},
    {u"cbSize", VT_UI2},
};

}  // namespace

// kHidden on top of the dual flags. The encoder and tag interfaces are the only ones in the
// library carrying it, since the control calls them rather than implementing them.
constinit const tlb::Type kIVynAudioEncoder{u"IVynAudioEncoder",
                                            IVynAudioEncoder::kIid,
                                            tlb::TypeKind::kInterface,
                                            kDualInterfaceFlags | tlb::kHidden,
                                            u"External Audio Encoder's interface",
                                            kEncoderMembers};

// A pure dispinterface with flags 0 and a DIID, like the ripper's event source.
constinit const tlb::Type kIVynAudioEncoderEvents{
    u"_IVynAudioEncoderEvents", DIID__IVynAudioEncoderEvents, tlb::TypeKind::kDispatch, 0,
    u"Audio Encoder Events",    kEncoderEventMembers};

constinit const tlb::Type kIAudioTag{u"IAudioTag",
                                     IAudioTag::kIid,
                                     tlb::TypeKind::kInterface,
                                     kDualInterfaceFlags | tlb::kHidden,
                                     u"Basic tagging support.",
                                     kTagMembers};

// Only the fields slot is filled. Its GUID is GUID_NULL, so FindLibraryType never returns it.
constinit const tlb::Type kWaveFormatRecord{
    u"tWAVEFORMATEX", GUID_NULL, tlb::TypeKind::kRecord, 0, u"", {}, {}, kWaveFormatFields};

// The last slot points to the record this alias names. WAVEFORMATEX is the name kFormatRecord
// uses, and both tables are listed in kTypes.
constinit const tlb::Type kWaveFormatAlias{
    u"WAVEFORMATEX", GUID_NULL, tlb::TypeKind::kAlias, 0, u"", {}, {}, {}, &kWaveFormatRecord};

}  // namespace vyn::types
