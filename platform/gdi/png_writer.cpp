/*
 * Scans a surface for the narrowest pixel form, then packs it in that form and passes it to libpng
 * row by row. Both passes read the surface through ReadRowRgb, so its pixels must not change in
 * between. An error inside libpng jumps back to the setjmp point and becomes a false return.
 */
#include "platform/gdi/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace plat {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool IsGray(std::uint32_t c) { return ((c >> 16) & 0xFF) == ((c >> 8) & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF); }

} // namespace

// One coloured pixel settles the answer and ends the scan, while a grey one only raises the kind,
// since colour may still follow. 0x555555 gives Gray, 0x123456 gives Rgb.
PngColors ClassifyPngColors(const BitmapSurface& s)
{
    PngColors kind = PngColors::BlackAndWhite;
    std::vector<std::uint32_t> row;
    for (int y = 0; y < s.Height(); ++y) {
        s.ReadRowRgb(y, row);
        for (std::uint32_t c : row) {
            if (c == 0 || c == 0xFFFFFF)
                continue;
            if (!IsGray(c))
                return PngColors::Rgb;
            kind = PngColors::Gray;
        }
    }
    return kind;
}

bool WritePng(const std::filesystem::path& path, const BitmapSurface& s)
{
    PngColors kind = ClassifyPngColors(s);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Made before setjmp, so that after a jump back from libpng both buffers still exist and the
    // return frees them.
    std::vector<std::uint8_t> line;
    std::vector<std::uint32_t> colors;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    int depth = kind == PngColors::BlackAndWhite ? 1 : 8;
    int type = kind == PngColors::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, png_uint_32(s.Width()), png_uint_32(s.Height()), depth, type, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Filters predict bytes from neighbouring bytes, which seldom helps when a byte packs eight
    // pixels.
    if (kind == PngColors::BlackAndWhite)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < s.Height(); ++y) {
        s.ReadRowRgb(y, colors);
        switch (kind) {
        case PngColors::BlackAndWhite:
            // Cleared for each row because bits are only ORed in. A width of 37 takes 5 bytes;
            // pixel 10 is mask 0x20 of byte 1.
            line.assign(std::size_t((s.Width() + 7) / 8), 0);
            for (int x = 0; x < s.Width(); ++x)
                if (colors[std::size_t(x)] != 0)
                    line[std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
            break;
        case PngColors::Gray:
            line.resize(std::size_t(s.Width()));
            // The three channels are equal here, so the low byte is the grey level.
            for (int x = 0; x < s.Width(); ++x)
                line[std::size_t(x)] = std::uint8_t(colors[std::size_t(x)]);
            break;
        case PngColors::Rgb:
            line.resize(std::size_t(s.Width()) * 3);
            for (int x = 0; x < s.Width(); ++x) {
                std::uint32_t c = colors[std::size_t(x)];
                line[std::size_t(3 * x)] = std::uint8_t(c >> 16);
                line[std::size_t(3 * x + 1)] = std::uint8_t(c >> 8);
                line[std::size_t(3 * x + 2)] = std::uint8_t(c);
            }
            break;
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushed here because FileCloser drops the result of fclose; a full disk may only show at
    // this point.
    return std::fflush(file.get()) == 0;
}

bool WritePng(const std::filesystem::path& path, const Bitmap& bitmap)
{
    return bitmap && WritePng(path, *bitmap.Surface());
}

} // namespace plat
