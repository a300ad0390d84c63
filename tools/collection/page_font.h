// The Ming face that page images and glyph pictures are drawn with: the
// installed traditional Chinese face that fontconfig finds for the language
// zh-tw, drawn through FreeType as bilevel glyphs.
#pragma once

#include "tools/fixtures/bilevel_image.h"

#include <filesystem>
#include <memory>
#include <string>

struct PixelBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class PageFont {
public:
    // The installed face; nothing with a message when there is none.
    static std::unique_ptr<PageFont> OpenInstalled(std::string& error);
    static std::unique_ptr<PageFont> OpenFile(const std::filesystem::path& file, int faceIndex, std::string& error);

    ~PageFont();
    PageFont(const PageFont&) = delete;
    PageFont& operator=(const PageFont&) = delete;

    bool HasGlyph(char32_t character) const;

    // Draws the character in black with its em square scaled to the box and
    // its ink centred in it; pixels outside the image are left out. False
    // when the face has no glyph for it.
    bool Draw(BilevelImage& image, const PixelBox& box, char32_t character) const;

    const std::filesystem::path& File() const { return m_file; }

private:
    PageFont() = default;

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::filesystem::path m_file;
};
