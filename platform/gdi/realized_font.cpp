/*
 * Decodes text to code points and finds a glyph for each: from the cache, then this face, the
 * fallback font and last the missing-glyph shape. The lock covers only the cache, not the
 * rendering.
 */
#include "platform/gdi/realized_font.h"

#include "platform/gdi/font_engine.h"

namespace plat {

std::u32string DecodeUtf16(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            out += char32_t(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += char32_t(0xFFFD);
        } else {
            out += char32_t(c);
        }
    }
    return out;
}

RealizedFont::RealizedFont(Params params, TextMetric metrics, std::shared_ptr<RealizedFont> fallback)
    : m_params(std::move(params))
    , m_metrics(metrics)
    , m_fallback(std::move(fallback))
{
}

std::shared_ptr<const Glyph> RealizedFont::GetGlyph(char32_t codePoint)
{
    {
        std::lock_guard guard(m_cacheLock);
        auto it = m_cache.find(codePoint);
        if (it != m_cache.end())
            return it->second;
    }
    std::shared_ptr<const Glyph> glyph = FontEngine::Instance().RenderGlyph(m_params, codePoint, false);
    // Render is used rather than GetGlyph so that a glyph the fallback lacks comes back null. The
    // fallback's own fallback and cache are not consulted.
    if (!glyph && m_fallback)
        glyph = m_fallback->Render(codePoint, false);
    if (!glyph)
        glyph = FontEngine::Instance().RenderGlyph(m_params, codePoint, true);
    // Another thread may have rendered the same code point meanwhile; emplace keeps the first
    // entry and both callers get it.
    std::lock_guard guard(m_cacheLock);
    return m_cache.emplace(codePoint, glyph).first->second;
}

std::shared_ptr<const Glyph> RealizedFont::Render(char32_t codePoint, bool allowMissing)
{
    return FontEngine::Instance().RenderGlyph(m_params, codePoint, allowMissing);
}

int RealizedFont::TextWidth(std::u16string_view text)
{
    int width = 0;
    for (char32_t c : DecodeUtf16(text))
        width += GetGlyph(c)->advance;
    return width;
}

} // namespace plat
