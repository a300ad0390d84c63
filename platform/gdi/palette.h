// Logical palettes (CreatePalette from LOGPALETTE entries). The surfaces of
// this layer are true colour or carry their own colour tables, so selecting
// and realising a palette does not change how anything is drawn; the calls
// keep their bookkeeping (SelectPalette returns the previous palette,
// RealizePalette the number of entries) so that code written for palette
// devices runs unchanged. A Palette is a shared handle like Bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

struct PaletteEntry {
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

class Palette {
public:
    Palette() = default;

    // CreatePalette(LOGPALETTE version 0x300 with these entries): empty
    // handle for another version, no entries or more than 256.
    static Palette CreatePalette(int version, std::vector<PaletteEntry> entries);
    // The stock DEFAULT_PALETTE of a new device context.
    static Palette Default();

    explicit operator bool() const { return m_entries != nullptr; }
    const std::vector<PaletteEntry>& Entries() const;

    void DeleteObject() { m_entries.reset(); }
    friend bool operator==(const Palette& a, const Palette& b) { return a.m_entries == b.m_entries; }

private:
    explicit Palette(std::shared_ptr<const std::vector<PaletteEntry>> entries) : m_entries(std::move(entries)) { }
    std::shared_ptr<const std::vector<PaletteEntry>> m_entries;
};

} // namespace plat
