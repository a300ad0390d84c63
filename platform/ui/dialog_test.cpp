/*
 * Drives real dialogs on a headless screen and checks results, focus, activation, layout and
 * pixels. DoModal blocks, so a test queues its clicks, keys and checks first and then makes the
 * call; the steps run while the modal loops are running. Steps capture locals by reference, so
 * those locals must live until the script is done. Two small dialog classes, one opening the
 * other, provide the nesting.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/button.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include "tools/fixtures/png_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plat {
namespace {

using testing::CentreOf;
using testing::PumpPending;
using testing::PushClick;
using testing::UiTestEnvironment;

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Without WS_VISIBLE, a modeless dialog made from this stays hidden. The tab stops are 100, IDOK
// and IDCANCEL in that order; the label is none.
const DialogTemplate kOuter {
    900, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0, 0, 0, 200, 100, u"Outer",
    u"LW_CJK+", 12,
    {
        { u"Button", 100, 10, 10, 50, 14, kButton | BS_PUSHBUTTON, 0, u"Open" },
        { u"Static", 300, 10, 40, 60, 10, WS_CHILD | WS_VISIBLE, 0, u"label" },
        { u"Button", IDOK, 80, 70, 50, 14, kButton | BS_DEFPUSHBUTTON, 0, u"OK" },
        { u"Button", IDCANCEL, 140, 70, 50, 14, kButton | BS_PUSHBUTTON, 0, u"Cancel" },
    },
};

const DialogTemplate kInner {
    901, WS_POPUP | WS_BORDER | DS_SETFONT | DS_CENTER, 0, 0, 0, 120, 60, u"", u"LW_CJK+", 12,
    {
        { u"Button", 200, 10, 10, 50, 14, kButton, 0, u"Answer" },
        { u"Button", IDCANCEL, 60, 40, 50, 14, kButton, 0, u"Cancel" },
    },
};

class InnerDlg : public CDialog {
public:
    InnerDlg() : CDialog(kInner) { }
    const MessageMap& GetMessageMap() const override
    {
        // Chained to the base map, which keeps IDOK and IDCANCEL working beside the added button.
        static const MessageMap map(&CDialog::GetMessageMap(), { on::Clicked(200, &InnerDlg::OnAnswer) });
        return map;
    }

private:
    // A value that differs from IDOK, IDCANCEL and the failure result -1, so the tests can tell
    // which way the dialog ended.
    void OnAnswer() { EndDialog(42); }
};

class OuterDlg : public CDialog {
public:
    OuterDlg() : CDialog(kOuter) { }
    // Points at a dialog on the stack of the running handler and is null again once its DoModal
    // returns. Steps may follow it only while the nested dialog is open.
    InnerDlg* inner = nullptr;
    std::vector<std::intptr_t> innerResults;
    bool endInInit = false;
    // Counts the messages that announce showing, which proves whether the window ever appeared.
    int shows = 0;
    int helps = 0;

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CDialog::GetMessageMap(), {
            on::Clicked(100, &OuterDlg::OnOpen),
            on::ShowWindow(&OuterDlg::OnShowWindow),
        });
        return map;
    }
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (endInInit)
            EndDialog(77);
        return true;
    }
    // F1 opens a help dialog of its own, modally, and never reaches a control.
    bool PreTranslateMessage(MSG* msg) override
    {
        // The release of F1 is swallowed along with the press, so a control does not see half a
        // keystroke. Only the press opens the dialog.
        if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_F1) {
            if (msg->message == WM_KEYDOWN) {
                ++helps;
                InnerDlg help;
                inner = &help;
                // The nested loop runs inside the outer loop's pre-translation, so the outer loop
                // does not go on until this returns.
                innerResults.push_back(help.DoModal());
                inner = nullptr;
            }
            return true;
        }
        return CDialog::PreTranslateMessage(msg);
    }

private:
    void OnOpen()
    {
        InnerDlg dlg;
        inner = &dlg;
        innerResults.push_back(dlg.DoModal());
        inner = nullptr;
    }
    void OnShowWindow(bool show, UINT)
    {
        if (show)
            ++shows;
    }
};

class DialogTest : public ::testing::Test {
protected:
    void Then(std::function<void()> step) { env.screen->Enqueue(ui_step::Call(std::move(step))); }
    // Takes a function instead of a handle, because the target window does not exist yet when the
    // step is queued. It is looked up when the step runs.
    void ClickLater(std::function<HWND()> target)
    {
        Then([target] { PushClick(CentreOf(target())); });
    }
    void KeyLater(UINT vk) { env.screen->Enqueue(ui_step::Keys({ vk })); }

    UiTestEnvironment env;
};

TEST_F(DialogTest, AModalDialogOpenedFromAButtonOfAnotherEndsWithItsOwnResult)
{
    OuterDlg outer;
    ClickLater([&] { return outer.GetDlgItem(100)->m_hWnd; });
    // By now the click has opened the inner dialog, and this step is run from the inner loop.
    Then([&] {
        ASSERT_TRUE(outer.inner);
        EXPECT_EQ(GetActiveWindow(), outer.inner->m_hWnd);
        EXPECT_FALSE(outer.IsWindowEnabled()) << "the owner of a modal dialog is disabled";
        // For a pop-up window, GetParent returns the owner.
        EXPECT_EQ(GetParent(outer.inner->m_hWnd), outer.m_hWnd);
    });
    ClickLater([&] { return outer.inner->GetDlgItem(200)->m_hWnd; });
    // The inner DoModal has returned, so the outer dialog must be enabled and active again.
    Then([&] {
        EXPECT_EQ(outer.innerResults, std::vector<std::intptr_t>({ 42 }));
        EXPECT_TRUE(outer.IsWindowEnabled());
        EXPECT_EQ(GetActiveWindow(), outer.m_hWnd);
    });
    ClickLater([&] { return outer.GetDlgItem(IDCANCEL)->m_hWnd; });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(outer.innerResults, std::vector<std::intptr_t>({ 42 }));
    EXPECT_EQ(outer.m_hWnd, nullptr) << "the window exists only during DoModal";
    // Together these show that the dialog ended through the script and not because the idle limit
    // stopped the loop.
    EXPECT_TRUE(env.screen->ScriptDone());
    EXPECT_FALSE(env.screen->QuitForIdle());
}

TEST_F(DialogTest, EnterEscAndF1TakeTheirWaysThroughNestedLoops)
{
    OuterDlg outer;
    KeyLater(VK_F1); // a nested help dialog from the pre-translation
    Then([&] { EXPECT_EQ(outer.helps, 1); });
    KeyLater(VK_ESCAPE); // ends the help dialog only
    Then([&] {
        // Esc reached the innermost dialog alone: its result is recorded and the outer window
        // still exists.
        EXPECT_EQ(outer.innerResults, std::vector<std::intptr_t>({ IDCANCEL }));
        EXPECT_TRUE(IsWindow(outer.m_hWnd));
        // Enter on a focused push button clicks that button.
        outer.GetDlgItem(100)->SetFocus();
    });
    // Enter opens the inner dialog through button 100, and Esc then closes it, which adds the
    // second IDCANCEL.
    KeyLater(VK_RETURN);
    KeyLater(VK_ESCAPE);
    Then([&] {
        EXPECT_EQ(outer.innerResults, std::vector<std::intptr_t>({ IDCANCEL, IDCANCEL }));
        // The label does not report itself as a push button, so Enter falls back to the default
        // id, which leads to IDOK.
        outer.GetDlgItem(300)->SetFocus(); // not a button: Enter is the default button
    });
    KeyLater(VK_RETURN);
    EXPECT_EQ(outer.DoModal(), IDOK);
}

TEST_F(DialogTest, TheCloseBoxCancelsUnlessCancelIsDisabled)
{
    OuterDlg outer;
    Then([&] {
        // With Cancel disabled the close request is dropped, and the next step finds the window
        // still there.
        outer.GetDlgItem(IDCANCEL)->EnableWindow(false);
        outer.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    });
    Then([&] {
        EXPECT_TRUE(IsWindow(outer.m_hWnd));
        outer.GetDlgItem(IDCANCEL)->EnableWindow(true);
        Rect r;
        outer.GetWindowRect(&r);
        // Aims at the close box near the right end of the caption, this time with Cancel enabled.
        PushClick({ r.right - 10, r.top + 12 });
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, EndingInOnInitDialogReturnsAtOnceWithoutShowing)
{
    OuterDlg outer;
    outer.endInInit = true;
    // The end is set before DoModal reaches its show and loop steps, so both are skipped and no
    // script is needed.
    EXPECT_EQ(outer.DoModal(), 77);
    EXPECT_EQ(outer.shows, 0);
}

TEST_F(DialogTest, AQuitEndsEveryModalLoopAndReachesTheOuterLoop)
{
    OuterDlg outer;
    ClickLater([&] { return outer.GetDlgItem(100)->m_hWnd; });
    // The quit arrives while the inner loop runs. The inner dialog returns -1, the outer loop then
    // stops with -1 as well, and the message is still there for GetMessage, which returns 0 and
    // carries the exit code 5.
    Then([] { PostQuitMessage(5); });
    EXPECT_EQ(outer.DoModal(), -1);
    EXPECT_EQ(outer.innerResults, std::vector<std::intptr_t>({ -1 }));
    MSG m;
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(DialogTest, ALoopThatNobodyEndsEndsWhenTheHeadlessScreenStaysIdle)
{
    // No step ends this dialog, so the short idle limit is what stops its loop.
    env.screen->SetIdleQuitMs(30);
    OuterDlg outer;
    EXPECT_EQ(outer.DoModal(), -1);
    EXPECT_TRUE(env.screen->QuitForIdle());
}

TEST_F(DialogTest, TemplatesAreLaidOutInDialogUnitsOfTheirFont)
{
    // Expected sizes are computed from the measured font, so the test does not depend on
    // particular glyph widths.
    Size base = DialogBaseUnits(DialogFontFor(kOuter));
    ASSERT_GT(base.cx, 0);
    ASSERT_GT(base.cy, 0);
    OuterDlg outer;
    ASSERT_TRUE(outer.Create());
    Rect client;
    outer.GetClientRect(&client);
    EXPECT_EQ(client.Width(), MulDiv(200, base.cx, 4));
    EXPECT_EQ(client.Height(), MulDiv(100, base.cy, 8));
    Rect ok;
    outer.GetDlgItem(IDOK)->GetWindowRect(&ok);
    outer.ScreenToClient(&ok);
    // The right and bottom edges are sums of separately rounded values, as CreateDialogIndirect
    // builds them; scaling 130 or 84 at once could differ by a pixel.
    EXPECT_EQ(ok, Rect({ MulDiv(80, base.cx, 4), MulDiv(70, base.cy, 8), MulDiv(80, base.cx, 4) + MulDiv(50, base.cx, 4),
                      MulDiv(70, base.cy, 8) + MulDiv(14, base.cy, 8) }));
    // Four units across and eight down make exactly one base unit each way.
    Rect units { 0, 0, 4, 8 };
    ASSERT_TRUE(MapDialogRect(outer.m_hWnd, &units));
    EXPECT_EQ(units, Rect({ 0, 0, base.cx, base.cy }));
    // DS_CENTER: in the middle of the screen.
    Rect frame;
    outer.GetWindowRect(&frame);
    // The tolerance of 1 allows for the halving of an odd sum.
    EXPECT_NEAR((frame.left + frame.right) / 2, 512, 1);
    EXPECT_EQ(outer.GetWindowText(), u"Outer");
    EXPECT_EQ(GetDlgItemText(outer.m_hWnd, IDCANCEL), u"Cancel");
}

TEST_F(DialogTest, DialogUnitsConvertByTheBaseUnitsRoundingToTheNearestPixel)
{
    // In the third case, base 7 by 15 turns 1 into 1.75 and 1.875, both rounded to 2, and 3 into
    // 5.25 and 5.625, which become 5 and 6.
    struct Case {
        Size base;
        Rect units;
        Rect pixels;
    } cases[] = {
        { { 8, 16 }, { 33, 14, 112, 32 }, { 66, 28, 224, 64 } },
        { { 6, 13 }, { 33, 14, 112, 32 }, { 50, 23, 168, 52 } }, // 49.5 and 22.75 round up
        { { 7, 15 }, { 1, 1, 3, 3 }, { 2, 2, 5, 6 } },
        { { 6, 12 }, { -2, -4, 0, 0 }, { -3, -6, 0, 0 } }, // away from zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogUnitsToPixels(c.units, c.base), c.pixels);
}

TEST_F(DialogTest, AModelessDialogLivesOnWithTheLoopAndGoesWithItsObject)
{
    // Declared outside the inner block because the dialog keeps its address and must not outlive
    // it.
    const DialogTemplate modeless { 902, WS_POPUP | WS_VISIBLE | WS_BORDER | DS_SETFONT, 0, 10, 10, 200, 100, u"", u"LW_CJK+", 12,
        kOuter.items };
    // Kept outside the block, so the handle can be tested after the dialog object is gone.
    HWND hwnd = nullptr;
    {
        OuterDlg dlg;
        ASSERT_TRUE(dlg.CreateIndirect(modeless, nullptr));
        hwnd = dlg.m_hWnd;
        PumpPending();
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(GetFocus(), dlg.GetDlgItem(100)->m_hWnd) << "the first tab stop";
        // Tab goes round the tab stops, through the loop's pre-translation.
        std::vector<int> visited;
        // The focus starts on 100, so three presses visit the other two stops and wrap round to
        // the first.
        for (int i = 0; i < 3; ++i) {
            testing::PushKeyPress(VK_TAB);
            PumpPending();
            visited.push_back(GetDlgCtrlID(GetFocus()));
        }
        EXPECT_EQ(visited, std::vector<int>({ IDOK, IDCANCEL, 100 }));
        PushClick(CentreOf(dlg.GetDlgItem(100)->m_hWnd));
        // Esc has to be queued before pumping: the click opens a modal dialog inside PumpPending,
        // which cannot return until that dialog ends.
        env.screen->Enqueue(ui_step::Keys({ VK_ESCAPE }));
        PumpPending();
        EXPECT_EQ(dlg.innerResults, std::vector<std::intptr_t>({ IDCANCEL })) << "a modal dialog over a modeless one";
        EXPECT_TRUE(IsWindow(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DialogTest, AChildTemplateMakesADialogBarInsideItsParent)
{
    HWND parent = CreateWindowEx(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, 0);
    const DialogTemplate bar { 191, WS_CHILD | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 40, 200, u"", u"LW_CJK+", 12,
        { { u"Button", 105, 0, 10, 40, 10, kButton, 0, u"mark" } } };
    CDialog dlg(bar);
    ASSERT_TRUE(dlg.Create(parent));
    EXPECT_EQ(GetParent(dlg.m_hWnd), parent);
    // The position is relative to the parent, which sits at 100,100 without a border, so 350,80
    // becomes 450,180 on the screen.
    dlg.MoveWindow(350, 80, 43, 217);
    Rect r;
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r.left, 450);
    EXPECT_EQ(r.top, 180);
    EXPECT_TRUE(dlg.GetDlgItem(105));
}

TEST_F(DialogTest, ADialogShowsOnTheHeadlessScreenAndItsScreenshotIsAPng)
{
    OuterDlg outer;
    std::filesystem::create_directories("screenshots");
    std::filesystem::path file = "screenshots/ui_dialog.png";
    // A picture left by an earlier run must not let the test pass.
    std::filesystem::remove(file);
    // Taken from within the loop, since the window is destroyed before DoModal returns.
    Then([&] { EXPECT_TRUE(SaveWindowShot(outer.m_hWnd, file)); });
    ClickLater([&] { return outer.GetDlgItem(IDOK)->m_hWnd; });
    EXPECT_EQ(outer.DoModal(), IDOK);
    std::optional<PngPixels> png = ReadPngFile(file);
    ASSERT_TRUE(png);
    Size base = DialogBaseUnits(DialogFontFor(kOuter));
    // The picture covers the whole window, so frame and caption add 6 pixels to the client width
    // and 24 to its height.
    EXPECT_EQ(png->width, MulDiv(200, base.cx, 4) + 6);
    EXPECT_EQ(png->height, MulDiv(100, base.cy, 8) + 24);
    // A COLORREF holds red in its lowest byte, while the picture's pixels are compared with red in
    // the highest of three, so 0x00030201 becomes 0x010203.
    auto rgb = [](COLORREF c) { return std::uint32_t(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
    EXPECT_EQ(png->At(10, 10), rgb(GetSysColor(COLOR_ACTIVECAPTION))) << "the caption of the active dialog";
    EXPECT_EQ(png->At(png->width - 5, png->height - 5), rgb(GetSysColor(COLOR_BTNFACE))) << "the dialog face";
}

} // namespace
} // namespace plat
