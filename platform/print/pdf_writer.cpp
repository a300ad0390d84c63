/*
 * Builds the PDF front to back in one pass: m_offset counts the bytes written, and NewObject
 * stores that count as the position of the object about to follow. Open starts the file, AddPage
 * appends four objects per page, and Finish turns the collected offsets into the cross-reference
 * table. A failed write sets m_failed, after which AddPage and Finish refuse until Open resets it.
 * A document still open at destruction is deleted.
 */
#include "platform/print/pdf_writer.h"

#include "platform/gdi/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <system_error>

namespace plat {

namespace {

// Objects 1 and 2 are the catalogue and the page tree, written last.
constexpr int kCatalog = 1;
constexpr int kPages = 2;

// Converts pixels to points, 72 to the inch, without needless decimals: 4960 pixels at 600 dpi
// give "595.20", then "595.2". Stripping zeros stops at the dot at the latest, so "100.00" becomes
// "100" and not "1".
std::string Points(int pixels, int dpi)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", pixels * 72.0 / dpi);
    std::string s = text;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

} // namespace

PdfWriter::~PdfWriter() { Abandon(); }

bool PdfWriter::Open(const std::filesystem::path& path)
{
    // Must run before m_path changes, since it deletes an unfinished document under the old path.
    Abandon();
    m_path = path;
    m_file = std::fopen(path.c_str(), "wb");
    m_failed = m_file == nullptr;
    m_offset = 0;
    // Reserves the slots of objects 1 and 2, so page objects are numbered from 3; Finish fills in
    // both offsets.
    m_objectOffsets.assign(2, 0);
    m_pages.clear();
    return m_file && Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

bool PdfWriter::Write(const std::string& text) { return WriteBytes(text.data(), text.size()); }

bool PdfWriter::WriteBytes(const void* data, std::size_t size)
{
    if (!m_file || m_failed)
        return false;
    if (std::fwrite(data, 1, size, m_file) != size) {
        m_failed = true;
        return false;
    }
    m_offset += long(size);
    return true;
}

// Call this directly before writing the object's first byte, as the current offset becomes its
// table entry.
int PdfWriter::NewObject()
{
    m_objectOffsets.push_back(m_offset);
    return int(m_objectOffsets.size());
}

bool PdfWriter::AddPage(const BitmapSurface& sheet, int dpi)
{
    if (!m_file || m_failed || dpi <= 0)
        return false;
    PngColors colors = ClassifyPngColors(sheet);
    int bits = colors == PngColors::BlackAndWhite ? 1 : 8;
    const char* space = colors == PngColors::Rgb ? "/DeviceRGB" : "/DeviceGray";
    int w = sheet.Width(), h = sheet.Height();

    int image = NewObject();
    // The compressed size is unknown until the image is written, so its dictionary refers ahead to
    // this number. No other object may be started in between.
    int length = image + 1; // the stream's length follows it as an object
    if (!Write(std::to_string(image) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " + std::to_string(w)
            + " /Height " + std::to_string(h) + " /ColorSpace " + space + " /BitsPerComponent "
            + std::to_string(bits) + " /Filter /FlateDecode /Length " + std::to_string(length)
            + " 0 R >>\nstream\n"))
        return false;

    z_stream z {};
    if (deflateInit(&z, 6) != Z_OK)
        return false;
    std::vector<std::uint8_t> line;
    std::vector<std::uint32_t> colours;
    std::vector<std::uint8_t> out(1 << 16);
    long streamBytes = 0;
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        sheet.ReadRowRgb(y, colours);
        line.clear();
        if (bits == 1) {
            // Rows are padded to whole bytes, leftmost pixel in the highest bit, and a set bit is
            // white. With w = 10 a row takes 2 bytes, and x = 9 sets 0x40 in the second.
            line.assign(std::size_t((w + 7) / 8), 0);
            for (int x = 0; x < w; ++x)
                if (colours[std::size_t(x)] != 0)
                    line[std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
        } else {
            for (std::uint32_t c : colours) {
                if (colors == PngColors::Rgb) {
                    line.push_back(std::uint8_t(c >> 16));
                    line.push_back(std::uint8_t(c >> 8));
                }
                line.push_back(std::uint8_t(c));
            }
        }
        z.next_in = line.data();
        z.avail_in = uInt(line.size());
        int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means more may be pending, so deflate runs again until it leaves
        // room. Early rows may produce nothing, as zlib buffers its input.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            std::size_t produced = out.size() - z.avail_out;
            ok = WriteBytes(out.data(), produced);
            streamBytes += long(produced);
        } while (ok && z.avail_out == 0);
    }
    deflateEnd(&z);
    if (!ok || !Write("\nendstream\nendobj\n"))
        return false;

    NewObject();
    if (!Write(std::to_string(length) + " 0 obj\n" + std::to_string(streamBytes) + "\nendobj\n"))
        return false;

    std::string pw = Points(w, dpi), ph = Points(h, dpi);
    // A PDF image fills a unit square, so the matrix scales it to the page size in points.
    std::string drawing = "q " + pw + " 0 0 " + ph + " 0 0 cm /Im0 Do Q\n";
    int content = NewObject();
    if (!Write(std::to_string(content) + " 0 obj\n<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n"
            + drawing + "endstream\nendobj\n"))
        return false;

    int page = NewObject();
    if (!Write(std::to_string(page) + " 0 obj\n<< /Type /Page /Parent " + std::to_string(kPages)
            + " 0 R /MediaBox [0 0 " + pw + " " + ph + "] /Resources << /XObject << /Im0 " + std::to_string(image)
            + " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>\nendobj\n"))
        return false;
    // Recorded only after all four objects are written, so the page tree lists whole pages.
    m_pages.push_back(page);
    return true;
}

bool PdfWriter::Finish()
{
    if (!m_file || m_failed)
        return false;
    m_objectOffsets[kPages - 1] = m_offset;
    std::string kids;
    for (int p : m_pages)
        kids += std::to_string(p) + " 0 R ";
    Write(std::to_string(kPages) + " 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count "
        + std::to_string(m_pages.size()) + " >>\nendobj\n");
    m_objectOffsets[kCatalog - 1] = m_offset;
    Write(std::to_string(kCatalog) + " 0 obj\n<< /Type /Catalog /Pages " + std::to_string(kPages)
        + " 0 R >>\nendobj\n");
    long xref = m_offset;
    // Object 0, the head of the free list, has no stored offset, hence the + 1: after one page, 6
    // offsets make 7 entries.
    std::string table = "xref\n0 " + std::to_string(m_objectOffsets.size() + 1) + "\n0000000000 65535 f \n";
    for (long offset : m_objectOffsets) {
        char entry[24];
        // Entries must be exactly 20 bytes, including the blank before the newline, because
        // readers find them by index.
        std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offset);
        table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(m_objectOffsets.size() + 1) + " /Root "
        + std::to_string(kCatalog) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    Write(table);
    bool ok = !m_failed && std::fclose(m_file) == 0;
    // With no open file, the destructor's Abandon leaves the finished document in place.
    m_file = nullptr;
    return ok;
}

void PdfWriter::Abandon()
{
    if (!m_file)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

} // namespace plat
