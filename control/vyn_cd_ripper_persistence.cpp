// Saving and loading the control's two persistent properties, through a
// stream or through the "Contents" stream of a storage.
#include "control/vyn_cd_ripper.h"

#include "automation/class_ids.h"

namespace vyn {

HRESULT VynCDRipper::GetClassID(CLSID* clsid) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!clsid)
    return E_POINTER;
  *clsid = CLSID_VynCDRipper;
  return S_OK;
}

// Shared by stream and storage loading. Both properties are stored only after LoadProperties
// succeeds, so a failed read leaves the earlier values in place.
Result<void> VynCDRipper::LoadFrom(IStream& stream) {
  auto loaded = LoadProperties(stream);
  if (!loaded)
    return loaded.error();
  jitter_correction_.store(loaded->jitter_correction);
  overwrite_prompt_.store(loaded->overwrite_prompt);
  return Ok();
}

HRESULT VynCDRipper::Load(IStream* stream) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!stream)
    return E_POINTER;
  return LoadFrom(*stream).code();
}

HRESULT VynCDRipper::Save(IStream* stream, BOOL) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!stream)
    return E_POINTER;
  // The clear-dirty flag is not used, since IsDirty always reports clean. Each property is read
  // once as it is written.
  return SaveProperties(*stream, {jitter_correction_.load(), overwrite_prompt_.load()}).code();
}

HRESULT VynCDRipper::GetSizeMax(ULARGE_INTEGER* size) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!size)
    return E_POINTER;
  // The same fixed size is returned whatever the property values are.
  size->QuadPart = kPersistedSize;
  return S_OK;
}

HRESULT VynCDRipper::InitNew(IStorage* storage) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!storage)
    return E_POINTER;
  return S_OK;  // a new control keeps its defaults
}

HRESULT VynCDRipper::Load(IStorage* storage) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!storage)
    return E_POINTER;
  ComPtr<IStream> stream;
  // Fails with OpenStream's error when the storage has no such stream, for example one given only
  // to InitNew, which writes nothing.
  HRESULT hr = storage->OpenStream(kPersistedStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                   0, stream.Receive());
  if (FAILED(hr))
    return hr;
  return LoadFrom(*stream).code();
}

HRESULT VynCDRipper::Save(IStorage* storage, BOOL) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!storage)
    return E_POINTER;
  ComPtr<IStream> stream;
  HRESULT hr =
      storage->CreateStream(kPersistedStreamName, STGM_WRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE,
                            0, 0, stream.Receive());
  if (FAILED(hr))
    return hr;
  return Save(stream.Get(), TRUE);
}

}  // namespace vyn
