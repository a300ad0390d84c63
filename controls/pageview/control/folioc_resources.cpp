/*
 * Finds the resource folder: a folder set by the program wins, otherwise the module containing
 * this code decides.
 */
#include "controls/pageview/control/folioc_resources.h"

namespace {

// Only its address matters, as a point inside the module.
const char s_anchor = 0;

std::filesystem::path& Override()
{
    static std::filesystem::path folder;
    return folder;
}

} // namespace

plat::ResourceModule FoliocResources()
{
    if (!Override().empty())
        return plat::ResourceModule(Override());
    return plat::ResourceModule::Containing(&s_anchor);
}

void SetFoliocResourceFolder(const std::filesystem::path& folder)
{
    Override() = folder;
}
