// The registrar: runs registry scripts against the class root of a registry.
//
// A script names keys below HKCR (or HKEY_CLASSES_ROOT), each optionally with a default string value,
// named string values ("val Name = s 'text'") and subkeys in braces:
//
//     HKCR
//     {
//         NoRemove CLSID
//         {
//             ForceRemove {D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1} = s 'PatternLine Class'
//             {
//                 InprocServer32 = s '%MODULE%'
//                 {
//                     val ThreadingModel = s 'Free'
//                 }
//             }
//         }
//     }
//
// Names are bare words or quoted; quoted text doubles a quote to hold one (''). %NAME% in names and
// strings is replaced by the registrar's replacement of that name; %% is one %. Registering creates the
// keys and sets the values, and a ForceRemove key is first removed with everything below it. Unregistering
// removes a ForceRemove key whole, keeps a NoRemove key (working through its subkeys), and removes any
// other key's named values and then the key itself unless subkeys remain. A script is parsed whole
// before anything is applied: a malformed one (or an unknown replacement) throws RegistryError with the
// line of the fault and changes nothing.
#pragma once

#include "platform/registry_key.h"

#include <map>
#include <string>
#include <vector>

class CRegistrar {
  public:
    void AddReplacement(const std::string& name, const std::string& value) { replacements_[name] = value; }

    // Parses every script first, then applies them in order to root.
    void Register(RegistryKey& root, const std::vector<std::string>& scripts) const;
    void Unregister(RegistryKey& root, const std::vector<std::string>& scripts) const;

  private:
    std::map<std::string, std::string> replacements_;
};
