// The three collection interfaces: _NewEnum, the default member Item, and
// Count, differing only in their element interface.
#include "automation/type_library_params.h"

namespace vyn::types {
namespace {

// Shared by all three collections: _NewEnum's result is a plain IUnknown, which does not depend on
// the element type.
constexpr Param kEnumOut[] = {{u"pVal", VT_UNKNOWN, kOutRetval, u"IUnknown", IUnknown::kIid}};

// Instantiated once per collection interface. Collection must declare ElementInterface, and only
// that type's kIid differs between the three tables. For example,
// CollectionTable<ITracksCollection> gives Item a result typed by
// ITracksCollection::ElementInterface::kIid.
template <class Collection>
struct CollectionTable {
  using Element = typename Collection::ElementInterface;
  // Item's result has an empty type name and is identified only by the element IID. Its index is
  // 1-based, as the help text states.
  static constexpr Param kItem[] = {{u"Index", VT_I4, kIn},
                                    {u"pVal", VT_DISPATCH, kOutRetval, u"", Element::kIid}};
  // _NewEnum takes DISPID_NEWENUM and is restricted and hidden, which keeps it out of normal
  // member listings. Item takes DISPID_VALUE, making it the default member, so a host may call
  // coll(1) for coll.Item(1).
  static constexpr Member kMembers[] = {
      Bind<Collection, &Collection::get__NewEnum>(
          {u"_NewEnum", DISPID_NEWENUM, MemberKind::kPropertyGet, kEnumOut,
           u"Enumerator over the collection's elements.", nullptr,
           tlb::kMemberRestricted | tlb::kMemberHidden}),
      Bind<Collection, &Collection::get_Item>({u"Item", DISPID_VALUE, MemberKind::kPropertyGet,
                                               kItem, u"Element by its number, starting at 1."}),
      Bind<Collection, &Collection::get_Count>({u"Count", 1, MemberKind::kPropertyGet, kLongOut,
                                                u"Number of elements in the collection."}),
  };
};

}  // namespace

// Each collection interface points at the static member array of its own template instance.
constinit const tlb::Type kIDrivesCollection{u"IDrivesCollection",
                                             IDrivesCollection::kIid,
                                             tlb::TypeKind::kInterface,
                                             kDualInterfaceFlags,
                                             u"Drives collection of the Tarnwell Control",
                                             CollectionTable<IDrivesCollection>::kMembers};

constinit const tlb::Type kITracksCollection{u"ITracksCollection",
                                             ITracksCollection::kIid,
                                             tlb::TypeKind::kInterface,
                                             kDualInterfaceFlags,
                                             u"Collection of 'Track' objects.",
                                             CollectionTable<ITracksCollection>::kMembers};

constinit const tlb::Type kICDDBRecordsCollection{
    u"ICDDBRecordsCollection",      ICDDBRecordsCollection::kIid,
    tlb::TypeKind::kInterface,      kDualInterfaceFlags,
    u"Collection of CDDB records.", CollectionTable<ICDDBRecordsCollection>::kMembers};

}  // namespace vyn::types
