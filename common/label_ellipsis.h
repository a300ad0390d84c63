// How a label shortens a text that is too wide for it: the prefixes of the
// text are measured from the empty one up to the whole text; at the first
// prefix of i units wider than the label, the label shows its first i - 3
// units and U+2026, or U+2026 alone when not even three units are left
// before the cut. A cut never splits a surrogate pair.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <functional>
#include <string>
#include <string_view>

inline constexpr char16_t kEllipsis = u'\u2026';

struct EllipsisFit {
    std::u16string shown;
    int textHeight = 0;   // the height of the last prefix measured
};

using TextMeasure = std::function<plat::Size(std::u16string_view)>;

EllipsisFit FitWithEllipsis(std::u16string_view text, int width, const TextMeasure& measure);
