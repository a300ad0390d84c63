/*
 * Writes the catalogue below two root folders: the pictures first, then the cursors' hot-spot
 * files, then the icons. For each file the place is resolved and its folders made, the content is
 * produced, and the file is written and counted. The first failure ends the run; files already
 * written stay, and the result carries their count with the error.
 */
#include "tools/skins/skin_writer.h"

#include "tools/skins/icon_file.h"
#include "tools/skins/skin_painter.h"

#include "platform/gdi/bmp_file.h"
#include "platform/sysroot/path_resolver.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace skins {

namespace {

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the check flushes the buffer, so a write that fails only then still yields
    // false. A failed open ends as false too.
    out.close();
    return bool(out);
}

std::string Describe(SkinRoot root, const std::string& path)
{
    return (root == SkinRoot::SetupMedia ? "media: " : "installation: ") + path;
}

} // namespace

SkinRoots OutputLayout(const std::filesystem::path& outputFolder)
{
    return { outputFolder / "install", outputFolder / "setup" };
}

std::optional<std::filesystem::path> PlaceFile(const std::filesystem::path& root, const std::string& relative)
{
    std::error_code error;
    // The root must exist before the name is resolved against the folders in it. Success is read
    // from the error code, because create_directories also returns false when the folder is
    // already there.
    std::filesystem::create_directories(root, error);
    if (error)
        return std::nullopt;
    std::optional<std::filesystem::path> path = plat::ResolvePath(root, relative);
    if (!path)
        return std::nullopt;
    // The relative name may contain folders of its own, which are made at the resolved spelling.
    std::filesystem::create_directories(path->parent_path(), error);
    if (error)
        return std::nullopt;
    return path;
}

WriteResult WriteSkins(const SkinCatalog& catalog, const SkinRoots& roots)
{
    WriteResult result;
    auto fail = [&result](SkinRoot root, const std::string& path) {
        result.error = "cannot write " + Describe(root, path);
        return result;
    };

    for (const SkinEntry& entry : catalog.entries) {
        std::optional<std::filesystem::path> path = PlaceFile(roots.Of(entry.root), entry.path);
        // The path is tested first, so nothing is drawn or dereferenced when the file has no
        // place.
        if (!path || !plat::WriteBmpFile(*path, DrawSkin(entry)))
            return fail(entry.root, entry.path);
        ++result.files;
    }
    for (const SkinCursor& cursor : catalog.cursors) {
        std::optional<std::filesystem::path> path = PlaceFile(roots.Of(cursor.root), cursor.HotspotPath());
        std::string line = std::to_string(cursor.hotspot.x) + " " + std::to_string(cursor.hotspot.y) + "\n";
        if (!path || !WriteBytes(*path, line))
            return fail(cursor.root, cursor.HotspotPath());
        ++result.files;
    }
    for (const SkinIcon& icon : catalog.icons) {
        std::optional<std::filesystem::path> path = PlaceFile(roots.Of(icon.root), icon.path);
        std::vector<std::uint8_t> bytes = EncodeIcon(DrawSkin(IconPlane(icon, SkinPlane::Picture)),
            DrawSkin(IconPlane(icon, SkinPlane::Mask)));
        // An empty encoding counts as a failure, so no empty icon file is written.
        if (!path || bytes.empty() || !WriteBytes(*path, std::string(bytes.begin(), bytes.end())))
            return fail(icon.root, icon.path);
        ++result.files;
    }
    return result;
}

} // namespace skins
