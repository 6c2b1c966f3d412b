// DualObject<Derived, Dual, Others...>: a ComObject whose IDispatch members
// are served from the type library, so each object class states its
// automation interfaces once and writes no dispatch code of its own.
//
// `Dual` is the object's default interface, the one QueryInterface hands
// out for IDispatch; each of `Others` that derives from IDispatch is a
// further dual interface. C++ gives each dual interface its own IDispatch
// subobject, and DualInterface gives each its own IDispatch members:
//  - a further interface answers from its own entry alone, so a host that
//    holds a drive's IDiscLayout sees IDiscLayout's names and type info;
//  - the default interface answers from its own entry, then from the
//    further interfaces' in the order listed: a scripting host holds only
//    the object's IDispatch and must still reach every member.
//
// A class whose constructor is private names its creator `friend ComObject;`.
//
// Every automation object holds a module lock for its whole life (as a
// base, it is given up after the object's own members are gone), so the
// module is never unloaded under an object that a host still holds.
//
// Thread-safety as the dispatcher's: the members may run on any thread
// the object's own members may run on.
#pragma once

#include <array>
#include <type_traits>

#include "automation/dispatch_impl.h"
#include "automation/module_lock.h"
#include "platform/com/com_object.h"

namespace vyn {

template <class I>
constexpr bool kIsDualInterface = std::is_base_of_v<IDispatch, I>;

// One dual interface of an object, with IDispatch members of its own: they
// answer from the interface's entry, then from the entries of those of
// `Also` that are dual (the default interface lists the object's others).
template <class Derived, class Interface, class... Also>
class DualInterface : public Interface {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override { return DispatchTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    return DispatchTypeInfo(LibraryTypeOf(Interface::kIid), index, info);
  }
  HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, UINT count, LCID, DISPID* ids) override {
    return DispatchGetIDsOfNames(Targets(), iid, names, count, ids);
  }
  HRESULT Invoke(DISPID id,
                 REFIID iid,
                 LCID,
                 WORD flags,
                 DISPPARAMS* params,
                 VARIANT* result,
                 EXCEPINFO* exception,
                 UINT* arg_error) override {
    return DispatchInvoke(Targets(), id, iid, flags, params, result, exception, arg_error);
  }

 protected:
  ~DualInterface() = default;

 private:
  static constexpr std::size_t kTargetCount = 1 + (std::size_t{kIsDualInterface<Also>} + ... + 0);

  std::array<DispatchTarget, kTargetCount> Targets() {
    Derived* object = static_cast<Derived*>(this);
    std::array<DispatchTarget, kTargetCount> targets{DispatchTargetOf<Interface>(object)};
    std::size_t next = 1;
    [[maybe_unused]] auto add = [&]<class I>(std::type_identity<I>) {
      if constexpr (kIsDualInterface<I>)
        targets[next++] = DispatchTargetOf<I>(object);
    };
    (add(std::type_identity<Also>{}), ...);
    return targets;
  }
};

// How an interface after the default one takes part: a dual one with
// IDispatch members of its own, any other as it is.
template <class Derived, class I>
using DualObjectPart = std::conditional_t<kIsDualInterface<I>, DualInterface<Derived, I>, I>;

template <class Derived, class Dual, class... Others>
class DualObject : public ComObject<Derived,
                                    DualInterface<Derived, Dual, Others...>,
                                    DualObjectPart<Derived, Others>...> {
 protected:
  ~DualObject() override = default;

 private:
  ModuleLock module_lock_;
};

}  // namespace vyn
