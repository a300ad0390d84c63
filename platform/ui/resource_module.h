// Resources that a module loads by number: bitmaps and cursors in the
// resource folder beside the module's file (the skin generator writes
// them):
//
//   <module>.res/bitmap/<n>.bmp        bitmap n
//   <module>.res/cursor/<n>.bmp        cursor n: the picture (XOR plane)
//   <module>.res/cursor/<n>.mask.bmp   cursor n: the mask (AND plane)
//   <module>.res/cursor/<n>.hotspot    cursor n: its hot spot, "x y"
//
// where <module> is the module's path without its extension
// ("dll/folioc.so" -> "dll/folioc.res/").
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/ui/cursor.h"

#include <filesystem>

namespace plat {

class ResourceModule {
public:
    explicit ResourceModule(std::filesystem::path folder) : m_folder(std::move(folder)) { }
    // The resource folder of a module file.
    static ResourceModule ForModuleFile(const std::filesystem::path& moduleFile);
    // The resource folder of the loaded module (program or control module)
    // that holds the address, such as that of a static of the caller.
    static ResourceModule Containing(const void* address);

    const std::filesystem::path& Folder() const { return m_folder; }

    // Bitmap n as a DIB section at its own size; empty when it is missing
    // or not a BMP file.
    Bitmap LoadBitmap(int id) const;
    // Cursor n: a 32 x 32 picture and mask of 1 bit each and a hot spot
    // inside them. Loaded once and kept for the process, as the cursors of
    // a module live as long as the module; null (with the reason on stderr)
    // when a file is missing or wrong.
    HCURSOR LoadCursor(int id) const;

private:
    std::filesystem::path m_folder;
};

// The cursor size that resource cursors have.
inline constexpr int kResourceCursorSize = 32;

} // namespace plat
