// Fonts made by face name, height, weight and italic flag, found through
// fontconfig and drawn through FreeType.
//
// Faces: "LW_CJK+", an empty name and every face that is not installed map
// to the page font, the installed CJK (Ming style) face that fontconfig
// gives for traditional Chinese. A face that is installed but lacks a
// character draws that character from the page font.
// Heights, as the platform reads them: a positive height is the cell height
// (ascent + descent) in pixels, a negative one the character (em) height, so
// -h gives a cell taller than h by the internal leading; 0 means a cell of
// 16 pixels. Weights of 600 and above on a face that is lighter are
// emboldened, and italic is slanted when the face has no italic style.
// Glyphs are drawn without antialiasing, in the text colour, so every
// surface keeps only the colours drawn on it.
// The width, escapement, orientation, underline, strike-out, precision,
// quality and pitch fields are kept but do not change the drawing.
// A Font is a shared handle like Bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class RealizedFont;

struct LogFont {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 1;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::u16string lfFaceName;
};

struct TextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    std::uint8_t tmItalic = 0;
};

class Font {
public:
    Font() = default;

    static Font CreateFontIndirect(const LogFont& logFont);
    static Font CreateFont(int height, int width, int escapement, int orientation, int weight,
        std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut, std::uint8_t charSet,
        std::uint8_t outPrecision, std::uint8_t clipPrecision, std::uint8_t quality,
        std::uint8_t pitchAndFamily, std::u16string_view faceName);
    // The font a new device context holds: the page font, 16-pixel cell,
    // weight 400.
    static Font Default();

    explicit operator bool() const { return m_font != nullptr; }
    const LogFont& GetLogFont() const;
    // The face and size the font draws with, made on first use.
    std::shared_ptr<RealizedFont> Realize() const;

    void DeleteObject() { m_font.reset(); }
    friend bool operator==(const Font& a, const Font& b) { return a.m_font == b.m_font; }

private:
    struct State;
    explicit Font(std::shared_ptr<State> state) : m_font(std::move(state)) { }
    std::shared_ptr<State> m_font;
};

// The font families that a screen device context offers for a character
// set (EnumFontFamiliesEx): CHINESEBIG5_CHARSET the families fontconfig
// lists for traditional Chinese, GB2312_CHARSET for simplified Chinese, any
// other value every family. "LW_CJK+" (the page font) comes first in every
// list; vertical ("@") variants are never listed.
std::vector<std::u16string> EnumFontFamilies(int charSet);

// The family name of the page font (for example "AR PL UMing CN"), or an
// empty text when fontconfig has no face for Chinese.
std::u16string PageFontFamily();

} // namespace plat
