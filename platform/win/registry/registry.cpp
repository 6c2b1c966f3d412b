/*
 * Implements the registry calls over RegistryStore. Each call resolves its handle into an OpenKey
 * (a store plus a key path below the root), converts UTF-16 names to UTF-8, checks the handle's
 * access bits, and forwards to one store operation, then maps the HRESULT to a system error code.
 * A handle is a heap-allocated HKEY__ that copies the store's file paths, the key path and the
 * rights. It holds no file or lock, so every call reloads the store. HKEY_CLASSES_ROOT is a static
 * object recognised by its address.
 */
#include "platform/win/registry/registry.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/text/code_page.h"
#include "platform/win/registry/registry_store.h"

// An open key: the store file and key path it was opened on, and its rights.
struct HKEY__ {
  // Copied from RegistryStore::path() and below() so that Resolve can rebuild the same store; path
  // is the key path below the root, empty for the root.
  std::string store;
  std::string below;
  std::string path;
  REGSAM access = 0;
};

namespace {

// Its fields are never read: Resolve recognises this handle by address before it would touch them.
HKEY__ g_classes_root;  // stands for the root of the current user's store

}  // namespace

HKEY const HKEY_CLASSES_ROOT = &g_classes_root;

namespace {

using vyn::RegistryStore;

struct OpenKey {
  RegistryStore store;
  std::string path;
  REGSAM access;
};

// Store codes map to their matching system errors. A wrapped Win32 code unwraps to the code
// itself, and anything else becomes ERROR_GEN_FAILURE.
LSTATUS ToStatus(HRESULT code) {
  switch (code) {
    case S_OK:
      return ERROR_SUCCESS;
    case REGDB_E_KEYMISSING:
      return ERROR_FILE_NOT_FOUND;
    case REGDB_E_READREGDB:
      return ERROR_BADDB;
    case REGDB_E_WRITEREGDB:
      return ERROR_WRITE_FAULT;
    case REGDB_E_INVALIDVALUE:
      return ERROR_NOT_SUPPORTED;
    default:
      if (HRESULT_FACILITY(code) == FACILITY_WIN32)
        return HRESULT_CODE(code);
      return ERROR_GEN_FAILURE;
  }
}

template <class T>
LSTATUS ToStatus(const vyn::Result<T>& result) {
  return ToStatus(result.code());
}

// A null handle and a failure to locate the current user's store both give nullopt, which callers
// report as ERROR_INVALID_HANDLE. The root carries KEY_ALL_ACCESS, so every rights check passes on
// it.
std::optional<OpenKey> Resolve(HKEY key) {
  if (!key)
    return std::nullopt;
  if (key == HKEY_CLASSES_ROOT) {
    auto store = RegistryStore::ForCurrentUser();
    if (!store)
      return std::nullopt;
    return OpenKey{std::move(store.value()), "", KEY_ALL_ACCESS};
  }
  return OpenKey{RegistryStore(key->store, key->below), key->path, key->access};
}

// Strict UTF-16 to UTF-8: an unpaired surrogate has no place in the store.
std::optional<std::string> ToUtf8(const WCHAR* text) {
  // Null and empty both give "", which the store reads as the key itself or as the default value.
  if (!text || !*text)
    return std::string();
  int length = static_cast<int>(std::char_traits<WCHAR>::length(text));
  // The first call measures and the second converts. WC_ERR_INVALID_CHARS makes an unpaired
  // surrogate return 0, giving nullopt. The explicit length leaves out the terminator, so out
  // holds no trailing null.
  int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr,
                                  nullptr);
  if (bytes <= 0)
    return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, out.data(), bytes, nullptr,
                      nullptr);
  return out;
}

// Empty sides drop the separator: ("", "A") and ("A", "") both give "A", and ("A", "B") gives
// "A\B".
std::string JoinPath(const std::string& base, const std::string& sub) {
  if (base.empty())
    return sub;
  if (sub.empty())
    return base;
  return base + "\\" + sub;
}

// Every bit of needed must be held; KEY_READ holds KEY_QUERY_VALUE and KEY_ENUMERATE_SUB_KEYS but
// not KEY_SET_VALUE.
bool Allows(const OpenKey& key, REGSAM needed) {
  return (key.access & needed) == needed;
}

// The caller owns the new handle and frees it with RegCloseKey. The requested access is stored as
// given and is not narrowed to the parent's rights.
LSTATUS HandOut(const OpenKey& key, std::string path, REGSAM access, PHKEY result) {
  *result = new HKEY__{key.store.path(), key.store.below(), std::move(path), access};
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegCreateKeyExW(HKEY key,
                        const WCHAR* sub_key,
                        DWORD reserved,
                        WCHAR* key_class,
                        DWORD options,
                        REGSAM access,
                        const void* security,
                        PHKEY result,
                        DWORD* disposition) {
  if (!result || !sub_key)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto parent = Resolve(key);
  if (!parent)
    return ERROR_INVALID_HANDLE;
  auto name = ToUtf8(sub_key);
  if (!name)
    return ERROR_INVALID_PARAMETER;
  // An empty sub_key reopens the parent itself, so only adding a name needs KEY_CREATE_SUB_KEY.
  if (!name->empty() && !Allows(*parent, KEY_CREATE_SUB_KEY))
    return ERROR_ACCESS_DENIED;
  std::string path = JoinPath(parent->path, *name);
  auto created = parent->store.CreateKey(path);
  if (!created)
    return ToStatus(created);
  if (disposition)
    *disposition = created.value() == vyn::KeyDisposition::Created ? REG_CREATED_NEW_KEY
                                                                   : REG_OPENED_EXISTING_KEY;
  return HandOut(*parent, std::move(path), access, result);
}

LSTATUS RegOpenKeyExW(HKEY key, const WCHAR* sub_key, DWORD options, REGSAM access, PHKEY result) {
  if (!result)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto parent = Resolve(key);
  if (!parent)
    return ERROR_INVALID_HANDLE;
  auto name = ToUtf8(sub_key);
  if (!name)
    return ERROR_INVALID_PARAMETER;
  std::string path = JoinPath(parent->path, *name);
  // Existence is checked only at open time. The handle keeps just the path, so a later deletion
  // shows up on its next use.
  auto exists = parent->store.KeyExists(path);
  if (!exists)
    return ToStatus(exists);
  if (!exists.value())
    return ERROR_FILE_NOT_FOUND;
  return HandOut(*parent, std::move(path), access, result);
}

LSTATUS RegCloseKey(HKEY key) {
  if (!key)
    return ERROR_INVALID_HANDLE;
  // The shared root handle is static and is never freed.
  if (key != HKEY_CLASSES_ROOT)
    delete key;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key,
                       const WCHAR* value_name,
                       DWORD reserved,
                       DWORD type,
                       const BYTE* data,
                       DWORD size) {
  auto open = Resolve(key);
  if (!open)
    return ERROR_INVALID_HANDLE;
  // Only REG_SZ is accepted; a null data with size 0 sets an empty string.
  if (type != REG_SZ || (!data && size != 0))
    return ERROR_INVALID_PARAMETER;
  if (!Allows(*open, KEY_SET_VALUE))
    return ERROR_ACCESS_DENIED;
  // The caller's bytes need not be aligned; copy them into whole units.
  std::u16string text(size / sizeof(WCHAR), u'\0');
  if (size >= sizeof(WCHAR))
    std::memcpy(text.data(), data, text.size() * sizeof(WCHAR));
  // Cuts the text at the first null, so 12 bytes for "hello" plus its terminator give 6 units and
  // then the 5 characters. An odd trailing byte was already dropped by the division.
  text.resize(std::char_traits<WCHAR>::length(text.c_str()));
  auto name = ToUtf8(value_name);
  auto value = ToUtf8(text.c_str());
  if (!name || !value)
    return ERROR_INVALID_PARAMETER;
  return ToStatus(open->store.SetString(open->path, *name, *value));
}

LSTATUS RegQueryValueExW(HKEY key,
                         const WCHAR* value_name,
                         DWORD* reserved,
                         DWORD* type,
                         BYTE* data,
                         DWORD* size) {
  auto open = Resolve(key);
  if (!open)
    return ERROR_INVALID_HANDLE;
  // A data buffer without size would leave no way to know its capacity.
  if (reserved || (data && !size))
    return ERROR_INVALID_PARAMETER;
  if (!Allows(*open, KEY_QUERY_VALUE))
    return ERROR_ACCESS_DENIED;
  auto name = ToUtf8(value_name);
  if (!name)
    return ERROR_INVALID_PARAMETER;
  auto text = open->store.QueryString(open->path, *name);
  if (!text)
    return ToStatus(text);
  std::u16string wide = vyn::Utf8ToWide(text.value());
  // The byte count includes the terminator: "abc" needs (3+1)*2 = 8.
  DWORD needed = static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR));
  if (type)
    *type = REG_SZ;
  // Without size, data is null as well (checked above), so only the type is reported.
  if (!size)
    return ERROR_SUCCESS;
  // *size is set to the needed count before the capacity check, so ERROR_MORE_DATA carries the
  // size the caller must supply.
  DWORD capacity = *size;
  *size = needed;
  if (!data)
    return ERROR_SUCCESS;
  if (capacity < needed)
    return ERROR_MORE_DATA;
  std::memcpy(data, wide.c_str(), needed);
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY key, const WCHAR* value_name) {
  auto open = Resolve(key);
  if (!open)
    return ERROR_INVALID_HANDLE;
  if (!Allows(*open, KEY_SET_VALUE))
    return ERROR_ACCESS_DENIED;
  auto name = ToUtf8(value_name);
  if (!name)
    return ERROR_INVALID_PARAMETER;
  return ToStatus(open->store.DeleteValue(open->path, *name));
}

LSTATUS RegDeleteTreeW(HKEY key, const WCHAR* sub_key) {
  auto open = Resolve(key);
  if (!open)
    return ERROR_INVALID_HANDLE;
  // All three rights must be held together to delete.
  if (!Allows(*open, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE))
    return ERROR_ACCESS_DENIED;
  auto name = ToUtf8(sub_key);
  if (!name)
    return ERROR_INVALID_PARAMETER;
  // An empty sub_key clears the key's values and subkeys but keeps the key.
  if (name->empty())
    return ToStatus(open->store.DeleteContents(open->path));
  return ToStatus(open->store.DeleteTree(JoinPath(open->path, *name)));
}

LSTATUS RegEnumKeyExW(HKEY key,
                      DWORD index,
                      WCHAR* name,
                      DWORD* name_length,
                      DWORD* reserved,
                      WCHAR* key_class,
                      DWORD* class_length,
                      void* last_write_time) {
  auto open = Resolve(key);
  if (!open)
    return ERROR_INVALID_HANDLE;
  // Class, reserved and time outputs are not supported, so any non-null one is refused.
  if (!name || !name_length || reserved || key_class || class_length || last_write_time)
    return ERROR_INVALID_PARAMETER;
  if (!Allows(*open, KEY_ENUMERATE_SUB_KEYS))
    return ERROR_ACCESS_DENIED;
  // The whole subkey list is reloaded on each call, so an index refers to the store as it is at
  // that call; a change between calls can shift the indices.
  auto subkeys = open->store.EnumSubkeys(open->path);
  if (!subkeys)
    return ToStatus(subkeys);
  if (index >= subkeys->size())
    return ERROR_NO_MORE_ITEMS;
  std::u16string wide = vyn::Utf8ToWide(subkeys.value()[index]);
  // name_length must leave room for the terminator: a 5-character name needs at least 6. On
  // failure name_length is left unchanged.
  if (*name_length < wide.size() + 1)
    return ERROR_MORE_DATA;
  std::memcpy(name, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  *name_length = static_cast<DWORD>(wide.size());
  return ERROR_SUCCESS;
}
