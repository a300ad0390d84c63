// The device behind a printer device context: it reports the sheet's
// capabilities, holds the surface of the sheet being drawn between
// StartPage and EndPage, and receives the document calls. platform/print
// implements it; the drawing layer only forwards to it.
#pragma once

#include "platform/gdi/bitmap.h"

#include <cstdint>
#include <string>

namespace plat {

// The document information of StartDoc. An output file is not supported:
// StartDoc refuses a non-empty lpszOutput.
struct DOCINFO {
    int cbSize = 20;
    std::u16string lpszDocName;
    std::u16string lpszOutput;
    std::u16string lpszDatatype;
    std::uint32_t fwType = 0;
};

// The result of a failed StartDoc, StartPage, EndPage, EndDoc or AbortDoc.
constexpr int SP_ERROR = -1;

struct DeviceCaps {
    int horzRes = 0;
    int vertRes = 0;
    int bitsPixel = 32;
    int logPixelsX = 96;
    int logPixelsY = 96;
    int physicalWidth = 0;
    int physicalHeight = 0;
};

class DocumentDevice {
public:
    virtual ~DocumentDevice() = default;

    virtual DeviceCaps Caps() const = 0;
    // The sheet being drawn, or null outside a page.
    virtual BitmapSurface* PageSurface() = 0;

    // Each returns a positive value on success (StartDoc the job number) and
    // SP_ERROR (or 0) on failure.
    virtual int StartDoc(const DOCINFO& info) = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
    virtual int AbortDoc() = 0;
};

} // namespace plat
