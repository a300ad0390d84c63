/*
 * Runs PrintDlg against printers added to the test registry and compares its results with the
 * scripted answers and the recorded history. Queue and history outlive a single test, so the
 * fixture empties both before each one.
 */
#include "platform/print/print_dialog.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/print/printer_config.h"
#include "platform/registry/registry_test_support.h"

namespace plat {
namespace {

class PrintDialogTest : public RegistryTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the printers added later are stored in the registry.
        RegistryTest::SetUp();
        ClearPrintDialogAnswers();
        ClearPrintDialogHistory();
    }
    static void Add(const std::string& name, bool isDefault)
    {
        PrinterConfig p;
        p.name = name;
        // 72 is the lowest resolution AddPrinter accepts, and the device context check below
        // expects it back.
        p.dpi = 72;
        p.outputFolder = "spool";
        p.isDefault = isDefault;
        ASSERT_TRUE(AddPrinter(p));
    }
    static constexpr std::uint32_t kFlags
        = PD_ALLPAGES | PD_NOSELECTION | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE;
};

TEST_F(PrintDialogTest, WithoutPrintersNeitherTheDefaultsNorTheDialogGiveOne)
{
    PRINTDLG defaults;
    defaults.Flags = kFlags | PD_RETURNDEFAULT;
    EXPECT_FALSE(PrintDlg(&defaults));
    EXPECT_EQ(defaults.deviceName, "");
    PRINTDLG shown;
    shown.Flags = kFlags;
    // With no answer queued the dialog accepts, but accepting needs a default printer and there is
    // none.
    EXPECT_FALSE(PrintDlg(&shown));
}

TEST_F(PrintDialogTest, DefaultsAndScriptedChoicesGiveThePrinterName)
{
    Add("Office", false);
    Add("Laser", true);
    PRINTDLG defaults;
    defaults.Flags = kFlags | PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&defaults));
    EXPECT_EQ(defaults.deviceName, "Laser");
    EXPECT_FALSE(defaults.hDC);

    // Answers are taken in this order by the next three shown calls. The lower-case "office"
    // checks that names match without regard to case, and "Gone" is not configured, so it acts
    // like a cancel.
    QueuePrintDialogAnswer({ PrintDialogAnswer::Kind::Choose, "office" });
    QueuePrintDialogAnswer({ PrintDialogAnswer::Kind::Cancel, "" });
    QueuePrintDialogAnswer({ PrintDialogAnswer::Kind::Choose, "Gone" });
    // An arbitrary value that is only compared with the recorded owner, never used as a window.
    HWND owner = reinterpret_cast<HWND>(std::uintptr_t(0x1234));
    PRINTDLG chosen;
    chosen.hwndOwner = owner;
    chosen.Flags = kFlags | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&chosen));
    EXPECT_EQ(chosen.deviceName, "Office");
    ASSERT_TRUE(chosen.hDC);
    EXPECT_EQ(chosen.hDC->GetDeviceCaps(LOGPIXELSY), 72);
    PRINTDLG cancelled;
    cancelled.Flags = kFlags;
    EXPECT_FALSE(PrintDlg(&cancelled));
    PRINTDLG missing;
    missing.Flags = kFlags;
    EXPECT_FALSE(PrintDlg(&missing));
    PRINTDLG accepted; // no answer left: accepted with the default
    accepted.Flags = kFlags;
    ASSERT_TRUE(PrintDlg(&accepted));
    EXPECT_EQ(accepted.deviceName, "Laser");

    std::vector<PrintDialogRecord> history = PrintDialogHistory();
    // Five calls were made: defaults, chosen, cancelled, missing and accepted, at indexes 0 to 4.
    // This must hold before the entries are indexed.
    ASSERT_EQ(history.size(), 5u);
    EXPECT_FALSE(history[0].shown);
    EXPECT_TRUE(history[1].shown);
    EXPECT_EQ(history[1].owner, owner);
    EXPECT_EQ(history[1].flags, kFlags | PD_RETURNDC);
    EXPECT_EQ(history[1].printer, "Office");
    EXPECT_EQ(history[2].printer, "");
    EXPECT_EQ(history[4].printer, "Laser");
}

} // namespace
} // namespace plat
