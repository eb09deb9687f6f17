// Feeds arbitrary bytes to the two readers of the registry: the registry file reader and the registrar's
// script parser (registering and unregistering the script on an empty root). A malformed input must end
// in RegistryError; anything else escaping, or a sanitizer report, is a fault. A parsed file must write
// back to a text that reads as the same registry.

#include "platform/registrar.h"
#include "platform/registry_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const RegistryKey root = ParseRegistry(text, "input");
        if (!(ParseRegistry(SerializeRegistry(root), "written") == root))
            std::abort();
    } catch (const RegistryError&) {
    }
    try {
        CRegistrar registrar;
        registrar.AddReplacement("MODULE", "/lib/libx.so");
        RegistryKey root;
        registrar.Register(root, {text});
        registrar.Unregister(root, {text});
    } catch (const RegistryError&) {
    }
    return 0;
}
