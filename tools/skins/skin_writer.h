// Writes the catalogue: every entry as a BMP file at its own depth, every
// cursor's hot-spot file and every icon file, below the folder of its root.
// Names are placed the way the programs resolve them (plat::ResolvePath):
// a folder that exists in another letter case is used as it is, so "Image"
// and "image" end in one folder.
#pragma once

#include "tools/skins/skin_catalog.h"

#include <filesystem>
#include <optional>
#include <string>

namespace skins {

struct SkinRoots {
    std::filesystem::path installation;
    std::filesystem::path setupMedia;

    const std::filesystem::path& Of(SkinRoot root) const
    {
        return root == SkinRoot::SetupMedia ? setupMedia : installation;
    }
};

// Both roots in one output folder, laid out as the sample collection's
// builder lays out its own output: the installation folder's files in
// "install", Setup's media in "setup".
SkinRoots OutputLayout(const std::filesystem::path& outputFolder);

// Where a relative name lands below root, its folders made; nothing when
// the name is refused or a folder cannot be made.
std::optional<std::filesystem::path> PlaceFile(const std::filesystem::path& root, const std::string& relative);

struct WriteResult {
    int files = 0;
    std::string error;   // empty on success: the first file that failed

    bool Ok() const { return error.empty(); }
};

WriteResult WriteSkins(const SkinCatalog& catalog, const SkinRoots& roots);

} // namespace skins
