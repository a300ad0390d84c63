/*
 * Splits a picture name into a native folder and a relative name, lets plat::ResolvePath match the
 * latter, and loads the result.
 */
#include "common/skin_path.h"

#include "platform/gdi/bmp_file.h"
#include "platform/sysroot/path_resolver.h"

std::optional<std::filesystem::path> ResolveSkinPath(std::string_view path)
{
    std::size_t backslash = path.find('\\');
    // For "/r/Image\Ok1.bmp" the search runs left from index 8 and stops at 2, giving "/r/" and
    // "Image\Ok1.bmp".
    std::size_t slash = path.rfind('/', backslash == std::string_view::npos ? std::string_view::npos : backslash);
    if (slash == std::string_view::npos)
        return plat::ResolvePath(".", path);
    std::filesystem::path folder(std::string(path.substr(0, slash + 1)));
    return plat::ResolvePath(folder, path.substr(slash + 1));
}

plat::Bitmap LoadSkinBitmap(std::string_view path)
{
    if (path.empty())
        return {};
    std::optional<std::filesystem::path> file = ResolveSkinPath(path);
    return file ? plat::LoadImageFromFile(*file) : plat::Bitmap();
}
