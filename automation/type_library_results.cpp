// The interfaces that prove a rip: how the control reads (read offset,
// secure mode) and what a track's last extraction delivered.
#include "automation/type_library_params.h"

namespace vyn::types {
namespace {

// The [in] counterpart of kLongOut, kept here because only the ReadOffset setter takes it.
constexpr Param kLongIn[] = {{u"newVal", VT_I4, kIn}};
// An indexed read: the 0-based index goes in and the value comes back as the retval, so a script
// calls UnreadableSector(n) or RecoveredSector(n) and gets the sector's address as the result.
constexpr Param kIndexValue[] = {{u"nIndex", VT_I4, kIn}, {u"pVal", VT_I4, kOutRetval}};

// Shared by the get and put rows of ReadOffset, so both directions of the property show the same
// help string.
constexpr char16_t kOffsetHelp[] =
    u"Read offset of the drive in stereo samples (-5880 to 5880): the samples by which the drive "
    u"delivers audio late (positive) or early. Applies to extractions started afterwards.";
// The same sharing for SecureMode; both help texts state that a change affects only extractions
// started after it.
constexpr char16_t kSecureHelp[] =
    u"Read every chunk until two reads agree (up to 16 tries) instead of once. Applies to "
    u"extractions started afterwards.";

using Reading = IVynRipperReading;
// Each property is two rows, get then put, under one member id (101 and 102), so a script sees one
// read-write property. Bind pairs each row with the IVynRipperReading method that serves it.
constexpr Member kReadingMembers[] = {
    Bind<Reading, &Reading::get_ReadOffset>(
        {u"ReadOffset", 101, MemberKind::kPropertyGet, kLongOut, kOffsetHelp}),
    Bind<Reading, &Reading::put_ReadOffset>(
        {u"ReadOffset", 101, MemberKind::kPropertyPut, kLongIn, kOffsetHelp}),
    Bind<Reading, &Reading::get_SecureMode>(
        {u"SecureMode", 102, MemberKind::kPropertyGet, kBoolOut, kSecureHelp}),
    Bind<Reading, &Reading::put_SecureMode>(
        {u"SecureMode", 102, MemberKind::kPropertyPut, kBoolIn, kSecureHelp}),
};

using T = ITrackResult;
// Ids run from 101 to 114 in table order. All members are read-only properties except
// UnreadableSector and RecoveredSector, which are methods taking an index; their help texts pair
// them with UnreadableCount and RecoveredCount, which give how many sectors each list holds.
// ResultReadOffset and ResultSecure report the settings an extraction actually used, which can
// differ from the current ReadOffset and SecureMode.
constexpr Member kResultMembers[] = {
    Bind<T, &T::get_HasResult>({u"HasResult", 101, MemberKind::kPropertyGet, kBoolOut,
                                u"True once the track has been extracted from this disc."}),
    Bind<T, &T::get_ResultComplete>(
        {u"ResultComplete", 102, MemberKind::kPropertyGet, kBoolOut,
         u"True when the last extraction delivered every sector and was neither cancelled nor "
         u"failed."}),
    Bind<T, &T::get_Crc32>({u"Crc32", 103, MemberKind::kPropertyGet, kLongOut,
                            u"CRC-32 of the delivered audio data."}),
    Bind<T, &T::get_AccurateRipV1>({u"AccurateRipV1", 104, MemberKind::kPropertyGet, kLongOut,
                                    u"AccurateRip checksum (version 1) of the delivered audio."}),
    Bind<T, &T::get_AccurateRipV2>({u"AccurateRipV2", 105, MemberKind::kPropertyGet, kLongOut,
                                    u"AccurateRip checksum (version 2) of the delivered audio."}),
    Bind<T, &T::get_Peak>({u"Peak", 106, MemberKind::kPropertyGet, kLongOut,
                           u"Largest absolute sample value delivered, 0 to 32768."}),
    Bind<T, &T::get_UnreadableCount>({u"UnreadableCount", 107, MemberKind::kPropertyGet, kLongOut,
                                      u"Number of sectors that stayed unreadable and were "
                                      u"delivered as silence."}),
    Bind<T, &T::UnreadableSector>({u"UnreadableSector", 108, MemberKind::kMethod, kIndexValue,
                                   u"Address (LBA) of unreadable sector n (from 0)."}),
    Bind<T, &T::get_JitterMisses>({u"JitterMisses", 109, MemberKind::kPropertyGet, kLongOut,
                                   u"Chunks whose overlap with the previous one was not found."}),
    Bind<T, &T::get_ReReads>({u"ReReads", 110, MemberKind::kPropertyGet, kLongOut,
                              u"Sector reads beyond each sector's first."}),
    Bind<T, &T::get_ResultReadOffset>({u"ResultReadOffset", 111, MemberKind::kPropertyGet, kLongOut,
                                       u"Read offset the extraction used."}),
    Bind<T, &T::get_ResultSecure>({u"ResultSecure", 112, MemberKind::kPropertyGet, kBoolOut,
                                   u"True when the extraction read in secure mode."}),
    Bind<T, &T::get_RecoveredCount>({u"RecoveredCount", 113, MemberKind::kPropertyGet, kLongOut,
                                     u"Number of sectors that were read again and then "
                                     u"delivered right."}),
    Bind<T, &T::RecoveredSector>({u"RecoveredSector", 114, MemberKind::kMethod, kIndexValue,
                                  u"Address (LBA) of recovered sector n (from 0)."}),
};

}  // namespace

// The type entry for the reading interface, built from its name, IID, dual-interface flags, help
// string and the member table above. constinit makes it constant-initialised, so code in other
// translation units can read it during static initialisation without depending on order.
constinit const tlb::Type kIVynRipperReading{u"IVynRipperReading",
                                             IVynRipperReading::kIid,
                                             tlb::TypeKind::kInterface,
                                             kDualInterfaceFlags,
                                             u"How Tarnwell Control reads audio from the drive",
                                             kReadingMembers};

// The type entry for the track-result interface, built the same way from kResultMembers.
constinit const tlb::Type kITrackResult{u"ITrackResult",
                                        ITrackResult::kIid,
                                        tlb::TypeKind::kInterface,
                                        kDualInterfaceFlags,
                                        u"What the last extraction of a track delivered",
                                        kResultMembers};

}  // namespace vyn::types
