/*
 * Runs print jobs through CreatePrinterDC and then inspects what they left on disk: sheet PNGs,
 * the manifest and the PDF. The fixture configures printers that share one output folder under the
 * test's root, so a job is found there by its document name and number. The PDF is judged by the
 * external tools pdfinfo and pdftoppm, which keeps those checks independent of the code that wrote
 * it. Most tests use 72 dpi to keep the bitmaps small; two use 600 dpi to check full-size sheets.
 */
#include "platform/print/printer_device.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/registry/registry_test_support.h"
#include "tools/fixtures/png_reader.h"
#include "tools/fixtures/run_program.h"

#include <fstream>
#include <sstream>

namespace plat {
namespace {

// The tests that use these tools assert that they exist first, so a missing tool shows up as such
// and not as a bad PDF.
constexpr const char* kPdfInfo = "/usr/bin/pdfinfo";
constexpr const char* kPdfToPpm = "/usr/bin/pdftoppm";

class PrinterDeviceTest : public RegistryTest {
protected:
    // The output folder is the same whatever the printer's name, so Spool() fits each printer
    // added here. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    PrinterConfig Add(const std::string& name, int dpi = 600, int orientation = DMORIENT_PORTRAIT)
    {
        PrinterConfig p;
        p.name = name;
        p.dpi = dpi;
        p.orientation = orientation;
        p.outputFolder = "spool\\Office";
        EXPECT_TRUE(AddPrinter(p));
        return p;
    }
    std::filesystem::path Spool() const { return Root() / "spool" / "Office"; }

    // A missing file gives an empty string, so a search for a line in it fails and the test
    // reports it.
    static std::string Manifest(const std::filesystem::path& folder)
    {
        std::ifstream in(folder / "manifest.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Width and height from a PNG's header, without decoding the pixels.
    static std::pair<int, int> PngSize(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), 24);
        // In a PNG the 8-byte signature and the 8 bytes of chunk length and type come before the
        // width at offset 16 and the height at 20, both big-endian. A width of 4960 is stored as
        // 00 00 13 60: 0x13 * 256 + 0x60 = 4864 + 96. The zeroed buffer makes an absent file read
        // as 0 by 0.
        auto be = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
        return { be(16), be(20) };
    }

    static DOCINFO Doc(std::u16string name)
    {
        DOCINFO info;
        info.lpszDocName = std::move(name);
        return info;
    }
};

TEST_F(PrinterDeviceTest, ATwoSheetJobWritesTwoA4SheetsAndATwoPagePdf)
{
    Add("Office");
    std::unique_ptr<DC> dc = CreatePrinterDC("Office");
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 4960);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 7015);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 600);
    ASSERT_GT(dc->StartDoc(Doc(u"QVRODOCTEXT")), 0);
    for (int sheet = 0; sheet < 2; ++sheet) {
        ASSERT_GT(dc->StartPage(), 0);
        dc->FillRect({ 500, 500, 1500, 1500 }, Brush::Stock(BLACK_BRUSH));
        ASSERT_GT(dc->EndPage(), 0);
    }
    ASSERT_GT(dc->EndDoc(), 0);

    // The suffix is 1 because this is the first job of that document name in a new output folder.
    std::filesystem::path job = Spool() / "QVRODOCTEXT-1";
    for (const char* sheet : { "sheet-001.png", "sheet-002.png" })
        EXPECT_EQ(PngSize(job / sheet), std::make_pair(4960, 7015)) << sheet;
    std::string manifest = Manifest(job);
    EXPECT_NE(manifest.find("sheets=2\n"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("state=complete\n"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("pdf=document.pdf\n"), std::string::npos) << manifest;

    ASSERT_TRUE(std::filesystem::exists(kPdfInfo)) << "poppler-utils is missing (scripts/deps installs it)";
    ProgramResult info = RunProgram(kPdfInfo, { (job / "document.pdf").string() });
    ASSERT_EQ(info.exitCode, 0) << info.standardError;
    EXPECT_NE(info.standardOutput.find("Pages:           2\n"), std::string::npos) << info.standardOutput;
    // The page size follows from pixels and resolution: 4960 * 72 / 600 = 595.2 and 7015 * 72 /
    // 600 = 841.8 points. A page added with the wrong dpi would change these numbers.
    EXPECT_NE(info.standardOutput.find("Page size:       595.2 x 841.8 pts (A4)"), std::string::npos)
        << info.standardOutput;
}

TEST_F(PrinterDeviceTest, ThePdfShowsWhatWasDrawnOnEachSheet)
{
    // At 72 dpi one pixel is one PDF point, so rendering the PDF at 72 below gives pages on which
    // the drawing coordinates still hold.
    Add("Office", 72);
    std::unique_ptr<DC> dc = CreatePrinterDC("Office");
    ASSERT_GT(dc->StartDoc(Doc(u"shapes")), 0);
    // Sheet 1: a black block top-left; sheet 2: a red block bottom-right.
    dc->StartPage();
    dc->FillRect({ 50, 60, 250, 260 }, Brush::Stock(BLACK_BRUSH));
    dc->EndPage();
    dc->StartPage();
    dc->FillRect({ 300, 500, 500, 700 }, Brush::CreateSolidBrush(RGB(255, 0, 0)));
    dc->EndPage();
    ASSERT_GT(dc->EndDoc(), 0);

    std::filesystem::path job = Spool() / "shapes-1";
    std::optional<PngPixels> sheet1 = ReadPngFile(job / "sheet-001.png");
    ASSERT_TRUE(sheet1);
    // The point (100, 100) lies inside the black block, which spans 50 to 250 across and 60 to 260
    // down; (400, 600) is blank paper on this sheet.
    EXPECT_EQ(sheet1->At(100, 100), 0u);
    EXPECT_EQ(sheet1->At(400, 600), 0xFFFFFFu);

    ASSERT_TRUE(std::filesystem::exists(kPdfToPpm));
    ProgramResult render = RunProgram(kPdfToPpm, { "-r", "72", "-png", (job / "document.pdf").string(),
                                                     (Root() / "page").string() });
    ASSERT_EQ(render.exitCode, 0) << render.standardError;
    std::optional<PngPixels> page1 = ReadPngFile(Root() / "page-1.png");
    std::optional<PngPixels> page2 = ReadPngFile(Root() / "page-2.png");
    ASSERT_TRUE(page1 && page2);
    // Both points are the centres of the two blocks, well away from edges that rendering might
    // blend. Each page is also tested at the other page's block, so swapped pages or a drawing
    // carried over from sheet 1 would be noticed.
    EXPECT_EQ(page1->At(150, 160), 0u);
    EXPECT_EQ(page1->At(400, 600), 0xFFFFFFu);
    EXPECT_EQ(page2->At(400, 600), 0xFF0000u);
    EXPECT_EQ(page2->At(150, 160), 0xFFFFFFu);
}

TEST_F(PrinterDeviceTest, AbortDocMarksTheJobAbortedAndLeavesNoPdf)
{
    Add("Office", 72);
    std::unique_ptr<DC> dc = CreatePrinterDC("Office");
    ASSERT_GT(dc->StartDoc(Doc(u"QVRODOCIMAGE")), 0);
    dc->StartPage();
    dc->EndPage();
    dc->StartPage();
    // The second page is still open here. It is dropped, not saved, so the manifest counts the one
    // sheet that EndPage completed.
    EXPECT_GT(dc->AbortDoc(), 0);
    std::filesystem::path job = Spool() / "QVRODOCIMAGE-1";
    std::string manifest = Manifest(job);
    EXPECT_NE(manifest.find("state=aborted\n"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("sheets=1\n"), std::string::npos) << manifest;
    EXPECT_FALSE(std::filesystem::exists(job / "document.pdf"));
    // The abort closed the document, so there is nothing left to end.
    EXPECT_LE(dc->EndDoc(), 0);

    // A device context destroyed in the middle of a job aborts it too.
    ASSERT_GT(dc->StartDoc(Doc(u"QVRODOCIMAGE")), 0);
    dc.reset();
    // The same document name gets a second folder, ending in 2, and the aborted first job keeps
    // its own.
    EXPECT_NE(Manifest(Spool() / "QVRODOCIMAGE-2").find("state=aborted\n"), std::string::npos);
}

TEST_F(PrinterDeviceTest, ALandscapePrinterReportsItsSheetWiderThanHigh)
{
    Add("Wide", 600, DMORIENT_LANDSCAPE);
    std::unique_ptr<DC> dc = CreatePrinterDC("Wide");
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 7015);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 4960);
    EXPECT_LT(dc->GetDeviceCaps(VERTRES), dc->GetDeviceCaps(HORZRES));
}

TEST_F(PrinterDeviceTest, RemovedPrintersAndFailedStartsAreRefused)
{
    EXPECT_FALSE(CreatePrinterDC("Office"));
    Add("Office", 72);
    // This context is created while the printer exists and outlives its removal, so the refusal
    // below has to come from the lookup in StartDoc.
    std::unique_ptr<DC> early = CreatePrinterDC("Office");
    ASSERT_TRUE(early);
    ASSERT_TRUE(RemovePrinter("Office"));
    EXPECT_FALSE(CreatePrinterDC("Office"));
    EXPECT_LE(early->StartDoc(Doc(u"late")), 0);

    Add("Office", 72);
    std::unique_ptr<DC> dc = CreatePrinterDC("Office");
    DOCINFO toFile = Doc(u"x");
    toFile.lpszOutput = u"/tmp/elsewhere.prn";
    EXPECT_LE(dc->StartDoc(toFile), 0);
    EXPECT_LE(dc->StartPage(), 0); // no document
    ASSERT_GT(dc->StartDoc(Doc(u"x")), 0);
    // The refused call leaves the first document open, so the AbortDoc that follows still has a
    // job to close.
    EXPECT_LE(dc->StartDoc(Doc(u"x")), 0); // one document at a time
    // Without this the last StartDoc would be refused for the open document, and the folder check
    // would prove nothing.
    dc->AbortDoc();

    // An output folder that cannot be made.
    std::filesystem::remove_all(Root() / "spool");
    std::filesystem::create_directories(Root() / "spool");
    // A plain file now stands where the output folder should be. The temporary stream closes at
    // the end of the statement, so the file is on disk before StartDoc runs.
    std::ofstream(Root() / "spool" / "Office") << "not a folder";
    EXPECT_LE(dc->StartDoc(Doc(u"x")), 0);
}

TEST_F(PrinterDeviceTest, NamesNeverReachAPathUnsanitised)
{
    PrinterConfig p;
    p.name = "../../Evil Printer";
    p.dpi = 72;
    p.outputFolder = "spool\\Office";
    ASSERT_TRUE(AddPrinter(p));
    std::unique_ptr<DC> dc = CreatePrinterDC("../../Evil Printer");
    ASSERT_TRUE(dc);
    // Both names carry path parts: the printer's climbs two levels, the document's three, with a
    // backslash and a colon added.
    ASSERT_GT(dc->StartDoc(Doc(u"../../../outside\\x:y")), 0);
    dc->StartPage();
    dc->EndPage();
    ASSERT_GT(dc->EndDoc(), 0);
    std::vector<std::filesystem::path> made;
    // The whole root is searched instead of the expected folder alone, so a job placed elsewhere
    // below the root is found too. One placed outside it would leave the count at zero.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
        if (entry.is_regular_file() && entry.path().filename() == "manifest.txt")
            made.push_back(entry.path().parent_path());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], Spool() / "outside_x_y-1");
    // The manifest holds the printer's name unchanged, because there it is text and not part of a
    // path.
    EXPECT_NE(Manifest(made[0]).find("printer=../../Evil Printer\n"), std::string::npos);
}

} // namespace
} // namespace plat
