/*
 * Implements RegistryStore over two files in the text format: the user's store at path_, read and
 * rewritten under a lock file beside it, and an optional lower store at below_ that is only read.
 * Reads go through Load, which parses path_ under a shared lock and then underlays below_, so the
 * user's values win by name. Every change goes through Modify, which takes an exclusive lock,
 * parses path_ alone, applies a callback that returns whether anything changed, and replaces the
 * file atomically only when it did. The lower file therefore never receives writes, and deletions
 * reach only entries in path_.
 */
#include "platform/win/registry/registry_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/win/files/atomic_file.h"
#include "platform/win/files/file_lock.h"
#include "platform/win/last_error.h"
#include "platform/win/registry/reg_file_format.h"

namespace vyn {

namespace {

// An unset variable and an empty one both read as "".
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// HOME wins when set and non-empty. Otherwise the password database entry for the real user id is
// looked up with a fixed 4096-byte buffer, and a lookup failure or an empty directory gives
// nullopt.
std::optional<std::string> HomeDirectory() {
  if (std::string home = Environment("HOME"); !home.empty())
    return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
      found->pw_dir && *found->pw_dir)
    return std::string(found->pw_dir);
  return std::nullopt;
}

Error KeyMissing(std::string_view key) {
  return Error{REGDB_E_KEYMISSING, "no key \"" + std::string(key) + "\""};
}

Error ValueMissing(std::string_view key, std::string_view name) {
  return Error{REGDB_E_KEYMISSING,
               "no value \"" + std::string(name) + "\" in key \"" + std::string(key) + "\""};
}

// Rejects malformed paths and names that the file format cannot write, so every later step sees
// storable key names; "A\\B" with a doubled separator fails here with E_INVALIDARG.
Result<std::vector<std::string>> SplitPath(std::string_view key) {
  auto names = SplitRegPath(key);
  if (!names)
    return Error{E_INVALIDARG, "malformed key path \"" + std::string(key) + "\""};
  for (const std::string& name : *names)
    if (!IsStorableRegText(name))
      return Error{E_INVALIDARG, "key name cannot be stored"};
  return std::move(*names);
}

// I/O failures become the registry's own codes; a denied access stays one.
Error AsRegistryError(Error error, HRESULT code) {
  if (error.code != E_ACCESSDENIED)
    error.code = code;
  return error;
}

// When ReadWholeFile succeeds but yields no text, the store counts as an empty registry.
Result<RegKey> ParseStore(const std::string& path) {
  auto text = ReadWholeFile(path);
  if (!text)
    return AsRegistryError(text.error(), REGDB_E_READREGDB);
  if (!text.value())
    return RegKey{};
  return ParseRegFile(**text, path);
}

// The file below is replaced only by renames, so it reads whole without its
// lock. One this user cannot read (no permission, not a file) holds no
// entries for them; one that reads but does not parse fails like any store.
Result<RegKey> ParseStoreBelow(const std::string& path) {
  if (path.empty())
    return RegKey{};
  auto text = ReadWholeFile(path);
  if (!text || !text.value())
    return RegKey{};
  return ParseRegFile(**text, path);
}

// Adds what `below` has and `top` lacks; `top` keeps its own values.
void Underlay(RegKey& top, const RegKey& below) {
  for (const RegValue& value : below.values) {
    if (!top.FindValue(value.name))
      top.values.push_back(value);
  }
  for (const RegKey& subkey : below.subkeys)
    Underlay(top.FindOrAddSubkey(subkey.name), subkey);
}

}  // namespace

std::string RegistryStore::SystemPath() {
  std::string path = Environment("VYN_SYSTEM_REGISTRY");
  return path.empty() ? "/var/lib/vyn/classes.reg" : path;
}

namespace {

RegistryStore OverSystemStore(std::string path) {
  std::string system = RegistryStore::SystemPath();
  // When the user's store is the system file itself, nothing is underlaid, so the file is not
  // merged with itself.
  if (system == path)
    system.clear();
  return RegistryStore(std::move(path), std::move(system));
}

}  // namespace

Result<RegistryStore> RegistryStore::ForCurrentUser() {
  if (std::string path = Environment("VYN_REGISTRY"); !path.empty())
    return OverSystemStore(std::move(path));
  // The base directory specification ignores relative paths.
  std::string data_home = Environment("XDG_DATA_HOME");
  // An unset XDG_DATA_HOME also falls back to .local/share under the home directory.
  if (data_home.empty() || data_home.front() != '/') {
    auto home = HomeDirectory();
    if (!home)
      return Error{REGDB_E_READREGDB, "no home directory for the registry store"};
    data_home = *home + "/.local/share";
  }
  return OverSystemStore(data_home + "/vyn/classes.reg");
}

Result<RegKey> RegistryStore::Load() const {
  // A shared lock lets readers overlap while keeping out a Modify that holds the exclusive one.
  auto lock = FileLock::Acquire(path_ + ".lock", FileLock::Mode::Shared);
  if (!lock) {
    // No directory yet means no store yet, and a store in a place nobody
    // may write to needs no lock to be read.
    HRESULT code = lock.error().code;
    if (code != HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) && code != E_ACCESSDENIED)
      return AsRegistryError(lock.error(), REGDB_E_READREGDB);
  }
  auto root = ParseStore(path_);
  if (!root)
    return root;
  // below_ is read without taking any lock of its own.
  auto below = ParseStoreBelow(below_);
  if (!below)
    return below;
  Underlay(root.value(), below.value());
  return root;
}

template <class Change>
Result<void> RegistryStore::Modify(Change&& change) const {
  // The directory must exist before the lock file can be created beside the store.
  if (auto made = CreateDirectories(ParentDirectory(path_)); !made)
    return AsRegistryError(made.error(), REGDB_E_WRITEREGDB);
  auto lock = FileLock::Acquire(path_ + ".lock", FileLock::Mode::Exclusive);
  if (!lock)
    return AsRegistryError(lock.error(), REGDB_E_WRITEREGDB);
  // Only path_ is parsed here, not the lower store, so a rewrite never copies the lower store's
  // entries into the user's file.
  auto root = ParseStore(path_);
  if (!root)
    return root.error();
  Result<bool> changed = change(root.value());
  if (!changed)
    return changed.error();
  // An unchanged tree skips the write and leaves the file as it was.
  if (!changed.value())
    return Ok();
  if (auto saved = ReplaceFileAtomically(path_, FormatRegFile(root.value())); !saved)
    return AsRegistryError(saved.error(), REGDB_E_WRITEREGDB);
  return Ok();
}

template <class Read>
auto RegistryStore::ReadKey(std::string_view key, Read&& read) const {
  using Out = decltype(read(std::declval<const RegKey&>()));
  auto names = SplitPath(key);
  if (!names)
    return Out(names.error());
  auto root = Load();
  if (!root)
    return Out(root.error());
  const RegKey* found = root->Find(names.value());
  if (!found)
    return Out(KeyMissing(key));
  return read(*found);
}

Result<KeyDisposition> RegistryStore::CreateKey(std::string_view key) const {
  auto names = SplitPath(key);
  if (!names)
    return names.error();
  KeyDisposition disposition = KeyDisposition::Existed;
  auto done = Modify([&](RegKey& root) -> Result<bool> {
    // The check runs under the exclusive lock and sees only path_, so a key present only in the
    // lower store is copied into path_ and reported as Created.
    if (root.Find(names.value()))
      return false;
    root.FindOrAdd(names.value());
    disposition = KeyDisposition::Created;
    return true;
  });
  if (!done)
    return done.error();
  return disposition;
}

Result<bool> RegistryStore::KeyExists(std::string_view key) const {
  auto names = SplitPath(key);
  if (!names)
    return names.error();
  auto root = Load();
  if (!root)
    return root.error();
  return root->Find(names.value()) != nullptr;
}

Result<void> RegistryStore::SetString(std::string_view key,
                                      std::string_view name,
                                      std::string_view text) const {
  auto names = SplitPath(key);
  if (!names)
    return names.error();
  if (!IsStorableRegText(name) || !IsStorableRegText(text))
    return Error{E_INVALIDARG, "value name or text with a line break or control character"};
  // A key that only the file below has gets its own copy here.
  bool below_has_key = false;
  // The lower store is read before Modify takes its lock, because Modify itself sees only path_.
  if (!below_.empty()) {
    auto below = ParseStoreBelow(below_);
    below_has_key = below && below->Find(names.value());
  }
  return Modify([&](RegKey& root) -> Result<bool> {
    RegKey* found = root.Find(names.value());
    if (!found && below_has_key)
      found = &root.FindOrAdd(names.value());
    if (!found)
      return KeyMissing(key);
    const RegValue* old = found->FindValue(name);
    // Setting the same string again reports no change, so Modify leaves the file untouched.
    if (old && old->kind == RegValueKind::String && old->data == text)
      return false;
    found->SetValue(RegValue{std::string(name), RegValueKind::String, std::string(text)});
    return true;
  });
}

Result<std::string> RegistryStore::QueryString(std::string_view key, std::string_view name) const {
  return ReadKey(key, [&](const RegKey& found) -> Result<std::string> {
    const RegValue* value = found.FindValue(name);
    if (!value)
      return ValueMissing(key, name);
    // Raw values, such as dword: text, answer REGDB_E_INVALIDVALUE, which the API layer turns into
    // ERROR_NOT_SUPPORTED.
    if (value->kind != RegValueKind::String)
      return Error{REGDB_E_INVALIDVALUE, "value \"" + std::string(name) + "\" is not a string"};
    return value->data;
  });
}

Result<void> RegistryStore::DeleteValue(std::string_view key, std::string_view name) const {
  auto names = SplitPath(key);
  if (!names)
    return names.error();
  // A value that exists only in the lower store is absent from path_, so deleting it gives
  // ValueMissing and Load still shows it afterwards.
  return Modify([&](RegKey& root) -> Result<bool> {
    RegKey* found = root.Find(names.value());
    if (!found)
      return KeyMissing(key);
    if (!found->RemoveValue(name))
      return ValueMissing(key, name);
    return true;
  });
}

Result<void> RegistryStore::DeleteTree(std::string_view key) const {
  auto names = SplitPath(key);
  if (!names)
    return names.error();
  if (names->empty())
    return Error{E_INVALIDARG, "the root key cannot be deleted"};
  return Modify([&](RegKey& root) -> Result<bool> {
    // names is captured by reference and shortened here; Modify calls the callback once, so the
    // path loses its leaf only once.
    std::string leaf = names->back();
    names->pop_back();
    RegKey* parent = root.Find(names.value());
    // A missing parent and a missing leaf report the same KeyMissing error.
    if (!parent || !parent->RemoveSubkey(leaf))
      return KeyMissing(key);
    return true;
  });
}

Result<void> RegistryStore::DeleteContents(std::string_view key) const {
  auto names = SplitPath(key);
  if (!names)
    return names.error();
  return Modify([&](RegKey& root) -> Result<bool> {
    RegKey* found = root.Find(names.value());
    if (!found)
      return KeyMissing(key);
    bool had_contents = !found->values.empty() || !found->subkeys.empty();
    found->values.clear();
    found->subkeys.clear();
    // A key that is already empty reports no change, so no rewrite happens.
    return had_contents;
  });
}

Result<std::vector<std::string>> RegistryStore::EnumSubkeys(std::string_view key) const {
  // Names come in the merged order: the user's subkeys first, then those found only in the lower
  // store.
  return ReadKey(key, [](const RegKey& found) -> Result<std::vector<std::string>> {
    std::vector<std::string> names;
    for (const RegKey& subkey : found.subkeys)
      names.push_back(subkey.name);
    return names;
  });
}

Result<std::vector<RegValue>> RegistryStore::EnumValues(std::string_view key) const {
  // Values come with their kinds, Raw ones included, in the same merged order.
  return ReadKey(key,
                 [](const RegKey& found) -> Result<std::vector<RegValue>> { return found.values; });
}

}  // namespace vyn
