// One key of the file-backed registry: its values (the default value under the empty name) and its
// subkeys. Names compare without regard to case, as registry names do, and keep the spelling they were
// first written with.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

struct RegistryNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

struct RegistryKey {
    std::map<std::string, std::string, RegistryNameLess> values;
    std::map<std::string, RegistryKey, RegistryNameLess> subkeys;

    bool operator==(const RegistryKey&) const = default;

    // The key at a backslash-separated path below this one ("CLSID\{…}\InprocServer32"), or null.
    const RegistryKey* Find(std::string_view path) const;
    // The value of the key at path (name "" for its default value), or null.
    const std::string* Value(std::string_view path, std::string_view name = "") const;
};
