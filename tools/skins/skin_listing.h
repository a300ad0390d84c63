// Readable forms of the catalogue: one line per file, and the table of the
// resources that each module loads by number (the part of resources.md that
// follows from the catalogue).
#pragma once

#include "tools/skins/skin_catalog.h"

#include <string>

namespace skins {

// Tab-separated: root, path, width x height, bits, style, what it shows, user.
std::string CatalogListing(const SkinCatalog& catalog);

// Markdown: one section per module with a row per bitmap, cursor and icon.
std::string ResourceTableMarkdown(const SkinCatalog& catalog);

const char* StyleName(SkinStyle style);

} // namespace skins
