/*
 * Describes the control class and its type library once, for registration and the module entries
 * to work from, and decides from the count of live controls whether the module may be unloaded.
 */
#include "controls/pageview/control/folioc_module.h"

#include "controls/pageview/control/folioc_ids.h"
#include "controls/pageview/control/qvro_page.h"

#include "platform/com/class_factory.h"

#include <memory>

const plat::ComModule& FoliocModule()
{
    using namespace folioc;
    // Built on the first call and kept, so every caller gets a reference to the same object.
    static const plat::ComModule module(
        { plat::ClassEntry {
            .clsid = kClsidQvroPage,
            .description = kClassDescription,
            .progId = kProgId,
            .versionIndependentProgId = kVersionIndependentProgId,
            .programmable = true,
            .control = true,
            .insertable = true,
            .toolboxBitmap = kToolboxBitmap,
            .miscStatus = kMiscStatus,
            .categories = { plat::CategorySafeForInitializing(), plat::CategorySafeForScripting() },
            .factory = std::make_shared<plat::ClassFactory<CQvroPage>>(),
        } },
        plat::TypeLibEntry {
            .libid = kLibidFolioc,
            .name = kLibraryName,
            .interfaces = { { kIidQvroPage, u"IQvroPage" }, { kIidQvroPageEvents, u"_IQvroPageEvents" } },
        });
    return module;
}

plat::HRESULT FoliocCanUnloadNow()
{
    // S_FALSE is a success code in COM, so a caller must compare with S_OK.
    return CQvroPage::LiveObjects() == 0 ? plat::S_OK : plat::S_FALSE;
}
