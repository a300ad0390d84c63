/*
 * Hands out fonts from a short list and makes one only when no entry has the same height, weight,
 * slant and face.
 */
#include "controls/pageview/model/page_font_cache.h"

#include "platform/gdi/gdi_constants.h"

plat::Font PageFontCache::Get(int32_t height, int32_t weight, int32_t italic, std::u16string_view face)
{
    const bool slanted = italic != 0;
    for (const Entry& entry : m_entries) {
        if (entry.height == height && entry.weight == weight && entry.italic == slanted && entry.face == face)
            return entry.font;
    }
    plat::Font font = plat::Font::CreateFont(height, 0, 0, 0, weight, static_cast<uint8_t>(slanted), 0, 0,
        plat::DEFAULT_CHARSET, 0, 0, 0, 0, face);
    // Finding an entry does not move it, so the font made first goes, even if it is still in
    // steady use.
    if (m_entries.size() >= kMaxFonts)
        m_entries.erase(m_entries.begin());
    m_entries.push_back({ height, weight, slanted, std::u16string(face), font });
    return font;
}
