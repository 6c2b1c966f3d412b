// The class factories an in-process server hands out: one per creatable
// class, made on first request (under a lock, so two threads make one) and
// kept until the module is unloaded. A factory holds no module lock: the
// module's own table would then keep the module loaded for ever; a host
// that wants that calls LockServer.
//
// Thread-safe: CreateInstance runs the class's creation on the calling
// thread; LockServer changes the module lock count atomically. An unlock
// without a lock of its own is ignored: it would give up a lock that a live
// object holds.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/com/class_factory.h"
#include "platform/com/com_object.h"

namespace vyn {

// Makes a new object of one class and asks it for `iid`.
using CreateFunction = std::function<HRESULT(REFIID iid, void** object)>;

class ClassFactory final : public ComObject<ClassFactory, IClassFactory> {
 public:
  explicit ClassFactory(CreateFunction create) : create_(std::move(create)) {}

  // Aggregation: CLASS_E_NOAGGREGATION; otherwise the class's creation.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

 protected:
  ~ClassFactory() override = default;

 private:
  const CreateFunction create_;
  std::atomic<long> server_locks_{0};  // LockServer(TRUE) not yet undone
};

struct CreatableClass {
  CLSID clsid;
  CreateFunction create;
};

// A module's creatable classes and their factories.
class ClassObjects {
 public:
  explicit ClassObjects(std::vector<CreatableClass> classes);
  ClassObjects(const ClassObjects&) = delete;
  ClassObjects& operator=(const ClassObjects&) = delete;

  // DllGetClassObject's work: the factory of one of the classes,
  // CLASS_E_CLASSNOTAVAILABLE for every other class.
  HRESULT Get(REFCLSID clsid, REFIID iid, void** object);

 private:
  const std::vector<CreatableClass> classes_;
  std::mutex mutex_;
  std::vector<ComPtr<ClassFactory>> factories_;  // guarded by mutex_; one per class
};

}  // namespace vyn
