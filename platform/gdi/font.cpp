/*
 * Keeps a font request in a shared state and turns it into a drawable face only when Realize is
 * first called. Copies of a Font point to one State, so they compare equal and share that result;
 * two fonts created from equal LogFonts do not compare equal.
 */
#include "platform/gdi/font.h"

#include "platform/gdi/font_engine.h"

#include <mutex>

namespace plat {

struct Font::State {
    LogFont logFont;
    std::once_flag once;
    std::shared_ptr<RealizedFont> realized;
};

Font Font::CreateFontIndirect(const LogFont& logFont)
{
    auto state = std::make_shared<State>();
    state->logFont = logFont;
    return Font(std::move(state));
}

Font Font::CreateFont(int height, int width, int escapement, int orientation, int weight, std::uint8_t italic,
    std::uint8_t underline, std::uint8_t strikeOut, std::uint8_t charSet, std::uint8_t outPrecision,
    std::uint8_t clipPrecision, std::uint8_t quality, std::uint8_t pitchAndFamily, std::u16string_view faceName)
{
    LogFont lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfFaceName = std::u16string(faceName);
    return CreateFontIndirect(lf);
}

Font Font::Default()
{
    // One static handle serves every call, so default fonts compare equal and are realized once.
    static const Font font = [] {
        LogFont lf;
        lf.lfHeight = 16;
        lf.lfWeight = 400;
        return CreateFontIndirect(lf);
    }();
    return font;
}

const LogFont& Font::GetLogFont() const
{
    static const LogFont none;
    return m_font ? m_font->logFont : none;
}

std::shared_ptr<RealizedFont> Font::Realize() const
{
    if (!m_font)
        return Default().Realize();
    // Threads sharing the state wait here until the first has stored the result. The state then
    // holds a strong reference, which keeps the engine's weak cache entry alive.
    std::call_once(m_font->once, [this] { m_font->realized = FontEngine::Instance().Realize(m_font->logFont); });
    return m_font->realized;
}

} // namespace plat
