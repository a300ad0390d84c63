/*
 * Forwards print calls to the printer's context or, in mode 2, draws on a small page that is
 * enlarged when the page ends. The constructor chooses the drawing context once and the drawing
 * methods use that pointer, so they need no mode check. Document and page calls go to the printer
 * in both modes. Without a printer, calls return failure or empty values.
 */
#include "common/printer_dc.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/version/os_version.h"

#include <string_view>

CPrinterDC::CPrinterDC(plat::DC* printerDC) : m_printerDC(printerDC)
{
    plat::OSVERSIONINFO version;
    plat::GetVersionEx(&version);
    // Set before the null check, so GetMode reflects the platform even without a printer.
    m_mode = version.dwPlatformId == plat::VER_PLATFORM_WIN32_NT ? 1 : 2;
    m_drawingDC = printerDC;
    if (!printerDC)
        return;
    m_pageWidth = printerDC->GetDeviceCaps(plat::HORZRES);
    m_pageHeight = printerDC->GetDeviceCaps(plat::VERTRES);
    if (m_mode == 2) {
        // Integer division drops an odd pixel: 595 x 841 gives 297 x 420, which EndPage stretches
        // back to 595 x 841.
        m_halfWidth = m_pageWidth / 2;
        m_halfHeight = m_pageHeight / 2;
        m_memoryDC = plat::DC::CreateCompatibleDC(nullptr);
        m_bitmap = plat::CreateBitmap(m_halfWidth, m_halfHeight, 1, 1, nullptr);
        m_memoryDC->SelectObject(m_bitmap);
        m_drawingDC = m_memoryDC.get();
    }
}

CPrinterDC::~CPrinterDC()
{
    // The context goes first, because a bitmap should not be deleted while it is selected into
    // one.
    m_memoryDC.reset();
    m_bitmap.DeleteObject();
}

int CPrinterDC::GetDeviceCaps(int index) const
{
    if (!m_printerDC)
        return 0;
    if (m_mode == 1)
        return m_printerDC->GetDeviceCaps(index);
    switch (index) {
    case plat::HORZRES:
        return m_halfWidth;
    case plat::VERTRES:
        return m_halfHeight;
    case plat::LOGPIXELSX:
    case plat::LOGPIXELSY:
        return m_printerDC->GetDeviceCaps(index);
    default:
        return -1;
    }
}

int CPrinterDC::StartDoc(const plat::DOCINFO* info)
{
    if (!m_printerDC || !info)
        return plat::SP_ERROR;
    return m_printerDC->StartDoc(*info);
}

int CPrinterDC::EndDoc() { return m_printerDC ? m_printerDC->EndDoc() : plat::SP_ERROR; }

int CPrinterDC::StartPage()
{
    if (!m_printerDC)
        return plat::SP_ERROR;
    // The same bitmap serves every page, so without this fill the previous page's ink would show
    // through.
    if (m_mode == 2)
        m_memoryDC->FillRect({ 0, 0, m_halfWidth, m_halfHeight }, plat::Brush::Stock(plat::WHITE_BRUSH));
    return m_printerDC->StartPage();
}

int CPrinterDC::EndPage()
{
    if (!m_printerDC)
        return plat::SP_ERROR;
    // Must precede the printer's EndPage, which finishes the sheet.
    if (m_mode == 2)
        m_printerDC->StretchBlt(0, 0, m_pageWidth, m_pageHeight, m_memoryDC.get(), 0, 0, m_halfWidth, m_halfHeight,
            plat::SRCCOPY);
    return m_printerDC->EndPage();
}

bool CPrinterDC::TextOut(int x, int y, const char* text, int count)
{
    // A negative count would turn into a huge length in the cast to size_t below.
    if (!m_drawingDC || !text || count < 0)
        return false;
    return m_drawingDC->TextOut(x, y, std::string_view(text, std::size_t(count)));
}

bool CPrinterDC::TextOut(int x, int y, const char16_t* text, int count)
{
    if (!m_drawingDC || !text || count < 0)
        return false;
    return m_drawingDC->TextOut(x, y, std::u16string_view(text, std::size_t(count)));
}

bool CPrinterDC::GetTextExtent(const char16_t* text, int count, plat::Size* size) const
{
    if (!m_drawingDC || !text || count < 0 || !size)
        return false;
    *size = m_drawingDC->GetTextExtent(std::u16string_view(text, std::size_t(count)));
    return true;
}

plat::Font CPrinterDC::SelectFont(const plat::Font& font) { return SelectObject(font); }

plat::Font CPrinterDC::SelectObject(const plat::Font& font)
{
    return m_drawingDC ? m_drawingDC->SelectObject(font) : plat::Font();
}

plat::Pen CPrinterDC::SelectObject(const plat::Pen& pen)
{
    return m_drawingDC ? m_drawingDC->SelectObject(pen) : plat::Pen();
}

plat::Brush CPrinterDC::SelectObject(const plat::Brush& brush)
{
    return m_drawingDC ? m_drawingDC->SelectObject(brush) : plat::Brush();
}

// In mode 2 this takes the place of the page bitmap, so the returned one must be selected back
// before EndPage copies the page.
plat::Bitmap CPrinterDC::SelectObject(const plat::Bitmap& bitmap)
{
    return m_drawingDC ? m_drawingDC->SelectObject(bitmap) : plat::Bitmap();
}

plat::Point CPrinterDC::MoveTo(int x, int y) { return m_drawingDC ? m_drawingDC->MoveTo(x, y) : plat::Point {}; }

bool CPrinterDC::LineTo(int x, int y) { return m_drawingDC && m_drawingDC->LineTo(x, y); }
