// DualObject<Derived, Dual, Others...>: a ComObject whose IDispatch members
// are served from the type library, so each object class states its
// automation interfaces once and writes no dispatch code of its own.
//
// `Dual` is the object's default interface, the one QueryInterface hands
// out for IDispatch; any of `Others` that derives from IDispatch is a
// further dual interface of the object. Each dual interface is its own
// IDispatch subobject, so each gets its own IDispatch members:
//  - a further interface's answer from that interface's entry alone (a
//    host that asked for IDiscLayout sees IDiscLayout's names and type);
//  - the default interface's answer from its own entry first, then from the
//    further interfaces' in the order listed, because a scripting host only
//    ever holds the object's IDispatch and must still reach every member.
//
// A class whose constructor is private names its creator `friend ComObject;`.
//
// Thread-safety as the dispatcher's: the members may run on any thread
// the object's own members may run on.
#pragma once

#include <array>
#include <type_traits>

#include "control/dispatch_impl.h"
#include "platform/com/com_object.h"

namespace vyn {

template <class I>
constexpr bool kIsDualInterface = std::is_base_of_v<IDispatch, I>;

// A further dual interface: IDispatch from its own entry.
template <class Interface>
class DualInterface : public Interface {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override { return DispatchTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    return DispatchTypeInfo(LibraryTypeOf(Interface::kIid), index, info);
  }
  HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, UINT count, LCID, DISPID* ids) override {
    DispatchTarget self = DispatchTargetOf<Interface>(this);
    return DispatchGetIDsOfNames({&self, 1}, iid, names, count, ids);
  }
  HRESULT Invoke(DISPID id,
                 REFIID iid,
                 LCID,
                 WORD flags,
                 DISPPARAMS* params,
                 VARIANT* result,
                 EXCEPINFO* exception,
                 UINT* arg_error) override {
    DispatchTarget self = DispatchTargetOf<Interface>(this);
    return DispatchInvoke({&self, 1}, id, iid, flags, params, result, exception, arg_error);
  }

 protected:
  ~DualInterface() = default;
};

// The default interface: IDispatch for the whole object.
template <class Derived, class Default, class... Others>
class DefaultDualInterface : public Default {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override { return DispatchTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    return DispatchTypeInfo(LibraryTypeOf(Default::kIid), index, info);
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
  ~DefaultDualInterface() = default;

 private:
  static constexpr std::size_t kTargetCount = 1 + (std::size_t{kIsDualInterface<Others>} + ... + 0);

  std::array<DispatchTarget, kTargetCount> Targets() {
    Derived* object = static_cast<Derived*>(this);
    std::array<DispatchTarget, kTargetCount> targets{DispatchTargetOf<Default>(object)};
    std::size_t next = 1;
    [[maybe_unused]] auto add = [&]<class I>(std::type_identity<I>) {
      if constexpr (kIsDualInterface<I>)
        targets[next++] = DispatchTargetOf<I>(object);
    };
    (add(std::type_identity<Others>{}), ...);
    return targets;
  }
};

// How an interface of `Others` takes part: a dual one with its own IDispatch.
template <class I>
using DualObjectPart = std::conditional_t<kIsDualInterface<I>, DualInterface<I>, I>;

template <class Derived, class Dual, class... Others>
class DualObject : public ComObject<Derived,
                                    DefaultDualInterface<Derived, Dual, Others...>,
                                    DualObjectPart<Others>...> {
 protected:
  ~DualObject() override = default;
};

}  // namespace vyn
