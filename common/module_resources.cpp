/*
 * Finds a module's numbered bitmaps by asking the platform which file holds an address inside this
 * library and swapping that file's extension.
 */
#include "common/module_resources.h"

#include "platform/com/module_entries.h"
#include "platform/gdi/bmp_file.h"

#include <string>

namespace {

// An object of this library inside whichever module linked it.
const char kModuleAnchor = 0;

} // namespace

std::filesystem::path ResourceFolderOf(const std::filesystem::path& moduleFile)
{
    // Replacing the extension of an empty path would give ".res", relative to the current
    // directory.
    if (moduleFile.empty())
        return {};
    std::filesystem::path folder = moduleFile;
    folder.replace_extension(".res");
    return folder;
}

std::filesystem::path ModuleResourceFolder()
{
    return ResourceFolderOf(plat::ModulePathOf(&kModuleAnchor).lexically_normal());
}

plat::Bitmap LoadResourceBitmap(const std::filesystem::path& resourceFolder, unsigned id)
{
    if (resourceFolder.empty() || id == 0)
        return {};
    return plat::LoadImageFromFile(resourceFolder / "bitmap" / (std::to_string(id) + ".bmp"));
}
