/*
 * Turns registry values into the folders, colours and font a page is drawn with. Setup fills the
 * folders, then the colours through SetPattern, which copies one row of PatternColours into the
 * members. ReadFont fills face, weight and italic flag separately, and MakePageFont builds a font
 * from whatever those three hold, so ReadFont has to run first for the registry's font to be used.
 */
#include "controls/pageview/model/page_render_settings.h"

#include "common/registry_settings.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/sysroot/path_resolver.h"
#include "platform/text/utf_conversion.h"

#include <array>
#include <cstring>

using plat::RGB;

PagePatternColours PatternColours(int32_t pattern)
{
    switch (pattern) {
    case 1: return { RGB(255, 255, 255), RGB(0, 0, 0), RGB(225, 0, 87), RGB(255, 255, 255) };
    case 2: return { RGB(204, 204, 204), RGB(0, 0, 0), RGB(0, 68, 119), RGB(230, 230, 230) };
    case 3: return { RGB(227, 227, 227), RGB(115, 115, 115), RGB(0, 68, 119), RGB(230, 230, 230) };
    case 4: return { RGB(0, 0, 0), RGB(226, 226, 226), RGB(255, 187, 136), RGB(0, 0, 0) };
    case 5: return { RGB(255, 255, 255), RGB(22, 58, 89), RGB(255, 187, 136), RGB(0, 0, 0) };
    case 6: return { RGB(0, 0, 0), RGB(236, 217, 199), RGB(136, 255, 238), RGB(0, 0, 0) };
    default: return { RGB(255, 255, 255), RGB(0, 0, 0), RGB(225, 0, 87), RGB(0, 0, 0) };
    }
}

void CPageRenderSettings::Setup()
{
    std::string root;
    // Emptied before reading, so that a repeated Setup that finds no root does not keep the
    // folders of the earlier one.
    m_root.clear();
    m_magnifierFolder.clear();
    if (ReadBrowserRootPath(root) == 1 && !root.empty()) {
        m_root = root;
        // A root whose magnifier folder cannot be resolved is still kept; just that folder stays
        // empty.
        m_magnifierFolder = plat::ResolvePath(m_root, "image\\mag").value_or(std::filesystem::path());
    }
    m_bookName.clear();
    int32_t pattern = 1;
    if (ReadColorPattern(pattern) != 1)
        pattern = 1;
    SetPattern(pattern);
}

void CPageRenderSettings::SetPattern(int32_t pattern)
{
    const PagePatternColours colours = PatternColours(pattern);
    m_text = colours.text;
    m_background = colours.background;
    m_frame = colours.text;
    m_highlightText = colours.highlightText;
    m_highlightBackground = colours.highlightBackground;
    m_pictureForeground = m_text;
    m_pictureBackground = m_background;
    m_pattern = pattern;
}

void CPageRenderSettings::ReadFont()
{
    std::array<char, kFontNameBytes> face {};
    // strnlen stops at the end of the array, so a face that fills it without a closing zero is not
    // read past its end.
    if (ReadCurrentFont(face) == 1)
        m_fontFace = plat::Utf8ToUtf16(std::string_view(face.data(), strnlen(face.data(), face.size())));
    else
        m_fontFace = kDefaultPageFace;
    int32_t style = 0;
    if (ReadCurrentWS(style) == 1) {
        // For example 65936 is 1 * 65536 + 400: italic flag 1, weight 400.
        const FontStyle split = SplitFontStyle(style);
        m_fontWeight = split.weight;
        m_italic = split.italic;
    } else {
        m_fontWeight = plat::FW_NORMAL;
        m_italic = 0;
    }
}

plat::Font CPageRenderSettings::MakePageFont() const
{
    return plat::Font::CreateFont(16, 0, 0, 0, m_fontWeight, static_cast<uint8_t>(m_italic != 0), 0, 0,
        plat::DEFAULT_CHARSET, 0, 0, 0, 0, m_fontFace);
}

void CPageRenderSettings::SetBookName(std::u16string_view name)
{
    // A name shorter than the limit is taken whole, since substr stops at its end.
    m_bookName = name.substr(0, kMaxBookNameUnits);
}
