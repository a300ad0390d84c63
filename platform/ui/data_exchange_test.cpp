/*
 * Runs a real dialog whose DoDataExchange covers an attached button, wide text, an integer and
 * narrow text, and checks loading, saving and refused input. FieldProc stands in for an edit
 * control: it notes limits and selections per window in g_fields and leaves text storage to the
 * default procedure. Complaints are read back from the recorded message boxes. The code page is
 * fixed for each test because the narrow field's limit counts its bytes.
 */
#include "platform/ui/data_exchange.h"

#include "platform/msgbox/message_box.h"
#include "platform/text/code_page.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <map>

namespace plat {
namespace {

using testing::CentreOf;
using testing::PumpPending;
using testing::PushClick;
using testing::UiTestEnvironment;

// An edit-like field: keeps its text (the default procedure), and notes
// the limit and selection that the data exchange gives it.
struct FieldNotes {
    // Stays -1 until an EM_LIMITTEXT arrives, which tells "never limited" apart from any real
    // limit.
    int limit = -1;
    int selections = 0;
};
// Global because a window procedure has no other place for test state; SetUp empties it.
std::map<HWND, FieldNotes> g_fields;

LRESULT FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_LIMITTEXT:
        g_fields[hwnd].limit = int(wParam);
        return 0;
    case EM_SETSEL:
        g_fields[hwnd].selections++;
        return 0;
    case WM_GETDLGCODE:
        // Reports that the field takes EM_SETSEL, so the dialog may also send selections of its
        // own when it moves the focus.
        return DLGC_HASSETSEL | DLGC_WANTCHARS;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

const bool kFieldRegistered = RegisterClass({ 0, &FieldProc, nullptr, Brush(), u"DataField" });

constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The control ids have to match those in DataDlg::DoDataExchange. Button 100 is owner-drawn so
// that its painting reaches CountingButton::DrawItem.
const DialogTemplate kData {
    910, WS_POPUP | WS_BORDER | DS_SETFONT, 0, 0, 0, 200, 120, u"", u"LW_CJK+", 12,
    {
        { u"DataField", 1026, 10, 10, 100, 12, kField, 0, u"" },
        { u"DataField", 1006, 10, 30, 100, 12, kField, 0, u"" },
        { u"DataField", 1018, 10, 50, 100, 12, kField, 0, u"" },
        { u"Button", 100, 10, 70, 50, 14, kField | BS_OWNERDRAW, 0, u"" },
        { u"Button", IDOK, 80, 100, 50, 14, kField | BS_DEFPUSHBUTTON, 0, u"OK" },
        { u"Button", IDCANCEL, 140, 100, 50, 14, kField, 0, u"Cancel" },
    },
};

class CountingButton : public CButton {
public:
    int draws = 0;
    int clicks = 0;
    void DrawItem(DRAWITEMSTRUCT*) override { ++draws; }
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CButton::GetMessageMap(), { on::LButtonUp(&CountingButton::OnLButtonUp) });
        return map;
    }

private:
    void OnLButtonUp(UINT, Point)
    {
        // Counts the release, then lets the button finish its own click handling through Default.
        ++clicks;
        Default();
    }
};

class DataDlg : public CDialog {
public:
    DataDlg() : CDialog(kData) { }
    std::u16string user = u"LI";
    int copies = 1;
    std::string title; // narrow, in the active code page
    CountingButton button;

    // The order decides what a failure leaves behind: with a bad number in 1006, user has been
    // read but title has not. Each DDV line follows the text it checks, because it works on the
    // control prepared last.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, 100, button);
        DDX_Text(dx, 1026, user);
        DDV_MaxChars(dx, user, 5);
        DDX_Text(dx, 1006, copies);
        DDX_Text(dx, 1018, title);
        DDV_MaxChars(dx, title, 8);
    }
};

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kFieldRegistered);
        g_fields.clear();
        ClearRecordedMessageBoxes();
        ClearMessageBoxAnswers();
        // The active code page outlives a test, so it is saved here and put back in TearDown. 950
        // is Big5, with two bytes for each Chinese character used here.
        m_codePage = ActiveCodePage();
        SetActiveCodePage(950);
    }
    void TearDown() override { SetActiveCodePage(m_codePage); }

    std::vector<std::u16string> MessageTexts()
    {
        std::vector<std::u16string> texts;
        for (const MessageBoxCall& call : RecordedMessageBoxes())
            texts.push_back(call.text);
        return texts;
    }

    UiTestEnvironment env;
    int m_codePage = 950;
};

TEST_F(DataExchangeTest, LoadingPutsTheMembersIntoTheControlsAndLimitsThem)
{
    DataDlg dlg;
    dlg.title = "\xAD\xEC\xA4\xE5"; // 原文 in Big5
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetDlgItemText(1026), u"LI");
    EXPECT_EQ(dlg.GetDlgItemText(1006), u"1");
    EXPECT_EQ(dlg.GetDlgItemText(1018), u"原文");
    EXPECT_EQ(g_fields[dlg.GetDlgItem(1026)->m_hWnd].limit, 5);
    EXPECT_EQ(g_fields[dlg.GetDlgItem(1018)->m_hWnd].limit, 8);
    // No DDV call follows the integer, so its field never gets a limit.
    EXPECT_EQ(g_fields[dlg.GetDlgItem(1006)->m_hWnd].limit, -1);
    EXPECT_EQ(dlg.button.m_hWnd, dlg.GetDlgItem(100)->m_hWnd) << "DDX_Control attached the member";
}

TEST_F(DataExchangeTest, SavingReadsTextsAndIntegersBack)
{
    DataDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.SetDlgItemText(1026, u"WANG");
    // The blanks around the number are accepted and the value is 12.
    dlg.SetDlgItemText(1006, u" 12 ");
    dlg.SetDlgItemText(1018, u"書名");
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.user, u"WANG");
    EXPECT_EQ(dlg.copies, 12);
    EXPECT_EQ(dlg.title, "\xAE\xD1\xA6\x57"); // 書名 in Big5
    EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(DataExchangeTest, AFailedCheckStopsTheExchangeAtItsControl)
{
    struct Case {
        const char* name;
        std::u16string user, copies, title;
        int failedControl;
        std::u16string message;
    } cases[] = {
        { "not an integer", u"WANG", u"12a", u"x", 1006, kDdxIntegerMessage },
        { "an empty integer", u"WANG", u"", u"x", 1006, kDdxIntegerMessage },
        { "too many characters", u"ZHANGS", u"3", u"x", 1026, DdxMaxCharsMessage(5) },
        // Eight bytes of the code page: four Chinese characters fit, five do not.
        { "too many bytes", u"WANG", u"3", u"一二三四五", 1018, DdxMaxCharsMessage(8) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecordedMessageBoxes();
        DataDlg dlg;
        ASSERT_TRUE(dlg.Create());
        dlg.SetDlgItemText(1026, c.user);
        dlg.SetDlgItemText(1006, c.copies);
        dlg.SetDlgItemText(1018, c.title);
        // The dialog may already have selected a field's text while opening, so the test compares
        // the count before and after instead of expecting 1.
        int selectionsBefore = g_fields[dlg.GetDlgItem(c.failedControl)->m_hWnd].selections;
        EXPECT_FALSE(dlg.UpdateData(true));
        EXPECT_EQ(MessageTexts(), std::vector<std::u16string>({ c.message }));
        EXPECT_EQ(GetFocus(), dlg.GetDlgItem(c.failedControl)->m_hWnd);
        EXPECT_EQ(g_fields[GetFocus()].selections, selectionsBefore + 1) << "its text is selected";
        // Checked only for the integer cases: in the others copies is read successfully or is
        // never reached, and title may already be stored.
        if (c.failedControl == 1006) {
            EXPECT_EQ(dlg.copies, 1) << "a refused integer leaves the member";
            EXPECT_EQ(dlg.title, "") << "the exchanges after the failure did nothing";
        }
    }
    SetActiveCodePage(950);
    DataDlg fits;
    ASSERT_TRUE(fits.Create());
    // Four characters of two bytes make exactly 8, which is the limit and still passes.
    fits.SetDlgItemText(1018, u"一二三四");
    EXPECT_TRUE(fits.UpdateData(true));
}

TEST_F(DataExchangeTest, OkWithBadDataKeepsTheDialogOpenUntilTheDataIsRight)
{
    DataDlg dlg;
    // The steps are queued before DoModal, which does not return until the dialog closes; they run
    // inside its message loop.
    env.screen->Enqueue(ui_step::Call([&] {
        dlg.SetDlgItemText(1006, u"many");
        PushClick(CentreOf(dlg.GetDlgItem(IDOK)->m_hWnd));
    }));
    // The click on OK is only pushed in the step before, so its outcome is checked in a step of
    // its own.
    env.screen->Enqueue(ui_step::Call([&] {
        EXPECT_TRUE(IsWindow(dlg.m_hWnd));
        EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
        dlg.SetDlgItemText(1006, u"9");
        // The owner-drawn button is the member's: it is drawn and clicked there.
        PushClick(CentreOf(dlg.GetDlgItem(100)->m_hWnd));
    }));
    env.screen->Enqueue(ui_step::Call([&] {
        EXPECT_EQ(GetFocus(), dlg.GetDlgItem(100)->m_hWnd);
        // The click left the focus on button 100; it is moved to a field so that Enter goes to the
        // default button, OK.
        dlg.GetDlgItem(1006)->SetFocus(); // Enter on a field is the default button
    }));
    env.screen->Enqueue(ui_step::Keys({ VK_RETURN }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.copies, 9);
    EXPECT_EQ(dlg.button.clicks, 1);
    // A lower bound, because the number of repaints is not fixed.
    EXPECT_GE(dlg.button.draws, 1);
}

} // namespace
} // namespace plat
