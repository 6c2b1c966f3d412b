// The CDDB record object's interface.
#include "automation/type_library_params.h"

namespace vyn::types {
namespace {

using C = ICDDBRecord;
// Dispids 1 to 3 are the members' identities for late binding. Bind ties each entry to the
// ICDDBRecord method it names, so a renamed or re-signatured method must change here too.
// SetActive takes no parameters; the two properties are read-only, each with only a get.
constexpr Member kRecordMembers[] = {
    Bind<C, &C::get_Description>({u"Description", 1, MemberKind::kPropertyGet, kTextOut,
                                  u"Short description of CDDB record provided by CDDB server."}),
    Bind<C, &C::SetActive>({u"SetActive",
                            2,
                            MemberKind::kMethod,
                            {},
                            u"Set this record default one for subsequent operations."}),
    Bind<C, &C::get_RawData>({u"RawData", 3, MemberKind::kPropertyGet, kTextOut,
                              u"Contains CDDB record data as it was received from server"}),
};

}  // namespace

// Uses the same dual-interface flags as the other interfaces in the library.
constinit const tlb::Type kICDDBRecord{
    u"ICDDBRecord",
    ICDDBRecord::kIid,
    tlb::TypeKind::kInterface,
    kDualInterfaceFlags,
    u"This object represents CDDB record. All CDDB data are stored internally. It will be then "
    u"used in creating tags for compressed audio files and generating filenames.",
    kRecordMembers};

}  // namespace vyn::types
