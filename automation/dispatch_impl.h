// IDispatch served from the control's type library, for every dual
// interface of the control. An object hands its four IDispatch members
// here with its targets: each dual interface it serves through that
// IDispatch, as the interface's description and the object's pointer of
// that interface (DualObject does this for every object class).
//
// GetIDsOfNames asks the targets in turn; the first that knows the member's
// name answers, parameter names included. A further target's member whose
// dispid an earlier target also uses is unknown here (Invoke would reach
// the earlier one): an encoder's tags share dispids with its own members,
// so a host reaches them through the tag interface's own IDispatch. Invoke runs the first target's
// member that answers the dispid for this kind of call (a property read
// may come as DISPATCH_METHOD | DISPATCH_PROPERTYGET; a put names its value
// DISPID_PROPERTYPUT), takes the arguments in reverse order, reads BYREF
// arguments through, coerces each to its declared type and runs the member
// on that target's pointer. A by-reference parameter (bytes, a record)
// takes the caller's pointer as it is, given with exactly its type. The
// dispids of one object's targets never overlap (the type library's tests
// hold it to that).
// Errors: DISP_E_UNKNOWNINTERFACE (iid not IID_NULL), DISP_E_MEMBERNOTFOUND,
// DISP_E_PARAMNOTOPTIONAL (a put without its value), DISP_E_NONAMEDARGS,
// DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with
// *arg_error set to the argument's index in rgvarg. A failing member gives
// DISP_E_EXCEPTION with the EXCEPINFO filled from the thread's error object
// (scode = the member's HRESULT); without an EXCEPINFO, the member's HRESULT.
//
// Runs on the calling thread and keeps no state; thread-safe.
#pragma once

#include <span>

#include "platform/com/dispatch.h"
#include "platform/com/type_description.h"
#include "platform/com/type_info.h"

namespace vyn {

// One dual interface an IDispatch serves: its description (null when the
// library lacks it) and the object's pointer of that interface.
struct DispatchTarget {
  const tlb::Type* type;
  void* self;
};

const tlb::Type* LibraryTypeOf(REFIID iid);

template <class I>
DispatchTarget DispatchTargetOf(I* self) {
  return {LibraryTypeOf(I::kIid), static_cast<void*>(self)};
}

HRESULT DispatchTypeInfoCount(UINT* count);
// index 0: the interface's type info; DISP_E_BADINDEX otherwise.
HRESULT DispatchTypeInfo(const tlb::Type* type, UINT index, ITypeInfo** info);
HRESULT DispatchGetIDsOfNames(std::span<const DispatchTarget> targets,
                              REFIID iid,
                              OLECHAR** names,
                              UINT count,
                              DISPID* ids);
HRESULT DispatchInvoke(std::span<const DispatchTarget> targets,
                       DISPID id,
                       REFIID iid,
                       WORD flags,
                       DISPPARAMS* params,
                       VARIANT* result,
                       EXCEPINFO* exception,
                       UINT* arg_error);

// The type info of one of the library's types, from the in-process table.
HRESULT LibraryTypeInfo(REFGUID guid, ITypeInfo** info);

}  // namespace vyn
