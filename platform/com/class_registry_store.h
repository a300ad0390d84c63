// The classes root of the registry store (HKEY_CLASSES_ROOT) as automation
// uses it: registration writes and removes key trees, creation by class
// reads the module and ProgID keys back. Paths are UTF-16 text with '\'
// between names.
#pragma once

#include "platform/com/com_module.h"
#include "platform/com/hresult.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Creates each key and sets its text values, in order; the first failure
// ends the call (E_ACCESSDENIED for a read-only store).
HRESULT WriteClassKeys(const std::vector<RegistrationKey>& keys);

// Deletes each tree; a tree that is not there is no failure.
HRESULT RemoveClassTrees(const std::vector<std::u16string>& trees);

// A text value ("" for the default value), or nothing when the key or the
// value is missing or the value is no text.
std::optional<std::u16string> ReadClassText(std::u16string_view key, std::u16string_view name = u"");

} // namespace plat
