/*
 * Drives combo boxes with synthetic mouse and keyboard input and checks the selection, the text,
 * the dropped state and the notification codes their parent receives. Input is first queued and
 * takes effect only when it is pumped, so checks come after a pump. A host window logs the
 * WM_COMMAND codes, and a test clears that log before a phase whose exact sequence it compares.
 * The last test runs the controls inside a modal dialog, where the steps are queued before the
 * loop starts.
 */
#include "platform/ui/combo_box.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat {
namespace {

using testing::PushClick;
using testing::PushKey;
using testing::PushKeyPress;
using testing::PushMouse;
using testing::PumpPending;
using testing::UiTestEnvironment;

// Members are destroyed in reverse order, so the host goes before the environment it was created
// in, and a combo local to a test body goes before both.
class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 600, 500 }, nullptr, 0));
    }
    // Clearing the log last means a test sees only codes caused by its own actions, not by
    // creation or filling. The default rectangle sits near the host's top left, leaving room below
    // the field for the list.
    void Make(CComboBox& c, DWORD kind, std::vector<std::u16string> items, Rect r = { 20, 20, 140, 40 })
    {
        ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, r, host.m_hWnd, 1074));
        for (const auto& t : items)
            c.AddString(t);
        host.commands.clear();
    }
    Point Centre(const CWnd& w)
    {
        Rect r;
        w.GetWindowRect(&r);
        return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    // Gives a screen point inside a visible row, counted from the top of the list window rather
    // than from the first item. It skips the one-pixel border, then whole rows, then goes 3 pixels
    // into the row. Once the list is scrolled, row 0 is a later item.
    Point ListItem(const CComboBox& c, int row)
    {
        Rect r;
        c.GetDroppedControlRect(&r);
        return { r.left + 10, r.top + 1 + row * ItemHeight(c) + 3 };
    }
    // Derives the row height from the dropped rectangle: the height less two border pixels,
    // divided by the rows shown. Four items divide by 4, twenty by 8, and an empty list by 1,
    // which avoids a division by zero.
    static int ItemHeight(const CComboBox& c)
    {
        Rect r;
        c.GetDroppedControlRect(&r);
        return (r.Height() - 2) / std::clamp(c.GetCount(), 1, 8);
    }
    void Click(Point p)
    {
        PushClick(p);
        PumpPending();
    }
    // Pumps after each press, so a key is fully handled before the next one or the next check.
    void Press(UINT vk)
    {
        PushKeyPress(vk);
        PumpPending();
    }

    UiTestEnvironment env;
    testing::CommandLog host;
};

TEST_F(ComboBoxTest, ItemsAreKeptFoundAndSelectedWithoutNotifications)
{
    CComboBox c;
    Make(c, CBS_DROPDOWNLIST, { u"正常體", u"斜體" });
    EXPECT_EQ(c.InsertString(0, u"LW_CJK+"), 0) << "a preferred face goes on top";
    EXPECT_EQ(c.AddString(u"Arial"), 3) << "unsorted: appended";
    EXPECT_EQ(c.GetCount(), 4);
    EXPECT_EQ(c.GetLBText(1), u"正常體");
    // The length counts UTF-16 units without a terminator: LW_CJK+ has seven.
    EXPECT_EQ(c.GetLBTextLen(0), 7);
    EXPECT_EQ(c.GetCurSel(), CB_ERR);
    EXPECT_EQ(c.FindStringExact(-1, u"lw_cjk+"), 0) << "ASCII case is ignored";
    EXPECT_EQ(c.FindString(-1, u"ar"), 3);
    EXPECT_EQ(c.FindString(3, u"ar"), 3) << "round the list from the item after the start";
    // The one character is only a prefix of the item at index 2, so the exact search fails where
    // the prefix search in SelectString below succeeds.
    EXPECT_EQ(c.FindStringExact(-1, u"斜"), CB_ERR);
    EXPECT_EQ(c.SelectString(-1, u"斜"), 2);
    EXPECT_EQ(c.GetCurSel(), 2);
    EXPECT_EQ(c.GetWindowText(), u"斜體");
    c.SetItemData(2, 700);
    EXPECT_EQ(c.GetItemData(2), 700u);
    // The return value is the number of items left, three of four. Removing index 0 moves the
    // selected item from 2 to 1.
    EXPECT_EQ(c.DeleteString(0), 3);
    EXPECT_EQ(c.GetCurSel(), 1) << "the selection follows its item";
    EXPECT_EQ(c.SetCurSel(9), CB_ERR);
    EXPECT_EQ(c.GetCurSel(), CB_ERR) << "a bad index clears the selection";
    // Item data is unsigned, so the error is CB_ERR converted to UINT_PTR, a value that stored
    // data of all one bits would also give.
    EXPECT_EQ(c.GetItemData(7), UINT_PTR(CB_ERR));
    EXPECT_TRUE(host.Codes().empty());

    CComboBox sorted;
    Make(sorted, CBS_DROPDOWNLIST | CBS_SORT, { u"pear", u"Apple", u"banana" }, { 200, 20, 320, 40 });
    EXPECT_EQ(sorted.GetLBText(0), u"Apple");
    EXPECT_EQ(sorted.GetLBText(1), u"banana");
    EXPECT_EQ(sorted.GetLBText(2), u"pear");
    EXPECT_EQ(sorted.InsertString(0, u"zebra"), 0) << "an index given is kept even when sorted";
}

TEST_F(ComboBoxTest, TheMouseDropsTheListAndChoosesOrCancels)
{
    CComboBox c;
    Make(c, CBS_DROPDOWNLIST, { u"one", u"two", u"three" });
    Click(Centre(c));
    ASSERT_TRUE(c.GetDroppedState());
    Rect list;
    c.GetDroppedControlRect(&list);
    Rect field;
    c.GetWindowRect(&field);
    EXPECT_EQ(list.top, field.bottom);
    EXPECT_EQ(list.Width(), field.Width());
    EXPECT_EQ(GetFocus(), c.m_hWnd);

    Click(ListItem(c, 2));
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_EQ(c.GetCurSel(), 2);
    // Focus arrives before the list drops, and both selection codes come before the close-up.
    EXPECT_EQ((std::vector<WORD> { CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP }), host.Codes());

    host.commands.clear();
    Click(Centre(c));
    // The point is inside the 600 by 500 host but clear of both the field and the list.
    Click({ 500, 400 }); // outside
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_EQ(c.GetCurSel(), 2);
    EXPECT_EQ((std::vector<WORD> { CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP }), host.Codes());

    // Press on the field, drag into the list, release on an item.
    host.commands.clear();
    PushMouse(InputKind::ButtonDown, Centre(c));
    // The press is pumped by itself so that the list is down before the drag and release are aimed
    // at its rows.
    PumpPending();
    PushMouse(InputKind::MouseMove, ListItem(c, 0));
    PushMouse(InputKind::ButtonUp, ListItem(c, 0));
    PumpPending();
    EXPECT_EQ(c.GetCurSel(), 0);
    EXPECT_FALSE(c.GetDroppedState());

    // The release of the press that dropped it leaves the list down.
    Click(Centre(c));
    EXPECT_TRUE(c.GetDroppedState());
    Click(Centre(c)); // the field again: closes without a choice
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_EQ(c.GetCurSel(), 0);
}

TEST_F(ComboBoxTest, KeysSelectTypeAheadAndWorkTheList)
{
    CComboBox c;
    Make(c, CBS_DROPDOWNLIST, { u"alpha", u"beta", u"bravo", u"charlie" });
    c.SetFocus();
    host.commands.clear();
    // With nothing selected the index is -1, so the first Down lands on item 0.
    Press(VK_DOWN);
    EXPECT_EQ(c.GetCurSel(), 0);
    Press(VK_DOWN);
    EXPECT_EQ(c.GetCurSel(), 1);
    Press(VK_UP);
    Press(VK_UP);
    EXPECT_EQ(c.GetCurSel(), 0) << "held at the first item";
    // Type-ahead starts after the current item: from alpha at 0 it finds beta at 1, and the second
    // press goes on to bravo at 2.
    PushKeyPress('B');
    PumpPending();
    EXPECT_EQ(c.GetCurSel(), 1);
    PushKeyPress('B');
    PumpPending();
    EXPECT_EQ(c.GetCurSel(), 2) << "the next item of that letter";
    // Six keys were pressed but five changes are reported: the second Up found the selection
    // already at item 0 and sent nothing.
    EXPECT_EQ((std::vector<WORD> { CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE }),
        host.Codes());

    Press(VK_F4);
    ASSERT_TRUE(c.GetDroppedState());
    // The highlight starts on the selected item, 2, so one Down puts it on 3, which Enter then
    // chooses.
    Press(VK_DOWN);
    EXPECT_EQ(c.GetCurSel(), 2) << "inside the list keys move the highlight only";
    Press(VK_RETURN);
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_EQ(c.GetCurSel(), 3);

    // Alt is held as separate down and up events around the Down press, and everything is pumped
    // together.
    PushKey(VK_MENU, true);
    PushKeyPress(VK_DOWN);
    PushKey(VK_MENU, false);
    PumpPending();
    ASSERT_TRUE(c.GetDroppedState()) << "Alt+Down";
    // This moves the highlight off item 3, so the check after Esc shows that the moved highlight
    // is dropped and the selection kept.
    Press(VK_UP);
    Press(VK_ESCAPE);
    EXPECT_FALSE(c.GetDroppedState());
    EXPECT_EQ(c.GetCurSel(), 3);
}

TEST_F(ComboBoxTest, ALongListScrollsInsideTheDroppedWindow)
{
    CComboBox c;
    std::vector<std::u16string> items;
    for (int i = 0; i < 20; ++i)
        items.push_back(u"item " + std::u16string(1, char16_t(u'A' + i)));
    Make(c, CBS_DROPDOWNLIST, items);
    c.SetFocus();
    Press(VK_F4);
    ASSERT_TRUE(c.GetDroppedState());
    Rect list;
    c.GetDroppedControlRect(&list);
    EXPECT_EQ(list.Height(), 8 * ItemHeight(c) + 2);
    // Nothing is selected at first, so the first Down highlights item 0 and the tenth item 9. That
    // is past the eight visible rows, so the list has to scroll to follow.
    for (int i = 0; i < 10; ++i)
        Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_EQ(c.GetCurSel(), 9);

    Press(VK_F4);
    Click({ list.right - 4, list.bottom - 4 }); // the list's scroll bar
    EXPECT_TRUE(c.GetDroppedState()) << "working the bar keeps the list";
    Click(ListItem(c, 0));
    EXPECT_GT(c.GetCurSel(), 0) << "the first row shows a later item after scrolling";
}

TEST_F(ComboBoxTest, ADropDownComboTakesTypedTextAndChoicesFillItsEdit)
{
    CComboBox c;
    Make(c, CBS_DROPDOWN, { u"srv-one", u"srv-two" });
    c.SetFocus();
    HWND edit = GetDlgItem(c.m_hWnd, kComboEditId);
    ASSERT_NE(edit, nullptr);
    // Focus given to the combo is passed on to its child edit, which is where the typed characters
    // go.
    EXPECT_EQ(GetFocus(), edit);
    host.commands.clear();
    // Characters are queued directly as Char events, with no key presses around them.
    InputEvent e;
    e.kind = InputKind::Char;
    for (char16_t ch : std::u16string(u"lab")) {
        e.ch = ch;
        PushInput(e);
    }
    PumpPending();
    EXPECT_EQ(c.GetWindowText(), u"lab");
    EXPECT_EQ(c.GetCurSel(), CB_ERR);
    // Each typed character yields an update code followed by a change code, so three characters
    // give six codes in alternation.
    std::vector<WORD> typed;
    for (int i = 0; i < 3; ++i) {
        typed.push_back(CBN_EDITUPDATE);
        typed.push_back(CBN_EDITCHANGE);
    }
    EXPECT_EQ(host.Codes(), typed);

    host.commands.clear();
    // The typed text left no item selected, so Down starts from -1 and takes item 0.
    Press(VK_DOWN);
    EXPECT_EQ(c.GetCurSel(), 0);
    EXPECT_EQ(c.GetWindowText(), u"srv-one");
    EXPECT_EQ(host.Codes(), (std::vector<WORD> { CBN_SELCHANGE })) << "a choice is no edit change";

    c.SetWindowText(u"typed");
    EXPECT_EQ(GetWindowText(edit), u"typed");
}

const DialogTemplate kFontDialog {
    149, WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 200, 100, u"", u"LW_CJK+", 9,
    {
        { u"ComboBox", 1074, 10, 10, 100, 14, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, u"" },
        { u"ComboBox", 1111, 10, 40, 100, 14, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 0, u"" },
        { u"Button", IDOK, 140, 80, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, u"OK" },
    },
};

class FontDialog : public CDialog {
public:
    FontDialog() : CDialog(kFontDialog) { }
    CComboBox faces;
    std::u16string server = u"preset";
    bool OnInitDialog() override
    {
        // The base call has to come first: it runs the data exchange that attaches faces to its
        // control, and the AddString calls need that window.
        CDialog::OnInitDialog();
        faces.AddString(u"正常體");
        faces.AddString(u"斜體");
        faces.SetCurSel(0);
        return true;
    }
    // The same code serves both directions: it fills the combo with server when the dialog starts
    // and reads the text back into server on OK.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, 1074, faces);
        DDX_Text(dx, 1111, server);
    }
};

TEST_F(ComboBoxTest, InADialogEnterAndEscWorkTheListFirst)
{
    FontDialog dialog;
    // Queues a step to run while DoModal pumps messages. Input pushed in one step is handled
    // before the next step checks it, so keys and their checks sit in separate steps.
    auto then = [&](std::function<void()> f) { env.screen->Enqueue(ui_step::Call(std::move(f))); };
    then([&] {
        EXPECT_EQ(dialog.GetDlgItemText(1111), u"preset") << "data exchange into the combo's edit";
        dialog.faces.SetFocus();
        PushKeyPress(VK_F4);
        PushKeyPress(VK_DOWN);
        PushKeyPress(VK_RETURN); // chooses: the dialog stays
    });
    then([&] {
        EXPECT_TRUE(IsWindow(dialog.m_hWnd));
        EXPECT_EQ(dialog.faces.GetCurSel(), 1);
        PushKeyPress(VK_F4);
        PushKeyPress(VK_ESCAPE); // closes the list only
    });
    then([&] {
        EXPECT_TRUE(IsWindow(dialog.m_hWnd));
        EXPECT_FALSE(dialog.faces.GetDroppedState());
        dialog.SetDlgItemText(1111, u"server-9");
        // The list is up by now, so Enter is not taken by the combo and reaches the default
        // button, which ends the loop with IDOK.
        PushKeyPress(VK_RETURN); // now the dialog's default button
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.server, u"server-9");
}

} // namespace
} // namespace plat
