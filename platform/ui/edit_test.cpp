/*
 * Drives CEdit through real windows: a test creates edits in a Host window, queues keyboard or
 * mouse input, pumps the pending messages, then reads back text, selection, notifications or
 * captured pixels. Input has no effect until the pump runs, so expectations come after it. Host
 * logs the commands and colour requests it receives, and the log runs on through a test unless
 * cleared. The dialog test differs: its steps are queued first and run while DoModal is active.
 */
#include "platform/ui/edit.h"

#include "platform/clipboard/clipboard.h"
#include "platform/ui/dialog.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace plat {
namespace {

using testing::PushClick;
using testing::PushKey;
using testing::PushKeyPress;
using testing::PushMouse;
using testing::PumpPending;
using testing::UiTestEnvironment;

constexpr COLORREF kSkin = RGB(243, 243, 242);

// The parent: records the edits' notifications and answers their colours
// when asked to.
class Host : public testing::CommandLog {
public:
    // Kinds in the order they arrive, recorded even while paints is false.
    std::vector<UINT> colourKinds;
    bool paints = false;
    Brush skin = Brush::CreateSolidBrush(kSkin);

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), { on::CtlColor(&Host::OnCtlColor) });
        return map;
    }
    // Returning nullptr leaves the colours to the default handling. Otherwise the handler gives
    // the address of a member brush, which stays valid after the call returns; a local brush would
    // not.
    const Brush* OnCtlColor(DC* dc, HWND, UINT kind)
    {
        colourKinds.push_back(kind);
        if (!paints)
            return nullptr;
        dc->SetBkColor(kSkin);
        dc->SetTextColor(RGB(0, 0, 255));
        return &skin;
    }
};

// An edit that answers its own colour, as the system's colour edit does.
class OwnColourEdit : public CEdit {
public:
    Brush brush = Brush::CreateSolidBrush(RGB(251, 250, 249));
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CEdit::GetMessageMap(), { on::CtlColorReflect(&OwnColourEdit::OnColour) });
        return map;
    }
    // The reflected message reaches the edit itself, so no window handle is passed. The brush is a
    // member for the same reason as in Host.
    const Brush* OnColour(DC* dc, UINT)
    {
        dc->SetBkColor(RGB(251, 250, 249));
        dc->SetTextColor(0);
        return &brush;
    }
};

// Takes a fresh capture of the whole screen for one pixel, so the point is in screen coordinates,
// and any repaint has to be pumped beforehand.
COLORREF PixelAt(Point screen)
{
    Bitmap shot = CaptureScreen();
    return shot.Surface()->ValueToColor(shot.Surface()->GetValue(screen.x, screen.y));
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 600, 400 }, nullptr, 0));
    }
    void Make(CEdit& edit, DWORD style, Rect r, int id = 10)
    {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, r, host.m_hWnd, id));
    }
    // Sends one Char event per UTF-16 unit, with no key press around it. A surrogate pair
    // therefore arrives as two events, and the Ctrl shortcuts are typed as their control
    // characters, such as \x01 for Ctrl+A.
    void Type(std::u16string_view text)
    {
        for (char16_t c : text) {
            InputEvent e;
            e.kind = InputKind::Char;
            e.ch = c;
            PushInput(e);
        }
        PumpPending();
    }
    // The modifier goes down before the key and up after it, and the pump runs once all are
    // queued. Keys that have no character, such as the arrows, need this route instead of Type.
    void Press(UINT vk, UINT modifier = 0)
    {
        if (modifier)
            PushKey(modifier, true);
        PushKeyPress(vk);
        if (modifier)
            PushKey(modifier, false);
        PumpPending();
    }
    static std::pair<int, int> Sel(const CEdit& e)
    {
        int s = 0, t = 0;
        e.GetSel(s, t);
        return { s, t };
    }
    Point OnScreen(const CEdit& e, Point client)
    {
        e.ClientToScreen(&client);
        return client;
    }

    // Declared before host, so it is constructed first and destroyed last; the host window lives
    // entirely within the environment.
    UiTestEnvironment env;
    Host host;
};

TEST_F(EditTest, TypingAndKeysEditTheTextAndNotifyTheParent)
{
    CEdit edit;
    Make(edit, WS_BORDER | ES_AUTOHSCROLL, { 10, 10, 210, 34 });
    edit.SetFocus();
    // Drops the EN_SETFOCUS from the line above, so that the log compared below starts with the
    // typing.
    host.commands.clear();
    Type(u"abc");
    EXPECT_EQ(edit.GetWindowText(), u"abc");
    std::vector<std::pair<int, WORD>> expected;
    for (int i = 0; i < 3; ++i) {
        expected.emplace_back(10, EN_UPDATE);
        expected.emplace_back(10, EN_CHANGE);
    }
    EXPECT_EQ(host.commands, expected);
    EXPECT_TRUE(edit.GetModify());

    // The steps share one edit: each starts from the text and selection the step before it left,
    // so they can't be reordered or removed on their own.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::u16string text;
        std::pair<int, int> sel;
    };
    // Positions count UTF-16 units. After the Delete step the text is one unit with the caret at
    // 1; typing the pair moves the caret to 3, and Left goes back over both units to 1. That is
    // why the later rows end at 3 for two characters.
    const Step steps[] = {
        { "Shift+Left twice selects back", [&] { Press(VK_LEFT, VK_SHIFT); Press(VK_LEFT, VK_SHIFT); }, u"abc", { 1, 3 } },
        { "typing replaces the selection", [&] { Type(u"Z"); }, u"aZ", { 2, 2 } },
        { "Backspace removes before the caret", [&] { Type(u"\b"); }, u"a", { 1, 1 } },
        { "Home then typing inserts at the start", [&] { Press(VK_HOME); Type(u"書"); }, u"書a", { 1, 1 } },
        { "Delete removes after the caret", [&] { Press(VK_DELETE); }, u"書", { 1, 1 } },
        { "a pair is one character", [&] { Type(u"\U00020000"); Press(VK_LEFT); }, u"書\U00020000", { 1, 1 } },
        { "End and Shift+Home", [&] { Press(VK_END); Press(VK_HOME, VK_SHIFT); }, u"書\U00020000", { 0, 3 } },
        { "Ctrl+A selects all", [&] { Press(VK_HOME); Type(u"\x01"); }, u"書\U00020000", { 0, 3 } },
        { "control characters other than the editing ones type nothing", [&] { Press(VK_END); Type(u"\x02\t"); }, u"書\U00020000", { 3, 3 } },
        { "Enter types nothing on one line", [&] { Type(u"\r"); }, u"書\U00020000", { 3, 3 } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(edit.GetWindowText(), s.text);
        EXPECT_EQ(Sel(edit), s.sel);
    }

    edit.SetWindowText(u"new");
    EXPECT_EQ(Sel(edit), (std::pair { 0, 0 }));
    EXPECT_FALSE(edit.GetModify());
    EXPECT_EQ(host.commands.back(), (std::pair<int, WORD> { 10, EN_CHANGE })) << "a single-line edit tells of SetWindowText";
    edit.SetSel(0, -1);
    EXPECT_EQ(Sel(edit), (std::pair { 0, 3 }));
    // The call before left the caret at 3, the end of its selection, so that is where the
    // selection collapses; the 0 passed as end doesn't move it.
    edit.SetSel(-1, 0);
    EXPECT_EQ(Sel(edit), (std::pair { 3, 3 })) << "-1 removes the selection";

    host.commands.clear();
    host.SetFocus();
    EXPECT_EQ(host.commands, (std::vector<std::pair<int, WORD>> { { 10, EN_KILLFOCUS } }));
    edit.SetReadOnly(true);
    edit.SetFocus();
    Type(u"x\b");
    EXPECT_EQ(edit.GetWindowText(), u"new") << "a read-only edit takes no typing";
}

TEST_F(EditTest, TheLimitBoundsTypingPastingAndReplacingButNotSetWindowText)
{
    CEdit edit;
    Make(edit, ES_AUTOHSCROLL, { 10, 10, 210, 34 });
    edit.LimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);
    edit.SetFocus();
    Type(u"abcdefg");
    EXPECT_EQ(edit.GetWindowText(), u"abcde");
    // Seven characters against a limit of 5: "f" and "g" are refused one by one, with a
    // notification for each.
    EXPECT_EQ(host.Count(EN_MAXTEXT), 2);

    edit.SetWindowText(u"0123456789");
    EXPECT_EQ(GetWindowTextLength(edit.m_hWnd), 10);

    edit.SetWindowText(u"");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardText(u"XY\r\nsecond line");
    CloseClipboard();
    Type(u"\x16"); // Ctrl+V
    EXPECT_EQ(edit.GetWindowText(), u"XY") << "one line of the clipboard";
    // The paste left "XY" with the caret behind it, so 3 of the 5 units remain and the first three
    // digits go in.
    edit.ReplaceSel(u"123456");
    EXPECT_EQ(edit.GetWindowText(), u"XY123") << "what fits";

    edit.SetSel(0, 2);
    Type(u"\x18"); // Ctrl+X
    EXPECT_EQ(edit.GetWindowText(), u"123");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardText(), std::optional<std::u16string>(u"XY"));
    CloseClipboard();

    edit.LimitText(0);
    EXPECT_GT(edit.GetLimitText(), 1000000u) << "0 lifts the limit";

    // Without sideways scrolling the text stops at the control's width.
    CEdit narrow;
    Make(narrow, 0, { 10, 50, 60, 74 }, 11);
    narrow.SetFocus();
    Type(std::u16string(40, u'W'));
    // Forty wide letters can't fit in an edit 50 pixels wide. The two bounds leave the exact count
    // to the font.
    EXPECT_LT(GetWindowTextLength(narrow.m_hWnd), 40);
    EXPECT_GT(GetWindowTextLength(narrow.m_hWnd), 0);
    EXPECT_GE(host.Count(EN_MAXTEXT), 3);
}

TEST_F(EditTest, APasswordEditShowsItsCharacterAndKeepsItsText)
{
    CEdit secret, shown;
    Make(secret, ES_PASSWORD | ES_AUTOHSCROLL, { 10, 10, 210, 34 }, 1025);
    Make(shown, ES_AUTOHSCROLL, { 10, 50, 210, 74 }, 1026);
    // Three characters, to match the three asterisks in the other edit. Both edits have the same
    // size, so their captures can be compared pixel by pixel.
    secret.SetWindowText(u"pw書");
    shown.SetWindowText(u"***");
    PumpPending();
    EXPECT_EQ(secret.GetPasswordChar(), u'*');
    EXPECT_EQ(secret.GetWindowText(), u"pw書");

    auto pixels = [](HWND w) {
        Bitmap b = CaptureWindow(w);
        std::vector<std::uint32_t> out;
        for (int y = 0; y < b.Surface()->Height(); ++y)
            for (int x = 0; x < b.Surface()->Width(); ++x)
                out.push_back(b.Surface()->GetValue(x, y));
        return out;
    };
    EXPECT_EQ(pixels(secret.m_hWnd), pixels(shown.m_hWnd));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // A known text goes on the clipboard first, so that a copy or cut from the password edit would
    // show as a change.
    SetClipboardText(u"before");
    CloseClipboard();
    secret.SetFocus();
    secret.SetSel(0, -1);
    Type(u"\x03\x18"); // Ctrl+C, Ctrl+X
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardText(), std::optional<std::u16string>(u"before")) << "a password never leaves";
    CloseClipboard();
    EXPECT_EQ(secret.GetWindowText(), u"pw書");

    // Character 0 turns the masking off, and the edit draws its real text.
    secret.SetPasswordChar(0);
    PumpPending();
    EXPECT_NE(pixels(secret.m_hWnd), pixels(shown.m_hWnd));
}

TEST_F(EditTest, TheParentOrTheEditItselfGivesTheColours)
{
    CEdit plain, readOnly;
    OwnColourEdit own;
    Make(plain, 0, { 10, 10, 110, 34 }, 1);
    Make(readOnly, ES_READONLY, { 10, 50, 110, 74 }, 2);
    ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE, { 10, 90, 110, 114 }, host.m_hWnd, 3));
    host.paints = true;
    plain.Invalidate();
    readOnly.Invalidate();
    own.Invalidate();
    // Cleared after the edits are invalidated and before the pump, so the list holds just the
    // requests of the coming paint, not those from creating the windows.
    host.colourKinds.clear();
    PumpPending();
    // The edits have no text, so this point shows the brush's fill and nothing drawn over it.
    EXPECT_EQ(PixelAt(OnScreen(plain, { 50, 2 })), kSkin);
    EXPECT_EQ(PixelAt(OnScreen(readOnly, { 50, 2 })), kSkin);
    EXPECT_EQ(PixelAt(OnScreen(own, { 50, 2 })), RGB(251, 250, 249));
    // Sorting takes the paint order out of the comparison. The list must hold one request for each
    // of the two ordinary edits; a third would mean that the colour edit's request had reached the
    // host.
    std::sort(host.colourKinds.begin(), host.colourKinds.end());
    EXPECT_EQ(host.colourKinds, (std::vector<UINT> { CTLCOLOR_EDIT, CTLCOLOR_STATIC }))
        << "the colour edit answers before its parent hears of it";
}

TEST_F(EditTest, TheSelectionShowsWhileTheEditHasTheFocus)
{
    CEdit edit;
    Make(edit, ES_AUTOHSCROLL, { 10, 10, 210, 34 });
    edit.SetWindowText(u"書名 title");
    // Pumps first so that the last change is painted, then counts the pixels of exactly the
    // highlight colour.
    auto highlighted = [&] {
        PumpPending();
        Bitmap b = CaptureWindow(edit.m_hWnd);
        int n = 0;
        for (int y = 0; y < b.Surface()->Height(); ++y)
            for (int x = 0; x < b.Surface()->Width(); ++x)
                n += b.Surface()->ValueToColor(b.Surface()->GetValue(x, y)) == GetSysColor(COLOR_HIGHLIGHT);
        return n;
    };
    EXPECT_EQ(highlighted(), 0) << "no selection";
    edit.SetSel(0, -1);
    EXPECT_EQ(highlighted(), 0) << "selected, but without the focus";
    edit.SetFocus();
    EXPECT_GT(highlighted(), 50);
    edit.SetSel(2, 2);
    EXPECT_EQ(highlighted(), 0) << "only the caret";
}

TEST_F(EditTest, TheMousePlacesTheCaretDragsASelectionAndSelectsAWord)
{
    CEdit edit;
    Make(edit, ES_AUTOHSCROLL, { 10, 10, 310, 34 });
    edit.SetWindowText(u"one two three");
    PumpPending();
    // One pixel right of the character's left edge is still in its left half, so a click there
    // puts the caret before that character, at index itself.
    auto at = [&](UINT index) {
        Point p = edit.PosFromChar(index);
        return OnScreen(edit, { p.x + 1, p.y + 4 });
    };
    PushClick(at(4));
    PumpPending();
    EXPECT_EQ(Sel(edit), (std::pair { 4, 4 }));
    EXPECT_EQ(GetFocus(), edit.m_hWnd);

    // The press at 1 sets the fixed end of the selection and the moves carry the caret to 6. The
    // button's release must also give up the mouse capture, or later mouse input would keep going
    // to the edit.
    PushMouse(InputKind::ButtonDown, at(1));
    PushMouse(InputKind::MouseMove, at(5));
    PushMouse(InputKind::MouseMove, at(6));
    PushMouse(InputKind::ButtonUp, at(6));
    PumpPending();
    EXPECT_EQ(Sel(edit), (std::pair { 1, 6 }));
    EXPECT_EQ(GetCapture(), nullptr);

    // The long pause keeps the first click from pairing with the press of the drag; the 10 that
    // follows is short enough to make the next two clicks a double click. Index 9 lies in "three",
    // which is [8, 13).
    env.clock->Advance(1000);
    PushClick(at(9));
    env.clock->Advance(10);
    PushClick(at(9));
    PumpPending();
    EXPECT_EQ(Sel(edit), (std::pair { 8, 13 })) << "a double click takes the word";
    EXPECT_EQ(edit.CharFromPos(edit.PosFromChar(8)), 8);
}

// The two edits differ in ES_WANTRETURN: the first takes Enter as text, while in the second it
// goes to the dialog and so to the default button.
const DialogTemplate kNoteDialog {
    187, WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 200, 120, u"", u"LW_CJK+", 9,
    {
        { u"Edit", 1110, 5, 5, 120, 40, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 0, u"" },
        { u"Edit", 1017, 5, 50, 120, 40, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, u"" },
        { u"Button", IDOK, 140, 100, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, u"OK" },
    },
};

TEST_F(EditTest, MultiLineEditsTakeEnterOnlyWithWantReturnAndScrollToTheCaret)
{
    CDialog dialog(kNoteDialog);
    // Queues a step to run while the dialog is up. The steps capture locals by reference, so those
    // must outlive DoModal, and a step sees the effects of input pushed by the one before it.
    auto then = [&](std::function<void()> f) { env.screen->Enqueue(ui_step::Call(std::move(f))); };
    CEdit content;
    then([&] {
        // The control exists once the dialog has been created, so attaching to it has to wait for
        // the first step.
        ASSERT_TRUE(content.SubclassDlgItem(1110, dialog.m_hWnd));
        content.SetFocus();
        for (int i = 0; i < 9; ++i)
            PushKeyPress(VK_RETURN);
        PushKeyPress('A');
    });
    int first = -1;
    bool barShown = false;
    then([&] {
        // Nine Enters give nine "\r\n" breaks and so ten lines, with the letter on the last. It is
        // lower case because no Shift was pressed.
        EXPECT_EQ(content.GetWindowText(), u"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\na");
        EXPECT_EQ(content.GetLineCount(), 10);
        // Saved before the click below; the next step compares against it, as does the check after
        // DoModal.
        first = content.GetFirstVisibleLine();
        barShown = IsScrollBarShown(content.m_hWnd, SB_VERT);
        // The bar's up arrow scrolls one line back.
        Rect client;
        content.GetClientRect(&client);
        // The bar lies inside the client area along its right edge, so a point 4 pixels in from
        // the top right corner falls on its up arrow.
        Point arrow { client.right - 4, 4 };
        content.ClientToScreen(&arrow);
        PushClick(arrow);
    });
    then([&] {
        EXPECT_EQ(content.GetFirstVisibleLine(), first - 1);
        EXPECT_EQ(GetScrollPos(content.m_hWnd, SB_VERT), first - 1);
        dialog.GetDlgItem(1017)->SetFocus();
        PushKeyPress(VK_RETURN); // no ES_WANTRETURN: the dialog's default button
    });
    // The steps queued above run during this call. The last one's Enter presses OK, which closes
    // the dialog and gives the result; without it the call would not return.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_GT(first, 3) << "the caret's line came into view";
    EXPECT_TRUE(barShown);
    content.UnsubclassWindow();
}

} // namespace
} // namespace plat
