// A font as it draws: one face at one pixel size, with its metrics and a
// cache of rendered glyphs. Made by the font engine from a LogFont; shared
// by every Font handle that resolves to the same face and size.
#pragma once

#include "platform/gdi/font.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

// A rendered glyph: 1 bit per pixel, rows top-down, most significant bit
// leftmost. left and top place the bitmap relative to the pen position on
// the baseline (top is the distance from the baseline up to the first row).
struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int pitch = 0;
    std::vector<std::uint8_t> bits;
};

struct FaceKey {
    std::string file;
    int index = 0;
    friend bool operator==(const FaceKey&, const FaceKey&) = default;
};

class RealizedFont {
public:
    struct Params {
        FaceKey face;
        std::u16string family;
        std::int64_t ppem26 = 0; // character height in 1/64 pixel
        int cellHeight = 0;      // 0: from the face's own metrics
        bool embolden = false;
        bool oblique = false;
        int weight = 400;
        bool italic = false;
    };

    RealizedFont(Params params, TextMetric metrics, std::shared_ptr<RealizedFont> fallback);

    const TextMetric& Metrics() const { return m_metrics; }
    const std::u16string& Family() const { return m_params.family; }
    const Params& GetParams() const { return m_params; }

    // The glyph of a code point: from this face, else from the page font,
    // else this face's missing-glyph shape. Never null.
    std::shared_ptr<const Glyph> GetGlyph(char32_t codePoint);

    // Sum of advances of UTF-16 text (surrogate pairs decoded).
    int TextWidth(std::u16string_view text);

private:
    std::shared_ptr<const Glyph> Render(char32_t codePoint, bool allowMissing);

    Params m_params;
    TextMetric m_metrics;
    std::shared_ptr<RealizedFont> m_fallback;
    std::mutex m_cacheLock;
    std::unordered_map<char32_t, std::shared_ptr<const Glyph>> m_cache;
};

// Splits UTF-16 into code points; a lone surrogate gives U+FFFD.
std::u32string DecodeUtf16(std::u16string_view text);

} // namespace plat
