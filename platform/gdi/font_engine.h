// The process-wide font machinery: fontconfig to find faces, FreeType to
// open and render them, and the caches of open faces, sizes and realized
// fonts. One instance per process (the platform library is shared), guarded
// by one lock, since FreeType faces are not safe to use from two threads.
#pragma once

#include "platform/gdi/font.h"
#include "platform/gdi/realized_font.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {

class FontEngine {
public:
    static FontEngine& Instance();

    std::shared_ptr<RealizedFont> Realize(const LogFont& logFont);
    std::vector<std::u16string> Families(int charSet);
    std::u16string PageFamily();

    // Renders one glyph of a realized font. Null when the face has no glyph
    // for the code point and allowMissing is false.
    std::shared_ptr<const Glyph> RenderGlyph(const RealizedFont::Params& params, char32_t codePoint,
        bool allowMissing);

    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

private:
    FontEngine();
    ~FontEngine();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace plat
