/*
 * Turns BMP bytes into DIB sections and bitmaps back into BMP bytes, with thin file wrappers
 * around both. Reading checks the headers, the bits offset and the length before a section is
 * created, then leaves the pixels to CopyDibBitsInto. Writing lays out the headers, the table and
 * the rows in one buffer, so the file is opened only once the encoding has succeeded.
 */
#include "platform/gdi/bmp_file.h"

#include "platform/gdi/le_bytes.h"

#include <fstream>

namespace plat {

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
// The largest file read: the largest bitmap plus its headers and table.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(kMaxBitmapBytes) + 4096;

} // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kFileHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    // Byte 10 of the file header holds the position of the pixel bits, counted from the start of
    // the file.
    std::uint32_t offset = LoadLe32(bytes.data() + 10);
    std::size_t consumed = 0;
    std::optional<BitmapInfo> info = ParseBitmapInfo(bytes.subspan(kFileHeaderBytes), &consumed);
    if (!info)
        return {};
    // The bits may start later than the headers and table end, so a gap is accepted, but they may
    // not overlap them. This check also keeps the subtraction below from wrapping around.
    if (offset < kFileHeaderBytes + consumed || offset > bytes.size())
        return {};
    const BitmapInfoHeader& h = info->bmiHeader;
    std::int64_t height = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    std::int64_t needed = DibRowBytes(h.biWidth, h.biBitCount) * height;
    if (std::int64_t(bytes.size() - offset) < needed)
        return {};
    Bitmap bitmap = CreateDIBSection(*info);
    if (!bitmap || !CopyDibBitsInto(*bitmap.Surface(), *info, bytes.subspan(offset)))
        return {};
    return bitmap;
}

Bitmap LoadImageFromFile(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code form reports a missing file as an error instead of throwing.
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes)
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that has become shorter since its size was taken fails here.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return {};
    return DecodeBmp(bytes);
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap)
{
    const BitmapSurface* s = bitmap.Surface();
    if (!s)
        return {};
    int bpp = s->BitsPerPixel() == 32 ? 24 : s->BitsPerPixel();
    std::uint32_t colors = bpp <= 8 ? (1u << bpp) : 0;
    std::uint32_t rowBytes = std::uint32_t(DibRowBytes(s->Width(), bpp));
    std::uint32_t imageBytes = rowBytes * std::uint32_t(s->Height());
    // A 1-bit file has its bits at 14 + 40 + 2 * 4 = 62, an 8-bit file at 14 + 40 + 256 * 4 =
    // 1078.
    std::uint32_t offset = kFileHeaderBytes + 40 + colors * 4;

    std::vector<std::uint8_t> out;
    out.reserve(offset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    AppendLe32(out, offset + imageBytes);
    AppendLe32(out, 0);
    AppendLe32(out, offset);
    AppendLe32(out, 40);
    AppendLe32(out, std::uint32_t(s->Width()));
    AppendLe32(out, std::uint32_t(s->Height()));
    AppendLe16(out, 1);
    AppendLe16(out, std::uint32_t(bpp));
    AppendLe32(out, 0);
    AppendLe32(out, imageBytes);
    AppendLe32(out, 3780);
    AppendLe32(out, 3780);
    AppendLe32(out, colors);
    AppendLe32(out, 0);
    for (std::uint32_t i = 0; i < colors; ++i) {
        const RgbQuad& q = s->ColorTable()[i];
        out.insert(out.end(), { q.rgbBlue, q.rgbGreen, q.rgbRed, 0 });
    }
    // The height is written as positive, which means bottom-up, so the last row goes out first.
    for (int y = s->Height() - 1; y >= 0; --y) {
        std::size_t start = out.size();
        if (s->BitsPerPixel() == 32) {
            const std::uint8_t* row = s->Row(y);
            for (int x = 0; x < s->Width(); ++x)
                out.insert(out.end(), { row[4 * x], row[4 * x + 1], row[4 * x + 2] });
        } else {
            std::size_t used = std::size_t(DibRowBytes(s->Width(), bpp));
            // A device row may be shorter than a file row: at 13 pixels and 1 bit it has 2 bytes,
            // and the resize below adds the other 2 as zeros.
            used = std::min<std::size_t>(used, std::size_t(s->Stride()));
            out.insert(out.end(), s->Row(y), s->Row(y) + used);
        }
        out.resize(start + rowBytes, 0);
    }
    return out;
}

bool WriteBmpFile(const std::filesystem::path& path, const Bitmap& bitmap)
{
    std::vector<std::uint8_t> bytes = EncodeBmp(bitmap);
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    // Closing flushes the buffered bytes, so a write error that appears only then still makes the
    // result false.
    out.close();
    return bool(out);
}

} // namespace plat
