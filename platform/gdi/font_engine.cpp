/*
 * Finds font files through fontconfig and draws glyphs from them through FreeType, behind one
 * process-wide engine. Realize turns a LogFont into a face, a size and metrics, and RenderGlyph
 * later uses those parameters to make a one-bit glyph image. Opened faces, sizes and the page face
 * are kept in Impl, and its one mutex guards them all, because drawing a glyph changes the state
 * of the shared FreeType face.
 */
#include "platform/gdi/font_engine.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/text/ascii_case.h"
#include "platform/text/utf_conversion.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

namespace plat {

namespace {

// The name the system gives its page font; it maps to the installed CJK face.
constexpr std::u16string_view kPageFontName = u"LW_CJK+";
constexpr int kDefaultCellHeight = 16;
constexpr int kMaxHeight = 4096;

// Character sets other than GB2312 ask for traditional Chinese, the same language the page font is
// looked up with.
const char* LanguageFor(int charSet) { return charSet == GB2312_CHARSET ? "zh-cn" : "zh-tw"; }

struct ResolvedFace {
    FaceKey key;
    std::u16string family;
    int weight = 400; // OpenType scale
    bool italic = false;
};

// Copies what is needed out of the pattern, whose strings die with it, so the caller can destroy
// the match afterwards. Only a missing file name is a failure; the other properties fall back to
// the values set before each query.
std::optional<ResolvedFace> FromMatch(FcPattern* match)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    ResolvedFace face;
    face.key.file = reinterpret_cast<const char*>(file);
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    face.key.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        face.family = Utf8ToUtf16(reinterpret_cast<const char*>(family));
    double weight = FC_WEIGHT_REGULAR;
    FcPatternGetDouble(match, FC_WEIGHT, 0, &weight);
    // fontconfig has its own weight scale, where regular is 80 and bold 200; converted, they
    // become 400 and 700, comparable with lfWeight.
    face.weight = int(std::lround(FcWeightToOpenTypeDouble(weight)));
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    face.italic = slant != FC_SLANT_ROMAN;
    return face;
}

// FcFontMatch answers with the nearest font even when the wanted one is not installed, so the name
// must be checked. A font can carry several family names, for instance in different languages, and
// a match on one of them is enough.
bool HasFamily(FcPattern* match, std::string_view wanted)
{
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (EqualsAsciiNoCase(reinterpret_cast<const char*>(family), wanted))
            return true;
    }
    return false;
}

} // namespace

// The methods here take no lock themselves; the FontEngine methods hold it before calling them.
struct FontEngine::Impl {
    std::mutex lock;
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> faces;
    std::map<std::tuple<std::string, int, std::int64_t>, FT_Size> sizes;
    std::optional<ResolvedFace> page;
    bool pageLooked = false;
    // Weak pointers let a font go once its last user drops it, while equal requests share it until
    // then.
    std::map<std::tuple<std::string, int, std::int64_t, int, bool, bool, int, bool>, std::weak_ptr<RealizedFont>>
        realized;

    FT_Face Face(const FaceKey& key)
    {
        auto it = faces.find({ key.file, key.index });
        if (it != faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (!library || FT_New_Face(library, key.file.c_str(), key.index, &face) != 0)
            face = nullptr;
        // A face that failed to open is stored as null too, so the file is not tried again for
        // each glyph.
        faces.emplace(std::make_pair(key.file, key.index), face);
        return face;
    }

    // Activates the size object of a face at a character height.
    bool ActivateSize(const FaceKey& key, FT_Face face, std::int64_t ppem26)
    {
        auto id = std::make_tuple(key.file, key.index, ppem26);
        auto it = sizes.find(id);
        if (it == sizes.end()) {
            // Sizes are cheap to make again; a long run that meets many
            // window sizes keeps only the recent ones.
            if (sizes.size() >= 64) {
                for (auto& entry : sizes)
                    FT_Done_Size(entry.second);
                sizes.clear();
            }
            FT_Size size = nullptr;
            if (FT_New_Size(face, &size) != 0)
                return false;
            // FT_Set_Char_Size works on the face's active size, so the new size must be activated
            // first or another cached size would be changed.
            FT_Activate_Size(size);
            // At 72 dpi a point equals a pixel, so ppem26 is the em height in 64ths of a pixel:
            // 914 means about 14.28 pixels.
            if (FT_Set_Char_Size(face, 0, FT_F26Dot6(ppem26), 72, 72) != 0) {
                FT_Done_Size(size);
                return false;
            }
            it = sizes.emplace(id, size).first;
        }
        // Needed on cache hits as well, since a glyph of another size may have been drawn from the
        // same face in between.
        return FT_Activate_Size(it->second) == 0;
    }

    const std::optional<ResolvedFace>& PageFace()
    {
        if (pageLooked)
            return page;
        // Set before the search, so a failed lookup is remembered and not repeated.
        pageLooked = true;
        // fontconfig finds the Chinese face only when asked for the language.
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-tw"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match) {
            page = FromMatch(match);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return page;
    }

    std::optional<ResolvedFace> Resolve(const LogFont& lf, int weight, bool italic)
    {
        std::string name = Utf16ToUtf8(lf.lfFaceName);
        bool isPage = name.empty() || EqualsAsciiNoCase(name, Utf16ToUtf8(kPageFontName));
        if (!isPage) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(LanguageFor(lf.lfCharSet)));
            FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
            FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            std::optional<ResolvedFace> face;
            // Without this check an unknown face name would silently take fontconfig's substitute
            // instead of the page font.
            if (match && HasFamily(match, name))
                face = FromMatch(match);
            if (match)
                FcPatternDestroy(match);
            FcPatternDestroy(pattern);
            if (face)
                return face;
        }
        return PageFace();
    }
};

FontEngine& FontEngine::Instance()
{
    // Never destroyed: fonts may be used by other static objects at exit.
    static FontEngine* engine = new FontEngine();
    return *engine;
}

FontEngine::FontEngine() : m_impl(std::make_unique<Impl>())
{
    // If FreeType fails to start, library stays null, Face then gives null for every key, and text
    // gets metrics but empty glyphs.
    FcInit();
    if (FT_Init_FreeType(&m_impl->library) != 0)
        m_impl->library = nullptr;
}

FontEngine::~FontEngine() = default;

std::u16string FontEngine::PageFamily()
{
    std::lock_guard guard(m_impl->lock);
    const auto& page = m_impl->PageFace();
    return page ? page->family : std::u16string();
}

std::vector<std::u16string> FontEngine::Families(int charSet)
{
    std::lock_guard guard(m_impl->lock);
    FcPattern* pattern = FcPatternCreate();
    // For other character sets the pattern stays empty, which matches every installed font.
    if (charSet == CHINESEBIG5_CHARSET || charSet == GB2312_CHARSET)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(LanguageFor(charSet)));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::set<std::u16string> names;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // Only the first family name of each font counts; the set sorts the names and drops
            // the repeats that come from several styles of one family.
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family[0] != '@')
                names.insert(Utf8ToUtf16(reinterpret_cast<const char*>(family)));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::vector<std::u16string> out { std::u16string(kPageFontName) };
    out.insert(out.end(), names.begin(), names.end());
    return out;
}

std::shared_ptr<RealizedFont> FontEngine::Realize(const LogFont& lf)
{
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min(lf.lfWeight, 1000);
    bool italic = lf.lfItalic != 0;
    int height = lf.lfHeight == 0 ? kDefaultCellHeight : std::clamp(lf.lfHeight, -kMaxHeight, kMaxHeight);

    // A unique_lock, because the lock has to be released for the recursive call below.
    std::unique_lock guard(m_impl->lock);
    std::optional<ResolvedFace> face = m_impl->Resolve(lf, weight, italic);
    FT_Face ft = face ? m_impl->Face(face->key) : nullptr;

    RealizedFont::Params params;
    TextMetric tm;
    tm.tmWeight = weight;
    tm.tmItalic = italic ? 1 : 0;
    // Stand in when no face could be opened: with an em of 1, a height of 16 gives ppem 16, ascent
    // 13 and descent 3.
    double winAscent = 0.8, winDescent = 0.2, upem = 1, avg = 0.5, maxAdvance = 1;
    if (ft) {
        params.face = face->key;
        params.family = face->family;
        params.embolden = weight >= 600 && face->weight < 600;
        params.oblique = italic && !face->italic;
        upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
        winAscent = ft->ascender;
        winDescent = -ft->descender;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        // The Windows ascent and descent of the OS/2 table, when present, take the place of
        // FreeType's own values in setting the cell height.
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        if (winAscent + winDescent <= 0) {
            winAscent = 0.8 * upem;
            winDescent = 0.2 * upem;
        }
        avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
        maxAdvance = ft->max_advance_width > 0 ? ft->max_advance_width : upem;
    }
    double ppem;
    if (height > 0) {
        // With upem 1000, ascent 880 and descent 240, a height of 16 gives ppem 14.29, ascent 13
        // and descent 3. The descent is the remainder, so rounding never changes the requested
        // cell height.
        ppem = height * upem / (winAscent + winDescent);
        tm.tmAscent = int(std::lround(winAscent * ppem / upem));
        tm.tmDescent = height - tm.tmAscent;
    } else {
        // The same face at height -16 has ppem 16 and a cell of 18, split into 14 and 4, with an
        // internal leading of 2.
        ppem = -height;
        int cell = int(std::lround((winAscent + winDescent) * ppem / upem));
        tm.tmAscent = int(std::lround(winAscent * ppem / upem));
        tm.tmDescent = cell - tm.tmAscent;
    }
    // At least 64, which is one pixel, so that tiny heights still give FreeType a usable size.
    params.ppem26 = std::max<std::int64_t>(64, std::llround(ppem * 64));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - int(std::lround(ppem)));
    int bold = params.embolden ? std::max(1, int(ppem / 24)) : 0;
    tm.tmAveCharWidth = int(std::lround(avg * ppem / upem)) + bold;
    tm.tmMaxCharWidth = int(std::lround(maxAdvance * ppem / upem)) + bold;
    params.cellHeight = tm.tmHeight;
    params.weight = weight;
    params.italic = italic;

    // Holds only what affects drawing or metrics, so requests that differ just in underline or
    // quality share one font.
    auto key = std::make_tuple(params.face.file, params.face.index, params.ppem26, tm.tmHeight, params.embolden,
        params.oblique, weight, italic);
    if (auto existing = m_impl->realized[key].lock())
        return existing;

    // The page font at the same size lends the characters this face lacks.
    std::shared_ptr<RealizedFont> fallback;
    const auto& page = m_impl->PageFace();
    // The recursion ends after one step: the page font's name resolves to the page face itself,
    // whose key is equal here.
    if (ft && page && !(page->key == face->key)) {
        LogFont pageFont = lf;
        pageFont.lfFaceName = std::u16string(kPageFontName);
        // Negative, so that the em sizes agree; passing the cell height would scale the page font
        // by its own ascent and descent.
        pageFont.lfHeight = -std::max(1, int(std::lround(ppem)));
        // std::mutex is not recursive, so calling Realize with the lock held would deadlock.
        guard.unlock();
        fallback = Realize(pageFont);
        guard.lock();
    }
    auto font = std::make_shared<RealizedFont>(params, tm, fallback);
    // Entries of released fonts stay in the map until this sweep; live ones are kept even beyond
    // 256.
    if (m_impl->realized.size() > 256)
        std::erase_if(m_impl->realized, [](const auto& entry) { return entry.second.expired(); });
    m_impl->realized[key] = font;
    return font;
}

// Returns null only when allowMissing is false and the face or the character is unavailable, so a
// caller can tell that from a blank glyph. Once the character is found, a failure to load or
// render gives an empty glyph instead.
std::shared_ptr<const Glyph> FontEngine::RenderGlyph(const RealizedFont::Params& params, char32_t codePoint,
    bool allowMissing)
{
    std::lock_guard guard(m_impl->lock);
    auto empty = [] { return std::make_shared<const Glyph>(); };
    if (params.face.file.empty())
        return allowMissing ? empty() : nullptr;
    FT_Face face = m_impl->Face(params.face);
    if (!face || !m_impl->ActivateSize(params.face, face, params.ppem26))
        return allowMissing ? empty() : nullptr;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(codePoint));
    // Index 0 is the face's missing-glyph shape, which is drawn when allowMissing is set.
    if (index == 0 && !allowMissing)
        return nullptr;
    FT_Int32 flags = FT_LOAD_TARGET_MONO;
    // Slanting needs an outline, so bitmaps embedded in the font are passed over.
    if (params.oblique)
        flags |= FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, index, flags) != 0)
        return empty();
    FT_GlyphSlot slot = face->glyph;
    if (params.oblique && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_GlyphSlot_Oblique(slot);
    if (params.embolden)
        FT_GlyphSlot_Embolden(slot);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return empty();

    auto glyph = std::make_shared<Glyph>();
    // Rounds 26.6 fixed point to whole pixels: 608, or 9.5 pixels, becomes 640 >> 6 = 10.
    glyph->advance = int((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = int(bm.width);
    glyph->rows = int(bm.rows);
    glyph->pitch = (glyph->width + 7) / 8;
    glyph->bits.assign(std::size_t(glyph->pitch) * std::size_t(glyph->rows), 0);
    for (int y = 0; y < glyph->rows; ++y) {
        // FreeType's rows may be padded, so source and target step by their own pitch, and only
        // the bytes covering the width are copied.
        const unsigned char* src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        std::uint8_t* dst = glyph->bits.data() + std::size_t(y) * std::size_t(glyph->pitch);
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            std::copy(src, src + glyph->pitch, dst);
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (int x = 0; x < glyph->width; ++x)
                if (src[x] >= 128)
                    dst[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
        }
    }
    return glyph;
}

std::u16string PageFontFamily() { return FontEngine::Instance().PageFamily(); }

std::vector<std::u16string> EnumFontFamilies(int charSet) { return FontEngine::Instance().Families(charSet); }

} // namespace plat
