// The entries of folioc.so: registration, unregistration, the class
// factory, and whether the module may be unloaded.
#include "controls/pageview/control/folioc_module.h"

#include "platform/com/module_entries.h"

QVRO_COM_MODULE_ENTRIES(FoliocModule())

extern "C" __attribute__((visibility("default"))) plat::HRESULT QvroCanUnloadNow()
{
    return FoliocCanUnloadNow();
}
