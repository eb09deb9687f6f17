// The registry of this platform: one JSON file holding the class root (the keys a server registers and
// CoCreateInstance reads). Its path is BEAMWEAVER_REGISTRY, else "beamweaver/registry.json" under
// $XDG_DATA_HOME, else under ~/.local/share.
//
// Readers take the file as it is: it is only ever replaced whole. A change holds an exclusive lock on
// "<file>.lock" while it reads the file, applies the change and writes the result to a temporary file in
// the same directory that is then renamed onto the file, so concurrent changes from several processes
// are applied one after the other and none is lost. A file that is not a registry (bad JSON, another
// layout, deeper than 64 keys, larger than 16 MiB) is refused with RegistryError and left as it is; so is
// a path that names something other than a regular file. A missing file is an empty registry.
#pragma once

#include "platform/com_types.h"
#include "platform/registry_key.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

// HRESULT_FROM_WIN32(ERROR_BADDB): the registry file is not one.
inline constexpr HRESULT REGDB_E_CORRUPT = MakeHResult(0x800703F9u);

class RegistryError : public std::runtime_error {
  public:
    RegistryError(HRESULT hr, const std::string& message) : std::runtime_error(message), hr_(hr) {}
    HRESULT Error() const { return hr_; }

  private:
    HRESULT hr_;
};

class RegistryStore {
  public:
    explicit RegistryStore(std::filesystem::path path) : path_(std::move(path)) {}
    // The store at the path the environment names (see above).
    static RegistryStore Default();

    const std::filesystem::path& Path() const { return path_; }

    // The class root as the file holds it now.
    RegistryKey Load() const;
    // Applies change to the class root under the file lock and writes the result back atomically. A
    // change that throws writes nothing.
    void Update(const std::function<void(RegistryKey& root)>& change) const;

  private:
    std::filesystem::path path_;
};

// The text of a registry file holding root, and the root a text holds (RegistryError when it is not one).
std::string SerializeRegistry(const RegistryKey& root);
RegistryKey ParseRegistry(const std::string& text, const std::string& origin);
