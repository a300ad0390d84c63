/*
 * Shortens a text to a pixel width by measuring ever longer prefixes until one is too wide.
 */
#include "common/label_ellipsis.h"

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

EllipsisFit FitWithEllipsis(std::u16string_view text, int width, const TextMeasure& measure)
{
    EllipsisFit fit;
    // Starting at 0 gives even an empty text a height; ending at size() measures the whole text.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const plat::Size extent = measure(text.substr(0, i));
        fit.textHeight = extent.cy;
        if (extent.cx > width) {
            std::size_t keep = i > 3 ? i - 3 : 0;
            // For "ab", a pair and "cd" cut at i = 6, keep is 3 and would end on the pair's first
            // half, so it becomes 2.
            if (keep > 0 && IsHighSurrogate(text[keep - 1]))
                --keep;
            fit.shown = std::u16string(text.substr(0, keep)) + kEllipsis;
            return fit;
        }
    }
    fit.shown = std::u16string(text);
    return fit;
}
