#include "tools/collection/page_font.h"

#include "platform/gdi/font.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi_constants.h"

#include <algorithm>

namespace {

// The glyph of the page face at `ppem` pixels to the em, or null when the
// face has none (no fallback shape: a missing glyph is a fault of the
// description).
std::shared_ptr<const plat::Glyph> PageGlyph(char32_t character, int ppem)
{
    plat::Font font = plat::Font::CreateFont(-ppem, 0, 0, 0, plat::FW_NORMAL, 0, 0, 0, plat::CHINESEBIG5_CHARSET, 0, 0, 0,
                                             0, u"LW_CJK+");
    std::shared_ptr<plat::RealizedFont> realized = font.Realize();
    if (!realized)
        return nullptr;
    return plat::FontEngine::Instance().RenderGlyph(realized->GetParams(), character, false);
}

} // namespace

std::unique_ptr<PageFont> PageFont::OpenInstalled(std::string& error)
{
    if (plat::PageFontFamily().empty()) {
        error = "no traditional Chinese face is installed (the fonts-arphic-uming package gives one)";
        return nullptr;
    }
    return std::unique_ptr<PageFont>(new PageFont);
}

bool PageFont::HasGlyph(char32_t character) const
{
    return PageGlyph(character, 32) != nullptr;
}

bool PageFont::Draw(BilevelImage& image, const PixelBox& box, char32_t character) const
{
    if (box.width <= 0 || box.height <= 0)
        return false;
    // Rendered square at the larger side, then scaled to the box, so that a
    // component of a composed picture can be squeezed.
    int ppem = std::max(box.width, box.height);
    std::shared_ptr<const plat::Glyph> glyph = PageGlyph(character, ppem);
    if (!glyph)
        return false;
    int width = glyph->width * box.width / ppem;
    int rows = glyph->rows * box.height / ppem;
    int left = box.left + (box.width - width) / 2;
    int top = box.top + (box.height - rows) / 2;
    auto black = [&glyph](int x, int y) { return (glyph->bits[static_cast<size_t>(y * glyph->pitch + (x >> 3))] >> (7 - (x & 7))) & 1; };
    for (int y = 0; y < rows; ++y) {
        int targetY = top + y;
        if (targetY < 0 || targetY >= image.height)
            continue;
        // A pixel of the squeezed glyph is black when any pixel it covers
        // is, so that thin strokes survive.
        int fromY = y * ppem / box.height;
        int toY = std::max(fromY + 1, std::min(glyph->rows, (y + 1) * ppem / box.height));
        for (int x = 0; x < width; ++x) {
            int targetX = left + x;
            if (targetX < 0 || targetX >= image.width)
                continue;
            int fromX = x * ppem / box.width;
            int toX = std::max(fromX + 1, std::min(glyph->width, (x + 1) * ppem / box.width));
            bool any = false;
            for (int sy = fromY; sy < toY && !any; ++sy)
                for (int sx = fromX; sx < toX && !any; ++sx)
                    any = black(sx, sy);
            if (any)
                image.Set(targetX, targetY, false);
        }
    }
    return true;
}
