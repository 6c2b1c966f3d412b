// What the type_library_*.cpp tables write their rows with: the names of
// the table description and the parameter lists that several interfaces
// declare alike (a property's value in or out, a file name, an error text).
// A list that only one interface declares stays beside its members.
//
// For the table files only. Immutable, constant-initialised.
#pragma once

#include "automation/interfaces.h"
#include "automation/member_binding.h"
#include "automation/type_library.h"

namespace vyn::types {

using binding::Bind;
using tlb::kIn;
using tlb::kOutRetval;
using tlb::Member;
using tlb::MemberKind;
using tlb::Param;

// A property's value or a method's result, as [out, retval].
inline constexpr Param kLongOut[] = {{u"pVal", VT_I4, kOutRetval}};
inline constexpr Param kBoolOut[] = {{u"pVal", VT_BOOL, kOutRetval}};
inline constexpr Param kTextOut[] = {{u"pVal", VT_BSTR, kOutRetval}};

// A property's new value.
inline constexpr Param kBoolIn[] = {{u"newVal", VT_BOOL, kIn}};

inline constexpr Param kFilenameIn[] = {{u"szFilename", VT_BSTR, kIn}};
// The text of an error event.
inline constexpr Param kErrorMessageIn[] = {{u"ErrorMessage", VT_BSTR, kIn}};

}  // namespace vyn::types
