/*
 * Builds immutable entry lists behind shared pointers, so copies of a handle share one list and
 * compare by pointer, not by contents.
 */
#include "platform/gdi/palette.h"

namespace plat {

Palette Palette::CreatePalette(int version, std::vector<PaletteEntry> entries)
{
    if (version != 0x300 || entries.empty() || entries.size() > 256)
        return {};
    return Palette(std::make_shared<const std::vector<PaletteEntry>>(std::move(entries)));
}

Palette Palette::Default()
{
    // The twenty static colours of the platform's default palette.
    static const Palette palette = CreatePalette(0x300,
        { { 0, 0, 0, 0 }, { 128, 0, 0, 0 }, { 0, 128, 0, 0 }, { 128, 128, 0, 0 }, { 0, 0, 128, 0 },
            { 128, 0, 128, 0 }, { 0, 128, 128, 0 }, { 192, 192, 192, 0 }, { 192, 220, 192, 0 },
            { 166, 202, 240, 0 }, { 255, 251, 240, 0 }, { 160, 160, 164, 0 }, { 128, 128, 128, 0 },
            { 255, 0, 0, 0 }, { 0, 255, 0, 0 }, { 255, 255, 0, 0 }, { 0, 0, 255, 0 }, { 255, 0, 255, 0 },
            { 0, 255, 255, 0 }, { 255, 255, 255, 0 } });
    return palette;
}

const std::vector<PaletteEntry>& Palette::Entries() const
{
    // An empty handle has no list to refer to and gets this static one. For other handles the
    // reference is good only while some handle still holds the list.
    static const std::vector<PaletteEntry> none;
    return m_entries ? *m_entries : none;
}

} // namespace plat
