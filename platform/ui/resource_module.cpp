/*
 * Finds a module's numbered bitmaps and cursors in the folder beside the module file and loads
 * them from disk. A ResourceModule holds only the folder path; an empty path means that its
 * lookups fail. Bitmaps are read anew at each call, while cursors pass through one process-wide
 * cache, guarded by a mutex, that owns them and hands out plain handles.
 */
#include "platform/ui/resource_module.h"

#include "platform/com/module_entries.h"
#include "platform/gdi/bmp_file.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace plat {

namespace {

// Builds paths such as "<folder>/cursor/5.mask.bmp" from the kind "cursor", id 5 and suffix
// ".mask.bmp".
std::filesystem::path Numbered(const std::filesystem::path& folder, const char* kind, int id, const char* suffix)
{
    // A module whose file was not found has no folder: its resources are
    // missing, never looked up relative to the current folder.
    if (folder.empty())
        return {};
    return folder / kind / (std::to_string(id) + suffix);
}

// "x y" with both inside the cursor; nothing else on the line but blanks.
bool ReadHotSpot(const std::filesystem::path& path, Point* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char buffer[64] = {};
    in.read(buffer, sizeof buffer - 1);
    std::string_view text(buffer, std::size_t(in.gcount()));
    // End of file is reached only if the file is shorter than the 63 bytes asked for; a longer one
    // is refused rather than cut.
    if (!in.eof())
        return false; // longer than any hot-spot line
    auto skipBlanks = [&](std::size_t i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        return i;
    };
    int values[2] = {};
    std::size_t i = skipBlanks(0);
    for (int& v : values) {
        // from_chars skips no blanks itself and fails on empty input, so "12" alone is refused for
        // want of a second number, and "3,4" fails at the comma.
        auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (error != std::errc() || v < 0 || v >= kResourceCursorSize)
            return false;
        i = skipBlanks(std::size_t(end - text.data()));
    }
    // Anything left after the second number, as in "3 4 5", makes the file invalid, and *out stays
    // untouched.
    if (i != text.size())
        return false;
    *out = { values[0], values[1] };
    return true;
}

bool IsCursorPlane(const Bitmap& b)
{
    BITMAP info;
    return b.GetBitmap(&info) && info.bmWidth == kResourceCursorSize && info.bmHeight == kResourceCursorSize
        && info.bmBitsPixel == 1;
}

std::unique_ptr<CursorObject> ReadCursor(const std::filesystem::path& folder, int id)
{
    auto cursor = std::make_unique<CursorObject>();
    std::filesystem::path picture = Numbered(folder, "cursor", id, ".bmp");
    std::filesystem::path mask = Numbered(folder, "cursor", id, ".mask.bmp");
    std::filesystem::path hotSpot = Numbered(folder, "cursor", id, ".hotspot");
    cursor->image = LoadImageFromFile(picture);
    cursor->mask = LoadImageFromFile(mask);
    const char* problem = nullptr;
    // Only the first problem found is reported. The half-filled cursor is then freed as the
    // function returns null.
    if (!IsCursorPlane(cursor->image))
        problem = "its picture is missing or not a 32 x 32 1-bit bitmap";
    else if (!IsCursorPlane(cursor->mask))
        problem = "its mask is missing or not a 32 x 32 1-bit bitmap";
    else if (!ReadHotSpot(hotSpot, &cursor->hotSpot))
        problem = "its hot-spot file is missing or not \"x y\" inside the cursor";
    if (problem) {
        std::fprintf(stderr, "cursor %d of %s cannot be loaded: %s\n", id, folder.string().c_str(), problem);
        return nullptr;
    }
    return cursor;
}

// Keyed by folder and id. The map owns each cursor, and the handle given out is the pointer
// itself, so erasing an entry would leave callers with a dangling handle.
struct CursorCache {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::unique_ptr<CursorObject>> loaded;
};

CursorCache& Cache()
{
    static CursorCache* cache = new CursorCache; // cursors live for the process
    return *cache;
}

} // namespace

ResourceModule ResourceModule::ForModuleFile(const std::filesystem::path& moduleFile)
{
    // Without this test an empty path would turn into ".res", a folder relative to the current
    // one.
    if (moduleFile.empty())
        return ResourceModule({});
    std::filesystem::path folder = moduleFile;
    folder.replace_extension(".res");
    return ResourceModule(folder);
}

ResourceModule ResourceModule::Containing(const void* address)
{
    return ForModuleFile(ModulePathOf(address));
}

Bitmap ResourceModule::LoadBitmap(int id) const
{
    return LoadImageFromFile(Numbered(m_folder, "bitmap", id, ".bmp"));
}

HCURSOR ResourceModule::LoadCursor(int id) const
{
    CursorCache& cache = Cache();
    // Held while the files are read as well, so two threads asking for the same cursor cannot both
    // load it.
    std::lock_guard lock(cache.mutex);
    // Normalising the path lets "a/./m.res" and "a/m.res" share one entry.
    auto key = std::make_pair(m_folder.lexically_normal().string(), id);
    auto found = cache.loaded.find(key);
    if (found != cache.loaded.end())
        return found->second.get();
    std::unique_ptr<CursorObject> cursor = ReadCursor(m_folder, id);
    if (!cursor)
        return nullptr; // not kept, so a file put in place later loads
    // Taken before the move below, which leaves cursor empty.
    HCURSOR h = cursor.get();
    cache.loaded.emplace(std::move(key), std::move(cursor));
    return h;
}

} // namespace plat
