/*
 * Checks that printer settings survive a trip through the registry and that a sheet's pixel size
 * follows from them. The registry tests store printers with AddPrinter and read them back through
 * FindPrinter, ListPrinters and DefaultPrinterName. They count on starting with no printer
 * configured. The sheet size test needs no registry and works on settings built in memory.
 */
#include "platform/print/printer_config.h"

#include "platform/registry/registry_test_support.h"

namespace plat {
namespace {

PrinterConfig Printer(std::string name, bool isDefault = false)
{
    PrinterConfig p;
    p.name = std::move(name);
    p.outputFolder = "spool\\" + p.name;
    p.isDefault = isDefault;
    return p;
}

class PrinterConfigTest : public RegistryTest { };

TEST_F(PrinterConfigTest, WithNoPrinterTheDefaultNameIsEmpty)
{
    EXPECT_EQ(DefaultPrinterName(), "");
    EXPECT_TRUE(ListPrinters().empty());
    EXPECT_FALSE(FindPrinter("Office"));
}

TEST_F(PrinterConfigTest, PrintersAreStoredFoundIgnoringCaseAndOneIsTheDefault)
{
    ASSERT_TRUE(AddPrinter(Printer("Office")));
    EXPECT_EQ(DefaultPrinterName(), "Office"); // the first when none is marked
    ASSERT_TRUE(AddPrinter(Printer("Laser 2", true)));
    EXPECT_EQ(DefaultPrinterName(), "Laser 2");
    // Adding a name that already exists replaces that printer, which is why the list below holds
    // three and not four. Marking Office as the default also takes the mark away from Laser 2.
    ASSERT_TRUE(AddPrinter(Printer("Office", true)));
    EXPECT_EQ(DefaultPrinterName(), "Office");
    EXPECT_FALSE(FindPrinter("laser 2")->isDefault);

    PrinterConfig wide = Printer("Wide");
    wide.paper = PaperSize::Letter;
    wide.orientation = DMORIENT_LANDSCAPE;
    wide.dpi = 300;
    ASSERT_TRUE(AddPrinter(wide));
    std::optional<PrinterConfig> back = FindPrinter("WIDE");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Wide");
    EXPECT_EQ(back->paper, PaperSize::Letter);
    EXPECT_EQ(back->orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(back->dpi, 300);
    EXPECT_EQ(back->outputFolder, "spool\\Wide");
    EXPECT_EQ(ListPrinters().size(), 3u);

    EXPECT_TRUE(RemovePrinter("office"));
    EXPECT_FALSE(FindPrinter("Office"));
    // Laser 2 lost its mark to Office earlier, so it is the default here as the first printer
    // left, not as a marked one.
    EXPECT_EQ(DefaultPrinterName(), "Laser 2");
}

TEST_F(PrinterConfigTest, BadSettingsAreRefused)
{
    // Each case spoils one setting of an otherwise acceptable printer, so a refusal points at that
    // setting. In the name cases the folder changes too, because Printer builds it from the name.
    struct Case {
        const char* what;
        PrinterConfig printer;
    } cases[] = {
        { "empty name", Printer("") },
        { "backslash in the name", Printer("a\\b") },
        { "control character in the name", Printer("a\nb") },
        { "absolute output folder", [] { auto p = Printer("P"); p.outputFolder = "/etc"; return p; }() },
        { "output folder leaving the root", [] { auto p = Printer("P"); p.outputFolder = "..\\up"; return p; }() },
        { "drive letter", [] { auto p = Printer("P"); p.outputFolder = "c:\\spool"; return p; }() },
        { "no output folder", [] { auto p = Printer("P"); p.outputFolder = ""; return p; }() },
        { "resolution too high", [] { auto p = Printer("P"); p.dpi = 1200; return p; }() },
        { "resolution too low", [] { auto p = Printer("P"); p.dpi = 10; return p; }() },
        { "bad orientation", [] { auto p = Printer("P"); p.orientation = 3; return p; }() },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(AddPrinter(c.printer)) << c.what;
    EXPECT_TRUE(ListPrinters().empty());
}

TEST_F(PrinterConfigTest, AHandEditedEntryWithAnInvalidValueIsNotAPrinter)
{
    ASSERT_TRUE(AddPrinter(Printer("Office")));
    HKEY key = Create(HKEY_LOCAL_MACHINE, "SYSTEM\\Printers\\Office");
    std::uint32_t dpi = 5000;
    // Writing the value directly bypasses the checks in AddPrinter, so the range must also be
    // enforced when an entry is read. 5000 is out of range, as 1200 is already refused.
    ASSERT_EQ(RegSetValueEx(key, "Resolution", REG_DWORD, &dpi, 4), RegStatus::Success);
    RegCloseKey(key);
    EXPECT_FALSE(FindPrinter("Office"));
    EXPECT_EQ(DefaultPrinterName(), "");
}

TEST(SheetPixelsTest, PaperSizesAtTheirResolutions)
{
    // Sizes are cut to whole pixels, not rounded: A4 is 297 mm high, so at 300 dpi that is 297 /
    // 25.4 * 300 = 3507.87, expected as 3507. Landscape swaps width and height.
    struct Case {
        PaperSize paper;
        int orientation, dpi, width, height;
    } cases[] = {
        { PaperSize::A4, DMORIENT_PORTRAIT, 600, 4960, 7015 },
        { PaperSize::A4, DMORIENT_LANDSCAPE, 600, 7015, 4960 },
        { PaperSize::A4, DMORIENT_PORTRAIT, 300, 2480, 3507 },
        { PaperSize::A4, DMORIENT_PORTRAIT, 72, 595, 841 },
        { PaperSize::Letter, DMORIENT_PORTRAIT, 600, 5100, 6600 },
    };
    for (const Case& c : cases) {
        PrinterConfig p;
        p.paper = c.paper;
        p.orientation = c.orientation;
        p.dpi = c.dpi;
        SheetSize size = SheetPixels(p);
        EXPECT_EQ(size.width, c.width) << c.dpi;
        EXPECT_EQ(size.height, c.height) << c.dpi;
    }
}

} // namespace
} // namespace plat
