// The drive's disc-layout interface.
#include "automation/type_library_params.h"

namespace vyn::types {
namespace {

// Shared by the three per-entry methods: a 1-based entry number in, a long out.
constexpr Param kEntryValue[] = {{u"nEntry", VT_I4, kIn}, {u"pVal", VT_I4, kOutRetval}};

using L = IDiscLayout;
// Dispids start at 101. Because the lead-out counts as an entry, a disc with 10 tracks has
// EntryCount 11, and entry 11 has track number 170. Worked example from the help text: audio
// tracks starting at 0 and 15000 with lead-out 30000 give AccurateRipId1 = 0 + 15000 + 30000 =
// 45000. AccurateRipId2 = 1×1 + 15000×2 + 30000×(2+1) = 120001, where the first start is raised to
// 1.
constexpr Member kDiscLayoutMembers[] = {
    Bind<L, &L::get_EntryCount>(
        {u"EntryCount", 101, MemberKind::kPropertyGet, kLongOut,
         u"Number of entries in the disc's table of contents, the lead-out included."}),
    Bind<L, &L::EntryTrackNumber>({u"EntryTrackNumber", 102, MemberKind::kMethod, kEntryValue,
                                   u"Track number of entry n (from 1); 170 for the lead-out."}),
    Bind<L, &L::EntryAdrControl>({u"EntryAdrControl", 103, MemberKind::kMethod, kEntryValue,
                                  u"ADR/CONTROL byte of entry n (from 1); bit 4 marks a data "
                                  u"track."}),
    Bind<L, &L::EntryStartAddress>({u"EntryStartAddress", 104, MemberKind::kMethod, kEntryValue,
                                    u"Start address of entry n (from 1) as a logical block "
                                    u"address, without the 150-frame lead-in."}),
    Bind<L, &L::get_CddbDiscId>({u"CddbDiscId", 105, MemberKind::kPropertyGet, kTextOut,
                                 u"CDDB identifier of the disc: eight lowercase hex digits."}),
    Bind<L, &L::get_CddbQueryCommand>({u"CddbQueryCommand", 106, MemberKind::kPropertyGet, kTextOut,
                                       u"The 'cddb query' command line for the disc."}),
    Bind<L, &L::get_AccurateRipTrackCount>(
        {u"AccurateRipTrackCount", 107, MemberKind::kPropertyGet, kLongOut,
         u"Number of tracks the AccurateRip database counts: the audio tracks."}),
    Bind<L, &L::get_AccurateRipId1>(
        {u"AccurateRipId1", 108, MemberKind::kPropertyGet, kLongOut,
         u"First AccurateRip disc identifier: the sum of the audio tracks' start addresses and "
         u"the disc's lead-out address."}),
    Bind<L, &L::get_AccurateRipId2>(
        {u"AccurateRipId2", 109, MemberKind::kPropertyGet, kLongOut,
         u"Second AccurateRip disc identifier: the audio tracks' start addresses (at least 1) "
         u"times their numbers, plus the lead-out address times the track count plus one."}),
};

}  // namespace

// The drive's second interface, listed without flags in kDriveImplements.
constinit const tlb::Type kIDiscLayout{u"IDiscLayout",
                                       IDiscLayout::kIid,
                                       tlb::TypeKind::kInterface,
                                       kDualInterfaceFlags,
                                       u"Layout of the disc in a drive of Tarnwell Control",
                                       kDiscLayoutMembers};

}  // namespace vyn::types
