#include "encoders/class_factory.h"

#include <array>
#include <mutex>

#include "automation/module_lock.h"
#include "encoders/audio_encoder.h"

namespace vyn::enc {
namespace {

constexpr std::size_t kFormatCount = std::size(kEncoderFormats);

// Lowers `count` by one unless it is zero; false when it was.
bool TakeOneIfAny(std::atomic<long>& count) {
  long held = count.load();
  while (held > 0) {
    if (count.compare_exchange_weak(held, held - 1))
      return true;
  }
  return false;
}

}  // namespace

HRESULT EncoderClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (outer)
    return CLASS_E_NOAGGREGATION;
  return CreateAudioEncoder(format_, iid, object);
}

HRESULT EncoderClassFactory::LockServer(BOOL lock) {
  if (lock) {
    server_locks_.fetch_add(1);
    ModuleLocks().Add();
    return S_OK;
  }
  if (TakeOneIfAny(server_locks_))
    ModuleLocks().Drop();
  return S_OK;
}

HRESULT GetEncoderClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  std::size_t index = 0;
  while (index < kFormatCount && kEncoderFormats[index]->clsid != clsid)
    ++index;
  if (index == kFormatCount)
    return CLASS_E_CLASSNOTAVAILABLE;
  // Released when the module is unloaded; they hold no module lock, or
  // they would keep the module loaded for ever.
  static std::mutex mutex;
  static std::array<ComPtr<EncoderClassFactory>, kFormatCount> factories;  // guarded by mutex
  ComPtr<EncoderClassFactory> made;
  {
    std::lock_guard lock(mutex);
    if (!factories[index])
      factories[index] = EncoderClassFactory::Create(*kEncoderFormats[index]);
    made = factories[index];
  }
  if (!made)
    return E_OUTOFMEMORY;
  return made->QueryInterface(iid, object);
}

}  // namespace vyn::enc
