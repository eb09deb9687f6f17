/*
 * Walks a backslash-separated path one name at a time through the case-insensitive subkey maps,
 * then reads a named value of the key it reaches; any missing step yields null.
 */
#include "platform/registry_key.h"

const RegistryKey* RegistryKey::Find(std::string_view path) const {
    const RegistryKey* key = this;
    while (key != nullptr && !path.empty()) {
        const std::size_t split = path.find('\\');
        const std::string_view name = path.substr(0, split);
        const auto found = key->subkeys.find(name);
        key = found == key->subkeys.end() ? nullptr : &found->second;
        // The last split leaves an empty path, so "A\" stops at A, and an empty path returns this
        // key itself.
        path = split == std::string_view::npos ? std::string_view() : path.substr(split + 1);
    }
    return key;
}

const std::string* RegistryKey::Value(std::string_view path, std::string_view name) const {
    const RegistryKey* key = Find(path);
    if (key == nullptr)
        return nullptr;
    const auto found = key->values.find(name);
    return found == key->values.end() ? nullptr : &found->second;
}
