/*
 * Prints small jobs through the adapter and reads the finished sheets back as pixels. One test
 * uses the default platform and expects direct printing; the others replace the reported platform
 * for a scope and expect the half-size page. That replacement must stand before the adapter is
 * built, since the constructor picks the mode. Pixels read from the printer during a job show when
 * ink arrives, and the sheet files show the final result.
 */
#include "common/printer_dc.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/print/printer_device.h"
#include "platform/registry/registry_test_support.h"
#include "platform/version/os_version.h"
#include "tools/fixtures/png_reader.h"

namespace {

using plat::RGB;

// A 72 dpi A4 printer (595 x 841 device pixels) writing into the test's root.
class PrinterDCTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        plat::PrinterConfig p;
        p.name = "Office";
        p.dpi = 72;
        p.outputFolder = "spool";
        ASSERT_TRUE(plat::AddPrinter(p));
        m_printer = plat::CreatePrinterDC("Office");
        // An assertion, because the tests dereference this pointer.
        ASSERT_TRUE(m_printer);
    }

    // The sheet of the finished one-page job "job".
    std::optional<PngPixels> Sheet() const { return ReadPngFile(Root() / "spool" / "job-1" / "sheet-001.png"); }

    static plat::DOCINFO Doc()
    {
        plat::DOCINFO info;
        // The document name is part of the output folder: "job" leads to "job-1", where Sheet()
        // looks.
        info.lpszDocName = u"job";
        return info;
    }

    std::unique_ptr<plat::DC> m_printer;
    plat::DOCINFO m_doc = Doc();
};

TEST_F(PrinterDCTest, OnTheNtFamilyEveryCallGoesStraightToThePrinter)
{
    CPrinterDC adapter(m_printer.get());
    EXPECT_EQ(adapter.GetMode(), 1);
    EXPECT_EQ(adapter.GetDrawingDC(), m_printer.get());
    EXPECT_EQ(adapter.GetSafeHdc(), m_printer.get());
    // The list ends with an arbitrary index, since mode 1 must pass on even values that the
    // adapter does not know.
    for (int index : { plat::HORZRES, plat::VERTRES, plat::LOGPIXELSX, plat::LOGPIXELSY, plat::BITSPIXEL,
             plat::PHYSICALWIDTH, 12345 })
        EXPECT_EQ(adapter.GetDeviceCaps(index), m_printer->GetDeviceCaps(index)) << index;

    ASSERT_GT(adapter.StartDoc(&m_doc), 0);
    ASSERT_GT(adapter.StartPage(), 0);
    plat::Pen pen = plat::Pen::CreatePen(plat::PS_SOLID, 1, RGB(0, 0, 0));
    plat::Pen before = adapter.SelectObject(pen);
    // Asking the printer itself proves that the pen was selected there and not into some other
    // context.
    EXPECT_EQ(m_printer->GetCurrentPen(), pen);
    adapter.MoveTo(100, 200);
    ASSERT_TRUE(adapter.LineTo(300, 200));
    adapter.SelectObject(before);
    plat::Font font = plat::Font::CreateFont(40, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, u"LW_CJK+");
    adapter.SelectFont(font);
    EXPECT_EQ(m_printer->GetCurrentFont(), font);
    ASSERT_TRUE(adapter.TextOut(100, 300, u"書", 1));
    plat::Size extent;
    ASSERT_TRUE(adapter.GetTextExtent(u"書書", 2, &extent));
    EXPECT_EQ(extent, m_printer->GetTextExtent(u"書書"));
    // Drawn at once at full resolution.
    EXPECT_EQ(m_printer->GetPixel(150, 200), RGB(0, 0, 0));
    // One row below the line stays white: the pen is one device pixel thick here, not doubled as
    // in mode 2.
    EXPECT_EQ(m_printer->GetPixel(150, 201), RGB(255, 255, 255));
    ASSERT_GT(adapter.EndPage(), 0);
    ASSERT_GT(adapter.EndDoc(), 0);
    std::optional<PngPixels> sheet = Sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->At(150, 200), 0u);
    EXPECT_EQ(sheet->At(299, 200), 0u);
    // LineTo leaves out its end point, so a line from 100 to 300 inks columns 100 to 299.
    EXPECT_EQ(sheet->At(300, 200), 0xFFFFFFu);
}

TEST_F(PrinterDCTest, ElsewhereDrawingGoesToAHalfSizeMonochromePageStretchedAtEndPage)
{
    plat::ScopedOsVersion nine(plat::ScopedOsVersion::Windows9x());
    CPrinterDC adapter(m_printer.get());
    EXPECT_EQ(adapter.GetMode(), 2);
    EXPECT_NE(adapter.GetDrawingDC(), m_printer.get());
    EXPECT_EQ(adapter.GetSafeHdc(), adapter.GetDrawingDC());
    EXPECT_EQ(adapter.GetDeviceCaps(plat::HORZRES), 595 / 2);
    EXPECT_EQ(adapter.GetDeviceCaps(plat::VERTRES), 841 / 2);
    EXPECT_EQ(adapter.GetDeviceCaps(plat::LOGPIXELSX), 72);
    EXPECT_EQ(adapter.GetDeviceCaps(plat::LOGPIXELSY), 72);
    // Several of these are ordinary capabilities that a printer context can answer; -1 shows that
    // mode 2 does not ask it.
    for (int index : { plat::BITSPIXEL, plat::PLANES, plat::PHYSICALWIDTH, 0, 12345 })
        EXPECT_EQ(adapter.GetDeviceCaps(index), -1) << index;

    ASSERT_GT(adapter.StartDoc(&m_doc), 0);
    ASSERT_GT(adapter.StartPage(), 0);
    adapter.SelectObject(plat::Pen::CreatePen(plat::PS_SOLID, 1, RGB(0, 0, 0)));
    adapter.MoveTo(10, 10);
    adapter.LineTo(100, 10);
    adapter.SelectFont(plat::Font::CreateFont(30, 0, 0, 0, 700, 0, 0, 0, 1, 0, 0, 0, 0, u"LW_CJK+"));
    adapter.GetDrawingDC()->SetTextColor(RGB(200, 30, 30)); // a colour drawn on the monochrome page
    ASSERT_TRUE(adapter.TextOut(20, 40, "Qv", 2));
    // Nothing reaches the sheet before EndPage.
    EXPECT_EQ(m_printer->GetPixel(40, 20), RGB(255, 255, 255));
    ASSERT_GT(adapter.EndPage(), 0);
    ASSERT_GT(adapter.EndDoc(), 0);

    std::optional<PngPixels> sheet = Sheet();
    ASSERT_TRUE(sheet);
    // The line, twice as long and twice as thick.
    for (int x = 20; x < 200; ++x) {
        // Columns 10 to 99 of row 10 on the small page become columns 20 to 199 of rows 20 and 21.
        ASSERT_EQ(sheet->At(x, 20), 0u) << x;
        ASSERT_EQ(sheet->At(x, 21), 0u) << x;
    }
    // The first pixels past the line: column 200 comes from column 100, the end point that LineTo
    // leaves out, and row 22 from row 11.
    EXPECT_EQ(sheet->At(200, 20), 0xFFFFFFu);
    EXPECT_EQ(sheet->At(100, 22), 0xFFFFFFu);
    // Black and white only, the text among it.
    int ink = 0;
    for (int y = 0; y < sheet->height; ++y)
        for (int x = 0; x < sheet->width; ++x) {
            std::uint32_t c = sheet->At(x, y);
            ASSERT_TRUE(c == 0 || c == 0xFFFFFF) << x << "," << y;
            // Text drawn at y 40 starts at about row 80 on the sheet, so counting from there
            // leaves out the line in rows 20 and 21.
            ink += c == 0 && y >= 80;
        }
    // A low threshold shows that text was drawn without depending on exact glyph shapes.
    EXPECT_GT(ink, 50);
}

TEST_F(PrinterDCTest, EachPageOfTheHalfSizeModeStartsWhite)
{
    plat::ScopedOsVersion nine(plat::ScopedOsVersion::Windows9x());
    CPrinterDC adapter(m_printer.get());
    adapter.StartDoc(&m_doc);
    adapter.StartPage();
    // Blackens a corner of the first page, which would still be there on the second if StartPage
    // did not clear the bitmap.
    adapter.GetDrawingDC()->FillRect({ 0, 0, 50, 50 }, plat::Brush::Stock(plat::BLACK_BRUSH));
    adapter.EndPage();
    adapter.StartPage();
    // Read before anything is drawn on the second page, so the white can only come from StartPage.
    EXPECT_EQ(adapter.GetDrawingDC()->GetPixel(10, 10), RGB(255, 255, 255));
    adapter.EndPage();
    adapter.EndDoc();
    std::optional<PngPixels> second = ReadPngFile(Root() / "spool" / "job-1" / "sheet-002.png");
    ASSERT_TRUE(second);
    // Sheet pixel (20, 20) comes from (10, 10) on the small page, inside the square: white on
    // sheet 2, black on sheet 1.
    EXPECT_EQ(second->At(20, 20), 0xFFFFFFu);
    EXPECT_EQ(Sheet()->At(20, 20), 0u);
}

TEST_F(PrinterDCTest, AnyPlatformButTheNtFamilyTakesTheHalfSizeMode)
{
    // Only the platform id differs from the default version, so nothing else can cause the change
    // of mode.
    plat::OSVERSIONINFO other = plat::DefaultOsVersion();
    other.dwPlatformId = plat::VER_PLATFORM_WIN32s;
    plat::ScopedOsVersion scoped(other);
    {
        // The inner block destroys the adapter before the printer is used again.
        CPrinterDC adapter(m_printer.get());
        EXPECT_EQ(adapter.GetMode(), 2);
    }
    // The printer device context outlives the adapter and still works.
    EXPECT_EQ(m_printer->GetDeviceCaps(plat::HORZRES), 595);
    EXPECT_GT(m_printer->StartDoc(Doc()), 0);
    // Ends the job that the check above had to open.
    m_printer->AbortDoc();
}

} // namespace
