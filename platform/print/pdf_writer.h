// Writes a PDF document whose pages are the printed sheets, one image per
// page covering it, at the sheet's resolution. Pages are appended as they
// are printed (each image is compressed straight into the file), and the
// page tree and cross-reference table are written by Finish; a document that
// is not finished is no valid PDF, and Abandon removes it.
// Images are stored in the smallest exact form, as the PNG sheets are:
// 1-bit grey, 8-bit grey or 8-bit RGB, Flate-compressed.
#pragma once

#include "platform/gdi/bitmap.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace plat {

class PdfWriter {
public:
    PdfWriter() = default;
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    bool Open(const std::filesystem::path& path);
    // The sheet as one page of width x height pixels at dpi.
    bool AddPage(const BitmapSurface& sheet, int dpi);
    bool Finish();
    void Abandon();

    int PageCount() const { return int(m_pages.size()); }

private:
    int NewObject(); // records the offset of the next object and returns its number
    bool Write(const std::string& text);
    bool WriteBytes(const void* data, std::size_t size);

    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
    long m_offset = 0;
    std::vector<long> m_objectOffsets; // index = object number - 1
    std::vector<int> m_pages;          // page object numbers
    bool m_failed = false;
};

} // namespace plat
