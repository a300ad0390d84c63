/*
 * Assembles the catalogue by passing one builder through the Add functions of each group, then
 * answers requests from it. Catalog keeps the finished result for the whole run;
 * PageViewControlSkins copies a part of it, and IconPlane turns an icon's record into an entry
 * that can be drawn.
 */
#include "tools/skins/skin_catalog.h"

#include "tools/skins/catalog_builder.h"

#include <string_view>

namespace skins {

namespace {

SkinCatalog Build()
{
    SkinCatalog catalog;
    CatalogBuilder builder(catalog);
    // The dialogs come first, so that the folder "Image" is made in the
    // spelling most names use; "image\..." names then resolve into it.
    AddDialogSkins(builder);
    AddMainWindowSkins(builder);
    AddPageViewSkins(builder);
    AddInstallerSkins(builder);
    AddModuleResources(builder);
    return catalog;
}

} // namespace

const SkinCatalog& Catalog()
{
    // A local static is built once, on the first call, so references and pointers into it stay
    // valid until the program ends.
    static const SkinCatalog catalog = Build();
    return catalog;
}

SkinEntry IconPlane(const SkinIcon& icon, SkinPlane plane)
{
    SkinEntry entry;
    entry.root = icon.root;
    entry.path = icon.path;
    entry.width = kIconSize;
    entry.height = kIconSize;
    // These are the two depths EncodeIcon accepts for mask and picture.
    entry.bitsPerPixel = plane == SkinPlane::Mask ? 1 : 24;
    entry.style = SkinStyle::Figure;
    entry.shape = icon.shape;
    entry.plane = plane;
    entry.resource = icon.resource;
    entry.shows = icon.shows;
    entry.usedBy = icon.usedBy;
    return entry;
}

SkinCatalog PageViewControlSkins()
{
    SkinCatalog some;
    auto wanted = [](std::string_view path) {
        // The comparison respects letter case, so a path spelled "Image\mag\" would not be picked.
        // Cursor pictures and masks come in through the folder prefix; the list of icons stays
        // empty.
        for (std::string_view prefix : { "dll\\folioc.res\\", "image\\mag\\", "image\\menu\\edit\\" })
            if (path.substr(0, prefix.size()) == prefix)
                return true;
        return false;
    };
    for (const SkinEntry& entry : Catalog().entries)
        if (wanted(entry.path))
            some.entries.push_back(entry);
    for (const SkinCursor& cursor : Catalog().cursors)
        if (cursor.module == "folioc")
            some.cursors.push_back(cursor);
    return some;
}

} // namespace skins
