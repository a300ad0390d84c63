#include "controls/catalog/model/catalog_files.h"

#include "platform/sysroot/path_resolver.h"

#include <optional>

bool OpenCatalogueFile(const std::filesystem::path& installationFolder, std::string_view relative, CIndexFile& file)
{
    // An empty folder would resolve below the working folder instead.
    if (installationFolder.empty())
        return false;
    std::optional<std::filesystem::path> path = plat::ResolvePath(installationFolder, relative);
    return path && file.Open(*path, true) == 1;
}
