// What a page is drawn with: the installation folder and its magnifier
// folder, the colours of the chosen colour pattern, the book name of the
// centre strip and the page font, read from the shared registry settings.
#pragma once

#include "platform/gdi/font.h"
#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The face used when the registry names none.
inline constexpr char16_t kDefaultPageFace[] = u"LW_CJK+";
// The book name keeps at most this many UTF-16 units.
inline constexpr size_t kMaxBookNameUnits = 127;

struct PagePatternColours {
    plat::COLORREF text;
    plat::COLORREF background;
    plat::COLORREF highlightText;
    plat::COLORREF highlightBackground;
};

// The colours of pattern n; numbers outside 1 to 6 give white text on black
// with a crimson highlight on black.
PagePatternColours PatternColours(int32_t pattern);

class CPageRenderSettings {
public:
    // Reads the installation folder (BROWSER RootPath; empty when missing),
    // derives the magnifier folder, empties the book name and applies the
    // colour pattern of BROWSER ColorPattern (1 when missing).
    void Setup();

    // Sets the colours of pattern n and stores n, also outside 1 to 6.
    void SetPattern(int32_t pattern);

    // FONT CurrentFont gives the face ("LW_CJK+" when missing); FONT
    // CurrentWS the weight in its low and the italic flag in its high 16
    // bits (400, not italic, when missing).
    void ReadFont();

    // The 16-pixel font of the control made from the face, weight and
    // italic flag.
    plat::Font MakePageFont() const;

    // Keeps the first kMaxBookNameUnits units.
    void SetBookName(std::u16string_view name);

    const std::filesystem::path& Root() const { return m_root; }
    const std::filesystem::path& MagnifierFolder() const { return m_magnifierFolder; }
    const std::u16string& BookName() const { return m_bookName; }
    int32_t Pattern() const { return m_pattern; }

    plat::COLORREF TextColour() const { return m_text; }
    plat::COLORREF PageBackground() const { return m_background; }
    plat::COLORREF FrameColour() const { return m_frame; }
    plat::COLORREF HighlightText() const { return m_highlightText; }
    plat::COLORREF HighlightBackground() const { return m_highlightBackground; }
    // Page images and glyph pictures: black ink takes the first, white
    // paper the second.
    plat::COLORREF PictureForeground() const { return m_pictureForeground; }
    plat::COLORREF PictureBackground() const { return m_pictureBackground; }

    const std::u16string& FontFace() const { return m_fontFace; }
    int32_t FontWeight() const { return m_fontWeight; }
    int32_t Italic() const { return m_italic; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_magnifierFolder;
    plat::COLORREF m_text = 0;
    plat::COLORREF m_background = 0;
    plat::COLORREF m_frame = 0;
    plat::COLORREF m_highlightText = 0;
    plat::COLORREF m_highlightBackground = 0;
    plat::COLORREF m_pictureForeground = 0;
    plat::COLORREF m_pictureBackground = 0;
    std::u16string m_bookName;
    int32_t m_pattern = 0;
    std::u16string m_fontFace = kDefaultPageFace;
    int32_t m_fontWeight = 700;
    int32_t m_italic = 0;
};
