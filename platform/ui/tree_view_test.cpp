/*
 * Runs a CTreeCtrl in a test window and checks its notifications, state, hit areas, drawing and
 * scrolling. Owner, the parent window, turns the notifications it knows into short text entries in
 * a log and lets a test decide the answer through a replaceable function. TreeViewTest creates the
 * owner in SetUp, and each test then calls MakeTree before it adds items. Input is queued in
 * screen coordinates with the Push helpers and takes effect when PumpPending runs, so a test pumps
 * before it looks at the result. Expected values are log entries in the order sent, item handles,
 * or pixels of a captured picture.
 */
#include "platform/ui/tree_view.h"

#include "platform/ui/scroll_bar.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/control_test_support.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace plat {
namespace {

using testing::PushClick;
using testing::PushKeyPress;
using testing::PushMouse;
using testing::PumpPending;

// Item data as the catalogue writes it: the fill state in the top bits.
constexpr LPARAM kNotFilled = 0x20000000;
// The filler compares the whole item data with these values and does not mask bits, so an item
// that should fill must carry exactly kNotFilled.
constexpr LPARAM kFilled = 0x10000000;
// Finding this colour in a captured picture shows that the owner's handler painted there and not
// the tree.
constexpr COLORREF kOwnerInk = RGB(220, 0, 220);

// The tree's parent: records notifications and answers what a test asks.
class Owner : public CWnd {
public:
    // Name reads labels through this pointer, so it must point at the tree whose notifications are
    // being logged. A test that adds a second tree has to switch it.
    CTreeCtrl* tree = nullptr;
    std::vector<std::string> log;
    // Called for each notification, also for codes that are not logged such as NM_CUSTOMDRAW, so a
    // handler has to check the code before it casts or answers.
    std::function<LRESULT(NMHDR*)> answer; // for codes it takes; null answer 0

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), { on::Message(WM_NOTIFY, &Owner::OnNotifyAny) });
        return map;
    }

    // WM_NOTIFY entries match by code and id; this owner takes every one.
    bool OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        // Taking the message here, ahead of the map lookup, means the trees' control ids (1015 and
        // 7) need no entries of their own. The answer goes back to the tree through result.
        if (message == WM_NOTIFY) {
            *result = OnNotifyAny(wp, lp);
            return true;
        }
        return CWnd::OnWndMsg(message, wp, lp, result);
    }

    LRESULT OnNotifyAny(WPARAM, LPARAM lp)
    {
        // The header is the first member of the larger notification structures, so its code
        // decides which structure the pointer may be cast to.
        NMHDR* h = LParamToPtr<NMHDR>(lp);
        switch (h->code) {
        case TVN_ITEMEXPANDING:
        case TVN_ITEMEXPANDED: {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
            // Only an action of exactly TVE_EXPAND is logged as open; any other value is written
            // as close.
            log.push_back(std::string(h->code == TVN_ITEMEXPANDING ? "expanding:" : "expanded:")
                + Name(nm->itemNew.hItem) + (nm->action == TVE_EXPAND ? ":open" : ":close"));
            break;
        }
        case TVN_SELCHANGING:
        case TVN_SELCHANGED: {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
            // The entry reads old>new:action. Moving the selection from a2 to a1 by a program call
            // gives "selchanged:a2>a1:0", and a mouse click ends in 1 (TVC_BYMOUSE).
            log.push_back(std::string(h->code == TVN_SELCHANGING ? "selchanging:" : "selchanged:")
                + Name(nm->itemOld.hItem) + ">" + Name(nm->itemNew.hItem) + ":" + std::to_string(nm->action));
            break;
        }
        case TVN_DELETEITEM:
            log.push_back("delete:" + Name(reinterpret_cast<NMTREEVIEW*>(h)->itemOld.hItem));
            break;
        case TVN_BEGINDRAG: {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
            log.push_back("begindrag:" + Name(nm->itemNew.hItem) + "@" + std::to_string(nm->ptDrag.x) + ","
                + std::to_string(nm->ptDrag.y));
            break;
        }
        case NM_DBLCLK:
            log.push_back("dblclk");
            break;
        case NM_CLICK:
            log.push_back("click");
            break;
        case NM_RCLICK:
            log.push_back("rclick");
            break;
        default:
            break;
        }
        // The entry is logged before the answer runs, so notifications caused inside the handler,
        // such as deletions during a fill, come after the one that started them.
        return answer ? answer(h) : 0;
    }

    std::string Name(HTREEITEM item) const
    {
        // A null item is written as "-", so "selchanging:->beta:1" means from no selection to
        // beta. A handle the tree no longer knows gives an empty name instead.
        if (!item)
            return "-";
        std::u16string t = tree->GetItemText(item);
        // Each UTF-16 unit is narrowed to one char, which keeps the text intact for the plain
        // ASCII labels used here.
        return std::string(t.begin(), t.end());
    }

    // Appends the log entries that start with one of the prefixes, keeping their order. It does
    // not clear out first, and an entry matching two prefixes would be added twice, so the
    // prefixes should not overlap.
    void Take(std::initializer_list<std::string> prefixes, std::vector<std::string>* out) const
    {
        for (const std::string& e : log)
            for (const std::string& p : prefixes)
                if (e.rfind(p, 0) == 0)
                    out->push_back(e);
    }
};

// Holds the owner and one tree whose window does not exist until MakeTree is called, so that a
// test can choose style and size. Members are destroyed in reverse order: the tree first, then the
// owner, and the environment last.
class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, testing::HostClass(), u"", WS_POPUP | WS_VISIBLE, { 0, 0, 600, 500 }, nullptr, 0));
        owner.tree = &tree;
    }
    // The default rectangle gives a tree 200 pixels wide and high, which the hit test points and
    // the pixel loops rely on. TVS_LINESATROOT gives root items a button column, as ButtonOf
    // assumes.
    void MakeTree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        Rect r = { 10, 10, 210, 210 })
    {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | style, r, owner.m_hWnd, 1015));
    }
    HTREEITEM Add(const char16_t* text, HTREEITEM parent = TVI_ROOT, LPARAM data = 0)
    {
        return tree.InsertItem(TVIF_TEXT | TVIF_PARAM, text, 0, 0, 0, 0, data, parent, TVI_LAST);
    }
    // A category that fills itself when first opened, as the lazy trees do.
    HTREEITEM AddLazy(const char16_t* text, HTREEITEM parent = TVI_ROOT)
    {
        HTREEITEM item = Add(text, parent, kNotFilled);
        Add(u"", item); // the placeholder that gives the button
        return item;
    }
    // Installs an answer that replaces an item's children when it is about to open and its data is
    // still kNotFilled. It returns 0, so the opening goes on with the new children in place.
    void FillOnExpanding()
    {
        owner.answer = [this](NMHDR* h) -> LRESULT {
            if (h->code != TVN_ITEMEXPANDING)
                return 0;
            auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
            HTREEITEM item = nm->itemNew.hItem;
            if (tree.GetItemData(item) != kNotFilled)
                return 0;
            // Asks for the first child again after each deletion, because a deleted item's handle
            // can't be used to reach its next sibling. The TVN_DELETEITEM sent by each deletion
            // comes back into this same handler and leaves at the code check.
            while (HTREEITEM child = tree.GetChildItem(item))
                tree.DeleteItem(child);
            std::u16string base = tree.GetItemText(item);
            Add((base + u".1").c_str(), item);
            Add((base + u".2").c_str(), item);
            // Marks the item as filled, so that a later opening by the user, which sends the
            // notification again, keeps these children.
            tree.SetItemData(item, kFilled);
            return 0;
        };
    }
    Point Screen(Point client) const
    {
        tree.ClientToScreen(&client);
        return client;
    }
    // Gives a screen point three pixels inside the label at half the row's height, ready to be
    // pushed as mouse input.
    Point LabelOf(HTREEITEM item) const
    {
        Rect r;
        EXPECT_TRUE(tree.GetItemRect(item, &r, true));
        return Screen({ r.left + 3, (r.top + r.bottom) / 2 });
    }
    Point ButtonOf(HTREEITEM item) const
    {
        Rect r;
        EXPECT_TRUE(tree.GetItemRect(item, &r, true));
        // The button sits in the middle of the indent column left of the item's content. With an
        // indent of 19, a root item gives 19 - 9 = 10 and its child 38 - 9 = 29. The horizontal
        // scroll position is not taken off, so this holds while that is 0.
        int level = 1; // root items with lines at the root
        for (HTREEITEM p = tree.GetParentItem(item); p; p = tree.GetParentItem(p))
            ++level;
        return Screen({ level * int(tree.GetIndent()) - int(tree.GetIndent()) / 2, (r.top + r.bottom) / 2 });
    }

    // Declared first, so it is set up before the two window objects and outlives them.
    testing::UiTestEnvironment env;
    Owner owner;
    CTreeCtrl tree;
};

TEST_F(TreeViewTest, ItemsKeepTheirDataAndDeletingTellsEveryItemAndMovesTheSelection)
{
    MakeTree();
    HTREEITEM a = Add(u"a", TVI_ROOT, 0x01000005);
    HTREEITEM a1 = Add(u"a1", a, 11);
    HTREEITEM a2 = Add(u"a2", a, 12);
    Add(u"a2x", a2);
    HTREEITEM b = Add(u"b");
    EXPECT_EQ(tree.GetCount(), 5u);
    EXPECT_EQ(tree.GetItemData(a), 0x01000005);
    tree.SetItemData(a1, 99);
    EXPECT_EQ(tree.GetItemData(a1), 99);
    EXPECT_EQ(tree.GetRootItem(), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), b);
    EXPECT_EQ(tree.GetChildItem(a), a1);
    EXPECT_EQ(tree.GetParentItem(a2), a);
    EXPECT_EQ(tree.GetParentItem(a), nullptr);
    EXPECT_TRUE(tree.ItemHasChildren(a));
    EXPECT_FALSE(tree.ItemHasChildren(b));
    int image = -1, selected = -1;
    tree.SetItemImage(b, 3, 4);
    ASSERT_TRUE(tree.GetItemImage(b, image, selected));
    EXPECT_EQ(image, 3);
    EXPECT_EQ(selected, 4);
    TVITEM cut;
    cut.mask = TVIF_TEXT;
    cut.hItem = a2;
    // A buffer of 2 leaves room for one unit, so "a2" comes back as "a".
    cut.cchTextMax = 2;
    ASSERT_TRUE(tree.GetItem(&cut));
    EXPECT_EQ(cut.text, u"a") << "the text is cut to the buffer";

    ASSERT_TRUE(tree.SelectItem(a2));
    EXPECT_EQ(tree.GetSelectedItem(), a2);
    EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED)) << "selecting opened the way to the item";
    owner.log.clear();
    // a2 has no next sibling, so the selection goes to a1. The log fixes the order: the selection
    // moves first, then the deletions are told, parent before child. The names in the delete
    // entries show that the items can still be read while their notification is handled.
    ASSERT_TRUE(tree.DeleteItem(a2));
    EXPECT_EQ(owner.log, (std::vector<std::string> { "selchanging:a2>a1:0", "selchanged:a2>a1:0", "delete:a2",
                             "delete:a2x" }))
        << "the previous sibling takes the selection";
    EXPECT_FALSE(tree.DeleteItem(a2)) << "a deleted item's handle finds nothing";
    EXPECT_EQ(tree.GetItemText(a2), u"");
    EXPECT_EQ(tree.GetCount(), 3u);

    owner.log.clear();
    // a, a1 and b are left and a1 is selected. Exactly three entries means the selection is
    // cleared here without any TVN_SELCHANGING or TVN_SELCHANGED.
    ASSERT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(owner.log.size(), 3u) << "one TVN_DELETEITEM per item";
}

TEST_F(TreeViewTest, AnItemFillsItselfWhenItIsFirstOpened)
{
    MakeTree();
    HTREEITEM series = AddLazy(u"s");
    AddLazy(u"t");
    FillOnExpanding();
    PumpPending();
    PushClick(ButtonOf(series));
    PumpPending();
    ASSERT_TRUE(tree.GetItemState(series, TVIS_EXPANDED));
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(series)), u"s.1");
    EXPECT_EQ(tree.GetItemData(series), kFilled);
    std::vector<std::string> expanding;
    // The prefix "expand" matches both "expanding:" and "expanded:" and leaves out the
    // placeholder's delete entry.
    owner.Take({ "expand" }, &expanding);
    EXPECT_EQ(expanding, (std::vector<std::string> { "expanding:s:open", "expanded:s:open" }));

    // Closing and opening by the user tells every time; TVM_EXPAND no more
    // once the item was open.
    owner.log.clear();
    // This click closes the item and logs one pair. The two Expand calls after it stay silent
    // because TVIS_EXPANDEDONCE is already set.
    PushClick(ButtonOf(series));
    PumpPending();
    EXPECT_FALSE(tree.GetItemState(series, TVIS_EXPANDED));
    tree.Expand(series, TVE_EXPAND);
    tree.Expand(series, TVE_COLLAPSE);
    std::vector<std::string> events;
    owner.Take({ "expand" }, &events);
    EXPECT_EQ(events, (std::vector<std::string> { "expanding:s:close", "expanded:s:close" }));

    // A refusal leaves the item closed.
    owner.answer = [](NMHDR* h) -> LRESULT { return h->code == TVN_ITEMEXPANDING ? 1 : 0; };
    // t was never opened, so Expand still asks the owner and the refusal can take effect.
    HTREEITEM t = tree.GetNextSiblingItem(series);
    EXPECT_FALSE(tree.Expand(t, TVE_EXPAND));
    EXPECT_FALSE(tree.GetItemState(t, TVIS_EXPANDED));

    // A handler that deletes the item it was asked to open.
    owner.answer = [this](NMHDR* h) -> LRESULT {
        if (h->code == TVN_ITEMEXPANDING)
            tree.DeleteItem(reinterpret_cast<NMTREEVIEW*>(h)->itemNew.hItem);
        return 0;
    };
    // Expand must notice that the item vanished during the notification and report failure. Of s,
    // s.1, s.2, t and t's placeholder, the last two go, which leaves 3.
    EXPECT_FALSE(tree.Expand(t, TVE_EXPAND));
    EXPECT_EQ(tree.GetCount(), 3u);

    // Selecting an item whose way is opened by a refill that deletes it.
    owner.answer = nullptr;
    FillOnExpanding();
    HTREEITEM other = AddLazy(u"u");
    HTREEITEM placeholder = tree.GetChildItem(other);
    // Selecting the placeholder first opens its parent, and the fill then deletes the placeholder.
    // SelectItem has to check the handle again after opening the way, so it returns false while
    // the parent stays open and filled.
    EXPECT_FALSE(tree.SelectItem(placeholder));
    EXPECT_TRUE(tree.GetItemState(other, TVIS_EXPANDED));
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(other)), u"u.1");
    EXPECT_NE(tree.GetSelectedItem(), placeholder);

    // Collapse-reset empties the item and lets it be filled again.
    tree.SetItemData(series, kNotFilled);
    // The item is already closed at this point, yet the reset still removes its children. Its data
    // was set back to kNotFilled first, as the filler would otherwise skip it at the next opening.
    tree.Expand(series, TVE_COLLAPSE | TVE_COLLAPSERESET);
    EXPECT_EQ(tree.GetChildItem(series), nullptr);
    EXPECT_FALSE(tree.GetItemState(series, TVIS_EXPANDEDONCE));
}

TEST_F(TreeViewTest, CustomDrawLetsTheOwnerDrawEveryRow)
{
    MakeTree();
    HTREEITEM a = Add(u"alpha");
    HTREEITEM b = Add(u"beta", a);
    tree.Expand(a, TVE_EXPAND);
    tree.SelectItem(b);
    // The selected row gets the highlight colours only while the tree has the focus; without it,
    // TVS_SHOWSELALWAYS would give the button face and the colour checks below would fail.
    tree.SetFocus();
    struct Row {
        UINT_PTR item;
        int level;
        Rect rc;
        COLORREF text;
        UINT state;
    };
    std::vector<DWORD> stages;
    std::vector<Row> rows;
    // The handler holds stages and rows by reference, so it has to be replaced before they go out
    // of scope.
    owner.answer = [&](NMHDR* h) -> LRESULT {
        if (h->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
        stages.push_back(cd->nmcd.dwDrawStage);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // Both flags are needed for the stages expected below: one brings the call for each
            // row, the other the call after the background fill. Post-paint is not asked for, so
            // none arrives.
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTERASE;
        case CDDS_ITEMPREPAINT: {
            rows.push_back({ cd->nmcd.dwItemSpec, cd->iLevel, cd->nmcd.rc, cd->clrText, cd->nmcd.uItemState });
            // An owner that draws a row itself must take off the scroll position, since the row's
            // rectangle does not carry the indent. With an indent of 19 and no scrolling, level 0
            // paints from 0 to 30 and level 1 from 19 to 49.
            int x = int(tree.GetIndent()) * cd->iLevel - GetScrollPos(tree.m_hWnd, SB_HORZ);
            cd->nmcd.hdc->FillRect({ x, cd->nmcd.rc.top, x + 30, cd->nmcd.rc.bottom },
                Brush::CreateSolidBrush(kOwnerInk));
            return CDRF_SKIPDEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
        }
    };
    tree.Invalidate();
    PumpPending();
    // One paint makes four calls: prepaint, post-erase and one for each of the two rows. A second
    // paint in the same pump would break the count.
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_EQ(stages[0], CDDS_PREPAINT);
    EXPECT_EQ(stages[1], CDDS_POSTERASE);
    EXPECT_EQ(stages[2], CDDS_ITEMPREPAINT);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].item, reinterpret_cast<UINT_PTR>(a));
    EXPECT_EQ(rows[0].level, 0);
    EXPECT_EQ(rows[1].level, 1);
    EXPECT_EQ(rows[1].rc.top, rows[0].rc.bottom);
    EXPECT_EQ(rows[0].text, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(rows[1].text, GetSysColor(COLOR_HIGHLIGHTTEXT)) << "the colours the tree prepared for the selection";
    EXPECT_TRUE(rows[1].state & CDIS_SELECTED);

    Bitmap shot = CaptureWindow(tree.m_hWnd);
    auto at = [&](int x, int y) { return shot.Surface()->ValueToColor(shot.Surface()->GetValue(x, y)); };
    int indent = int(tree.GetIndent());
    EXPECT_EQ(at(indent + 5, rows[1].rc.top + 2), kOwnerInk);
    EXPECT_EQ(at(5, rows[0].rc.top + 2), kOwnerInk);
    // Counts highlight pixels along the middle of the selected row. The count must be 0 here,
    // since the same variable goes on counting after the tree draws the row itself.
    int highlight = 0;
    for (int x = 0; x < 190; ++x)
        highlight += at(x, (rows[1].rc.top + rows[1].rc.bottom) / 2) == GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(highlight, 0) << "a skipped row draws nothing of its own";

    // Where the owner gives no answer, the tree draws its rows.
    owner.answer = nullptr;
    tree.Invalidate();
    PumpPending();
    shot = CaptureWindow(tree.m_hWnd);
    for (int x = 0; x < 190; ++x)
        highlight += at(x, (rows[1].rc.top + rows[1].rc.bottom) / 2) == GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_GT(highlight, 5);
}

TEST_F(TreeViewTest, HitTestsSelectionByMouseAndKeys)
{
    MakeTree();
    HTREEITEM a = Add(u"alpha");
    HTREEITEM a1 = Add(u"child", a);
    HTREEITEM b = Add(u"beta");
    PumpPending();
    Rect label;
    ASSERT_TRUE(tree.GetItemRect(a, &label, true));
    struct Case {
        Point pt;
        UINT flags;
        HTREEITEM item;
    };
    int indent = int(tree.GetIndent());
    int mid = (label.top + label.bottom) / 2;
    // The flags are compared for equality, so each point must give exactly one. The fourth point
    // lies one row below alpha and hits beta, at x = 2, where beta has no button. The last three
    // lie below the rows, above the tree, and beyond its width of 200.
    const Case cases[] = {
        { { label.left + 2, mid }, TVHT_ONITEMLABEL, a },
        { { label.right + 5, mid }, TVHT_ONITEMRIGHT, a },
        { { indent / 2, mid }, TVHT_ONITEMBUTTON, a },
        { { 2, mid + label.Height() }, TVHT_ONITEMINDENT, b }, // the child of the closed item does not show
        { { 20, 180 }, TVHT_NOWHERE, nullptr },
        { { 20, -3 }, TVHT_ABOVE, nullptr },
        { { 250, 20 }, TVHT_TORIGHT, nullptr },
    };
    for (const Case& c : cases) {
        UINT flags = 0;
        EXPECT_EQ(tree.HitTest(c.pt, &flags), c.item) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(flags, c.flags) << c.pt.x << "," << c.pt.y;
    }

    PushClick(LabelOf(b));
    PumpPending();
    EXPECT_EQ(tree.GetSelectedItem(), b);
    EXPECT_EQ(GetFocus(), tree.m_hWnd);
    std::vector<std::string> sel;
    owner.Take({ "sel", "click" }, &sel);
    // The action 1 is TVC_BYMOUSE, and NM_CLICK arrives after the selection has changed.
    EXPECT_EQ(sel, (std::vector<std::string> { "selchanging:->beta:1", "selchanged:->beta:1", "click" }));

    owner.answer = [](NMHDR* h) -> LRESULT { return h->code == TVN_SELCHANGING ? 1 : 0; };
    PushClick(LabelOf(a));
    PumpPending();
    EXPECT_EQ(tree.GetSelectedItem(), b) << "a refused change";
    owner.answer = nullptr;

    struct Key {
        UINT vk;
        HTREEITEM selected;
        bool aOpen;
    };
    // Each step starts from the state the one before left, beginning with beta selected and alpha
    // closed, so the order matters. Right first opens alpha and only then moves to its child; Left
    // first goes back to the parent and only then closes it.
    const Key keys[] = {
        { VK_UP, a, false },
        { VK_RIGHT, a, true },
        { VK_RIGHT, a1, true },
        { VK_LEFT, a, true },
        { VK_LEFT, a, false },
        { VK_END, b, false },
        { VK_HOME, a, false },
    };
    for (const Key& k : keys) {
        PushKeyPress(k.vk);
        PumpPending();
        EXPECT_EQ(tree.GetSelectedItem(), k.selected) << k.vk;
        EXPECT_EQ(tree.GetItemState(a, TVIS_EXPANDED) != 0, k.aOpen) << k.vk;
    }
}

TEST_F(TreeViewTest, ADoubleClickOpensUnlessTheOwnerTakesIt)
{
    MakeTree();
    HTREEITEM a = Add(u"alpha");
    Add(u"child", a);
    PumpPending();
    // The clock stands still between the two clicks of a pair, so they count as a double click.
    // Moving it on by 1000 before each pair keeps a click from joining with an earlier one.
    env.clock->Advance(1000);
    PushClick(LabelOf(a));
    PushClick(LabelOf(a));
    PumpPending();
    EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED));
    EXPECT_EQ(owner.log.back(), "expanded:alpha:open");

    owner.answer = [](NMHDR* h) -> LRESULT { return h->code == NM_DBLCLK ? 1 : 0; };
    env.clock->Advance(1000);
    PushClick(LabelOf(a));
    PushClick(LabelOf(a));
    PumpPending();
    // The item was open already, so the default action would have closed it. Staying open shows
    // that the nonzero answer stopped the toggle.
    EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED)) << "taken by the owner";
    EXPECT_EQ(owner.log.back(), "dblclk");
}

TEST_F(TreeViewTest, RowsScrollAndTheHorizontalPositionMovesTheLabels)
{
    MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, { 10, 10, 110, 110 });
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 30; ++i)
        items.push_back(Add((u"a rather long item label " + std::u16string(1, char16_t(u'A' + i))).c_str()));
    PumpPending();
    EXPECT_TRUE(IsScrollBarShown(tree.m_hWnd, SB_VERT));
    EXPECT_TRUE(IsScrollBarShown(tree.m_hWnd, SB_HORZ)) << "the labels are wider than the tree";
    UINT shown = tree.GetVisibleCount();
    EXPECT_GT(shown, 1u);
    EXPECT_LT(shown, 30u);

    ASSERT_TRUE(tree.EnsureVisible(items[20]));
    HTREEITEM first = tree.GetFirstVisibleItem();
    // The item asked for becomes the last whole row. If 5 rows show, the first is 20 - 5 + 1 = 16,
    // and rows 16 to 20 are in view; one line up then makes 15 the first.
    EXPECT_EQ(first, items[20 - shown + 1]) << "scrolled just enough";
    tree.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(tree.GetFirstVisibleItem(), items[20 - shown]);
    EXPECT_EQ(tree.GetNextVisibleItem(tree.GetFirstVisibleItem()), items[20 - shown + 1]);

    Rect before, after;
    tree.GetItemRect(items[20], &before, true);
    // Only the bar's position is set and no scroll message is sent, so the shift of 7 shows that
    // the tree reads the position from the bar when it places labels.
    SetScrollPos(tree.m_hWnd, SB_HORZ, 7, true);
    tree.GetItemRect(items[20], &after, true);
    EXPECT_EQ(after.left, before.left - 7);
    tree.SendMessage(WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(GetScrollPos(tree.m_hWnd, SB_HORZ), 0);

    // The bar's down arrow scrolls one row.
    HTREEITEM top = tree.GetFirstVisibleItem();
    Rect client;
    tree.GetClientRect(&client);
    // The bars lie inside the client area, and the vertical one ends above the horizontal one. Its
    // down arrow is therefore found by going up from the bottom by the horizontal bar's height and
    // 4 pixels more.
    PushClick(Screen({ client.right - 4, client.bottom - GetSystemMetrics(SM_CYHSCROLL) - 4 }));
    PumpPending();
    EXPECT_EQ(tree.GetFirstVisibleItem(), tree.GetNextVisibleItem(top));
}

TEST_F(TreeViewTest, DraggingAnItemStartsADragThatTheOwnerTakesOver)
{
    MakeTree();
    HTREEITEM a = Add(u"alpha");
    HTREEITEM b = Add(u"beta");
    PumpPending();
    Point from = LabelOf(b);
    PushMouse(InputKind::MouseMove, from);
    PushMouse(InputKind::ButtonDown, from);
    PushMouse(InputKind::MouseMove, { from.x + 1, from.y + 1 }); // within the drag distance
    PumpPending();
    EXPECT_EQ(GetCapture(), tree.m_hWnd);
    PushMouse(InputKind::MouseMove, { from.x + 10, from.y - 12 });
    PumpPending();
    Point client = from;
    tree.ScreenToClient(&client);
    // The drag reports the point where the button went down, not where the pointer was when the
    // distance was passed, so the owner knows which spot of the item was grabbed.
    EXPECT_EQ(owner.log.back(), "begindrag:beta@" + std::to_string(client.x) + "," + std::to_string(client.y));
    EXPECT_EQ(GetCapture(), nullptr) << "the tree lets go of the mouse";
    PushMouse(InputKind::ButtonUp, { from.x + 10, from.y - 12 });
    PumpPending();
    EXPECT_NE(owner.log.back(), "click") << "a drag is no click";

    std::unique_ptr<CImageList> image = tree.CreateDragImage(b);
    ASSERT_TRUE(image);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(*image, &cx, &cy);
    Rect label;
    tree.GetItemRect(b, &label, true);
    // No image list is set on this tree, so the drag image is just as wide as the label and one
    // row high.
    EXPECT_EQ(cx, label.Width());
    EXPECT_EQ(cy, tree.GetItemHeight());

    tree.SelectDropTarget(a);
    EXPECT_EQ(tree.GetDropHilightItem(), a);
    EXPECT_TRUE(tree.GetItemState(a, TVIS_DROPHILITED));
    // A null item clears the drop target and takes TVIS_DROPHILITED off the item that had it.
    tree.SelectDropTarget(nullptr);
    EXPECT_FALSE(tree.GetItemState(a, TVIS_DROPHILITED));

    CTreeCtrl fixed;
    ASSERT_TRUE(fixed.Create(WS_CHILD | WS_VISIBLE | TVS_DISABLEDRAGDROP, { 300, 10, 500, 200 }, owner.m_hWnd, 7));
    // Entries now have to be named from the second tree, because the first one does not know its
    // handles.
    owner.tree = &fixed;
    HTREEITEM c = fixed.InsertItem(u"gamma");
    PumpPending();
    Rect r;
    fixed.GetItemRect(c, &r, true);
    Point p { r.left + 3, r.top + 3 };
    fixed.ClientToScreen(&p);
    owner.log.clear();
    PushMouse(InputKind::MouseMove, p);
    PushMouse(InputKind::ButtonDown, p);
    // The move of 20 pixels is longer than the one that started a drag above, so it is the style
    // and not the distance that keeps TVN_BEGINDRAG away.
    PushMouse(InputKind::MouseMove, { p.x + 20, p.y });
    PushMouse(InputKind::ButtonUp, { p.x + 20, p.y });
    PumpPending();
    for (const std::string& e : owner.log)
        EXPECT_EQ(e.rfind("begindrag", 0), std::string::npos);
}

} // namespace
} // namespace plat
