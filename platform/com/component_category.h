// Component categories a control declares itself a member of; the host of
// page scripts trusts a control for scripting and for initialisation from
// page data only when it is marked so.
#pragma once

#include "platform/com/guid.h"

#include <string>

namespace plat {

struct ComponentCategory {
    Guid catid;
    // Registered under locale 409 (English), as the categories are.
    std::u16string description;
};

const ComponentCategory& CategorySafeForScripting();
const ComponentCategory& CategorySafeForInitializing();

} // namespace plat
