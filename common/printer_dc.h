// CPrinterDC: the adapter all printing draws through. On the NT family it
// hands out the printer's own device context (mode 1). On other platforms
// (mode 2) drawing goes into a monochrome memory bitmap of half the
// printer's resolution, which EndPage stretches over the whole sheet; the
// drawing code then sees half the page size (HORZRES, VERTRES) but the
// printer's full LOGPIXELSX and LOGPIXELSY.
//
// The adapter does not own the printer device context; its caller creates
// and deletes it, and it must outlive the adapter.
#pragma once

#include "platform/gdi/dc.h"

#include <memory>

class CPrinterDC {
public:
    explicit CPrinterDC(plat::DC* printerDC);
    virtual ~CPrinterDC();

    CPrinterDC(const CPrinterDC&) = delete;
    CPrinterDC& operator=(const CPrinterDC&) = delete;

    int GetMode() const { return m_mode; }
    plat::DC* GetDrawingDC() const { return m_drawingDC; }
    plat::DC* GetSafeHdc() const { return m_drawingDC; }

    // Mode 1: the printer's value for any index. Mode 2: half the printer's
    // HORZRES and VERTRES, its LOGPIXELSX and LOGPIXELSY, -1 for any other.
    int GetDeviceCaps(int index) const;

    int StartDoc(const plat::DOCINFO* info);
    int EndDoc();
    // Mode 2 first paints the whole memory bitmap white.
    int StartPage();
    // Mode 2 first stretches the memory bitmap over the whole sheet (SRCCOPY).
    int EndPage();

    // Drawing on the drawing device context. The 8-bit form takes text in
    // the active code page.
    bool TextOut(int x, int y, const char* text, int count);
    bool TextOut(int x, int y, const char16_t* text, int count);
    bool GetTextExtent(const char16_t* text, int count, plat::Size* size) const;
    plat::Font SelectFont(const plat::Font& font);
    plat::Font SelectObject(const plat::Font& font);
    plat::Pen SelectObject(const plat::Pen& pen);
    plat::Brush SelectObject(const plat::Brush& brush);
    plat::Bitmap SelectObject(const plat::Bitmap& bitmap);
    plat::Point MoveTo(int x, int y);
    bool LineTo(int x, int y);

private:
    int m_mode = 1;
    plat::DC* m_drawingDC = nullptr;
    plat::DC* m_printerDC = nullptr;
    std::unique_ptr<plat::DC> m_memoryDC;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_halfWidth = 0;
    int m_halfHeight = 0;
    plat::Bitmap m_bitmap;
};
