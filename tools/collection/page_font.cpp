#include "tools/collection/page_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

struct PageFont::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~Handles()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

std::unique_ptr<PageFont> PageFont::OpenInstalled(std::string& error)
{
    // A configuration of our own, released when the face is found, so that
    // the builder leaves no fontconfig state behind. fontconfig offers the
    // Chinese face only when asked for the language; asked for a family name
    // alone it falls back to a Latin face.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        error = "fontconfig cannot load its configuration";
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-tw"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    int index = 0;
    FcLangSet* languages = nullptr;
    bool chinese = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch
        && FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch
        && FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("zh-tw")) == FcLangEqual;
    std::filesystem::path path;
    if (chinese) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        path = reinterpret_cast<const char*>(file);
    }
    if (match)
        FcPatternDestroy(match);
    FcConfigDestroy(config);
    if (!chinese) {
        error = "no traditional Chinese face is installed (the fonts-arphic-uming package gives one)";
        return nullptr;
    }
    return OpenFile(path, index, error);
}

std::unique_ptr<PageFont> PageFont::OpenFile(const std::filesystem::path& file, int faceIndex, std::string& error)
{
    std::unique_ptr<PageFont> font(new PageFont);
    font->m_handles = std::make_unique<Handles>();
    font->m_file = file;
    if (FT_Init_FreeType(&font->m_handles->library) != 0) {
        error = "FreeType cannot be initialised";
        return nullptr;
    }
    if (FT_New_Face(font->m_handles->library, file.c_str(), faceIndex, &font->m_handles->face) != 0) {
        error = file.string() + ": FreeType cannot open face " + std::to_string(faceIndex);
        return nullptr;
    }
    if (FT_Select_Charmap(font->m_handles->face, FT_ENCODING_UNICODE) != 0) {
        error = file.string() + ": the face has no Unicode character map";
        return nullptr;
    }
    return font;
}

PageFont::~PageFont() = default;

bool PageFont::HasGlyph(char32_t character) const
{
    return FT_Get_Char_Index(m_handles->face, character) != 0;
}

bool PageFont::Draw(BilevelImage& image, const PixelBox& box, char32_t character) const
{
    FT_Face face = m_handles->face;
    if (!HasGlyph(character) || box.width <= 0 || box.height <= 0)
        return false;
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(box.width), static_cast<FT_UInt>(box.height)) != 0
        || FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return false;
    int width = static_cast<int>(bitmap.width);
    int rows = static_cast<int>(bitmap.rows);
    int left = box.left + (box.width - width) / 2;
    int top = box.top + (box.height - rows) / 2;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        int targetY = top + y;
        if (targetY < 0 || targetY >= image.height)
            continue;
        for (int x = 0; x < width; ++x) {
            int targetX = left + x;
            if (targetX >= 0 && targetX < image.width && ((row[x >> 3] >> (7 - (x & 7))) & 1))
                image.Set(targetX, targetY, false);
        }
    }
    return true;
}
