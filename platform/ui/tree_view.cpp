/*
 * Implements the tree view window: it answers the TVM_* messages, draws the rows and turns mouse
 * and keyboard input into selection, expansion and drags. The items live in a TreeItems; a change
 * to them ends in Relayout, which rebuilds the list of rows, corrects the scroll position and
 * repaints. Painting, hit testing and item rectangles share one geometry calculation, so they
 * agree on where things lie. Notifications go to the parent synchronously, and its handler may
 * change the tree before they return. Code that goes on after one therefore keeps handles and
 * looks its nodes up again.
 */
#include "platform/ui/tree_view.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/control_support.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/scroll_bar_internal.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <cstdlib>

namespace plat {

namespace {

constexpr int kDefaultIndent = 19;
// Applied when the indent is read, so any value may be stored.
constexpr int kMinIndent = 4;
constexpr int kImageGap = 2;
// Left on both sides of the text, inside the highlighted label.
constexpr int kLabelPad = 2;
constexpr int kLineStep = 5; // pixels per horizontal line request

// One object per tree window. m_items owns the nodes, while the row list, caret, drop target and
// pressed item are plain pointers into it. DeleteNode clears those three item pointers and
// rebuilds the rows, so nodes must not be removed by any other way.
class TreeViewControl final : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        // Built at the first call and shared by all tree windows; messages without an entry go on
        // to CWnd.
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::EraseBkgnd(&TreeViewControl::OnEraseBkgnd),
            on::Paint(&TreeViewControl::OnPaint),
            on::Size(&TreeViewControl::OnSize),
            on::SetFocus(&TreeViewControl::OnSetFocus),
            on::KillFocus(&TreeViewControl::OnKillFocus),
            on::LButtonDown(&TreeViewControl::OnLButtonDown),
            on::LButtonDblClk(&TreeViewControl::OnLButtonDblClk),
            on::MouseMove(&TreeViewControl::OnMouseMove),
            on::LButtonUp(&TreeViewControl::OnLButtonUp),
            on::RButtonDown(&TreeViewControl::OnRButtonDown),
            on::CaptureChanged(&TreeViewControl::OnCaptureChanged),
            on::KeyDown(&TreeViewControl::OnKeyDown),
            on::Message(WM_GETDLGCODE, &TreeViewControl::OnGetDlgCode),
            on::Message(WM_SETFONT, &TreeViewControl::OnSetFont),
            on::Message(WM_VSCROLL, &TreeViewControl::OnVScroll),
            on::Message(WM_HSCROLL, &TreeViewControl::OnHScroll),
            on::Message(TVM_INSERTITEM, &TreeViewControl::OnInsertItem),
            on::Message(TVM_DELETEITEM, &TreeViewControl::OnDeleteItem),
            on::Message(TVM_EXPAND, &TreeViewControl::OnExpand),
            on::Message(TVM_GETITEMRECT, &TreeViewControl::OnGetItemRect),
            on::Message(TVM_GETCOUNT, &TreeViewControl::OnGetCount),
            on::Message(TVM_GETINDENT, &TreeViewControl::OnGetIndent),
            on::Message(TVM_SETINDENT, &TreeViewControl::OnSetIndent),
            on::Message(TVM_GETIMAGELIST, &TreeViewControl::OnGetImageList),
            on::Message(TVM_SETIMAGELIST, &TreeViewControl::OnSetImageList),
            on::Message(TVM_GETNEXTITEM, &TreeViewControl::OnGetNextItem),
            on::Message(TVM_SELECTITEM, &TreeViewControl::OnSelectItem),
            on::Message(TVM_GETVISIBLECOUNT, &TreeViewControl::OnGetVisibleCount),
            on::Message(TVM_HITTEST, &TreeViewControl::OnHitTest),
            on::Message(TVM_CREATEDRAGIMAGE, &TreeViewControl::OnCreateDragImage),
            on::Message(TVM_ENSUREVISIBLE, &TreeViewControl::OnEnsureVisible),
            on::Message(TVM_SETITEMHEIGHT, &TreeViewControl::OnSetItemHeight),
            on::Message(TVM_GETITEMHEIGHT, &TreeViewControl::OnGetItemHeight),
            on::Message(TVM_SETBKCOLOR, &TreeViewControl::OnSetBkColor),
            on::Message(TVM_GETBKCOLOR, &TreeViewControl::OnGetBkColor),
            on::Message(TVM_SETTEXTCOLOR, &TreeViewControl::OnSetTextColor),
            on::Message(TVM_GETTEXTCOLOR, &TreeViewControl::OnGetTextColor),
            on::Message(TVM_GETITEMSTATE, &TreeViewControl::OnGetItemState),
            on::Message(TVM_GETITEM, &TreeViewControl::OnGetItem),
            on::Message(TVM_SETITEM, &TreeViewControl::OnSetItem),
        });
        return map;
    }

private:
    // --- geometry ---

    Font ShownFont() const { return ControlFont(m_hWnd); }

    // Without an image list the size is zero, and the other methods take a zero width to mean that
    // rows have no image.
    Size ImageSize() const
    {
        int cx = 0, cy = 0;
        if (!ImageList_GetIconSize(m_images, &cx, &cy))
            return {};
        return { cx, cy };
    }

    // A height set by the program wins. Otherwise it is measured once and kept until the font or
    // image list changes: a 13-pixel font with 16-pixel images gives max(15, 16, 1) = 16. It is
    // never below 1, which the divisions by it rely on.
    int RowHeight() const
    {
        if (m_rowHeight > 0)
            return m_rowHeight;
        if (m_naturalHeight == 0) {
            TextMetric tm;
            MeasuringDC(ShownFont())->GetTextMetrics(&tm);
            m_naturalHeight = std::max({ tm.tmHeight + 2, ImageSize().cy, 1 });
        }
        return m_naturalHeight;
    }

    int Indent() const { return std::max(m_indent, kMinIndent); }
    Rect View() const { return ScrollViewRect(m_hWnd); }
    // A hidden bar may still hold a position, so it counts as unscrolled.
    int ScrollX() const { return IsScrollBarShown(m_hWnd, SB_HORZ) ? GetScrollPos(m_hWnd, SB_HORZ) : 0; }
    // A row cut off at the bottom is not counted: a view 100 high with rows of 18 gives 5. The
    // minimum of 1 keeps paging moving in a tiny window.
    int FullRows() const { return std::max(1, View().Height() / RowHeight()); }

    // The reference is to the cached list, which a notification handler can cause to be rebuilt;
    // do not hold it across a Notify.
    const std::vector<TreeNode*>& Rows()
    {
        if (m_rowsDirty) {
            m_rows = m_items.VisibleRows();
            m_rowsDirty = false;
        }
        return m_rows;
    }

    // Gives -1 for an item under a closed ancestor, as well as for null.
    int RowOf(const TreeNode* node)
    {
        const auto& rows = Rows();
        auto it = std::find(rows.begin(), rows.end(), node);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }

    // With TVS_LINESATROOT the root items move one indent to the right, which makes room for their
    // lines and buttons. Without it they are at level 0 and have neither.
    int Level(const TreeNode* node) const
    {
        return TreeItems::Depth(node) + ((GetStyle() & TVS_LINESATROOT) ? 1 : 0);
    }

    // Where a row's parts lie, in client coordinates.
    struct RowGeometry {
        Rect row;
        // Client x of the middle of the indent cell left of the item, where button and vertical
        // line are drawn.
        int buttonCentre = 0;
        // Stays empty when the tree has no image list.
        Rect image;
        Rect label;
    };

    int LabelWidth(const TreeNode* node) const
    {
        return MeasuringDC(ShownFont())->GetTextExtent(node->text).cx + 2 * kLabelPad;
    }

    // The row need not be on the screen; its rectangle then lies outside the view. With indent 19,
    // level 1, 16-pixel images and no scrolling, the item starts at 19, the button centre is 19 -
    // 9 = 10, the image covers 19 to 35 and the label starts at 37. Vertically, row 3 with m_top 1
    // and height 18 starts 36 below the view's top.
    RowGeometry Geometry(const TreeNode* node, int row) const
    {
        RowGeometry g;
        Rect view = View();
        int h = RowHeight();
        int top = view.top + (row - m_top) * h;
        g.row = { view.left, top, view.right, top + h };
        int left = view.left + Level(node) * Indent() - ScrollX();
        g.buttonCentre = left - Indent() / 2;
        Size image = ImageSize();
        int x = left;
        if (image.cx > 0) {
            g.image = { x, top + (h - image.cy) / 2, x + image.cx, top + (h - image.cy) / 2 + image.cy };
            x += image.cx + kImageGap;
        }
        g.label = { x, top, x + LabelWidth(node), top + h };
        return g;
    }

    // Must follow every change to items, texts, open states, font, images, indent or size. The
    // rows are rebuilt first because both scroll ranges are computed from them.
    void Relayout()
    {
        m_rowsDirty = true;
        const auto& rows = Rows();
        // Keeps the last page full: with 10 rows of which 4 fit, the top row is at most 6. When
        // they all fit it is 0.
        m_top = std::clamp(m_top, 0, std::max(0, int(rows.size()) - FullRows()));
        SCROLLINFO v;
        v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        v.nMin = 0;
        // The maximum is inclusive, so 10 rows give 9.
        v.nMax = std::max(0, int(rows.size()) - 1);
        v.nPage = UINT(FullRows());
        v.nPos = m_top;
        SetScrollInfo(m_hWnd, SB_VERT, v, true);
        int extent = 0;
        for (const TreeNode* n : rows) {
            // The same sum as the right edge of the label in Geometry, without scrolling; change
            // the two together or long labels cannot be scrolled fully into view.
            int right = Level(n) * Indent() + (ImageSize().cx > 0 ? ImageSize().cx + kImageGap : 0) + LabelWidth(n);
            extent = std::max(extent, right);
        }
        SCROLLINFO h;
        // SIF_POS is left out, so the horizontal position is not set from here.
        h.fMask = SIF_RANGE | SIF_PAGE;
        h.nMin = 0;
        h.nMax = std::max(0, extent - 1);
        h.nPage = UINT(std::max(1, View().Width()));
        SetScrollInfo(m_hWnd, SB_HORZ, h, true);
        Invalidate(true);
    }

    // --- notifications ---

    LRESULT Notify(NMHDR& hdr, UINT code)
    {
        // The parent receives the address of hdr and casts it to the full notification, so hdr has
        // to be at the start of the struct it belongs to. Without a parent the answer is 0, which
        // callers read as consent.
        hdr.hwndFrom = m_hWnd;
        hdr.idFrom = UINT_PTR(GetDlgCtrlID());
        hdr.code = code;
        HWND parent = plat::GetParent(m_hWnd);
        return parent ? plat::SendMessage(parent, WM_NOTIFY, hdr.idFrom, PtrToLParam(&hdr)) : 0;
    }

    LRESULT NotifySimple(UINT code)
    {
        NMHDR hdr;
        return Notify(hdr, code);
    }

    static TVITEM Describe(const TreeNode* node)
    {
        TVITEM item;
        // No node gives an empty description with a null handle, as for the old item when nothing
        // was selected.
        if (!node)
            return item;
        item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        item.hItem = node->handle;
        item.state = node->state;
        item.stateMask = 0xFFFF;
        item.lParam = node->param;
        item.iImage = node->image;
        item.iSelectedImage = node->selectedImage;
        return item;
    }

    // For TVN_SELCHANGING and TVN_ITEMEXPANDING the callers treat a nonzero answer as a refusal.
    LRESULT NotifyTree(UINT code, UINT action, const TreeNode* oldNode, const TreeNode* newNode, Point drag = {})
    {
        NMTREEVIEW nm;
        nm.action = action;
        nm.itemOld = Describe(oldNode);
        nm.itemNew = Describe(newNode);
        nm.ptDrag = drag;
        return Notify(nm.hdr, code);
    }

    // --- selection and expansion ---

    bool SelectCaret(TreeNode* node, UINT action)
    {
        // Choosing the current caret again succeeds without notifications. A null node clears the
        // selection.
        if (node == m_caret)
            return true;
        // The handle is kept because the node itself may be gone after the next call.
        HTREEITEM wanted = node ? node->handle : nullptr;
        if (NotifyTree(TVN_SELCHANGING, action, m_caret, node) != 0)
            return false;
        // The handler may have changed the tree: take the nodes anew (a
        // deleted caret was forgotten by the deletion).
        TreeNode* old = m_caret;
        HTREEITEM oldHandle = old ? old->handle : nullptr;
        node = wanted ? m_items.Find(wanted) : nullptr;
        if (wanted && !node)
            return false;
        if (old)
            old->state &= ~TVIS_SELECTED;
        // The caret is set before the way to it is opened, since that can send notifications whose
        // handlers should already find the new selection.
        m_caret = node;
        if (node) {
            node->state |= TVIS_SELECTED;
            MakeVisible(node);
            node = m_items.Find(wanted); // opening its way may have refilled it away
            if (!node) {
                Invalidate(false);
                return false;
            }
        }
        Invalidate(false);
        // The old item is looked up again as it may have been deleted meanwhile; it is then
        // reported as empty.
        NotifyTree(TVN_SELCHANGED, action, m_items.Find(oldHandle), node);
        return true;
    }

    // Opens or closes an item; false when refused or nothing to do.
    bool ExpandNode(TreeNode* node, UINT code, bool byUser)
    {
        if (!node || node == m_items.Root())
            return false;
        // The low two bits carry the action; TVE_COLLAPSERESET is a flag beside them.
        UINT what = code & 0x3;
        // A toggle is settled here into opening or closing, so the rest handles just those two.
        bool open = what == TVE_EXPAND || (what == TVE_TOGGLE && !node->Expanded());
        if (what == 0)
            return false;
        // HasChildren includes the hint, so an item still without children can open and have them
        // inserted by the TVN_ITEMEXPANDING handler.
        if (open && !node->HasChildren())
            return false;
        // Nothing to do counts as success. A collapse with reset goes on even for a closed item,
        // because its children still have to be deleted.
        if (open == node->Expanded() && !(code & TVE_COLLAPSERESET))
            return true;
        // User actions always notify. Calls from the program do so until the item has been opened
        // once; after that they are silent, in both directions.
        bool notify = byUser || !(node->state & TVIS_EXPANDEDONCE);
        HTREEITEM handle = node->handle;
        UINT action = open ? TVE_EXPAND : TVE_COLLAPSE;
        if (notify && NotifyTree(TVN_ITEMEXPANDING, action, nullptr, node) != 0)
            return false;
        node = m_items.Find(handle); // the handler may have deleted it
        if (!node)
            return false;
        if (open) {
            node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        } else {
            node->state &= ~TVIS_EXPANDED;
            // The selection must not stay on a row that disappears, so it moves up to the item
            // being closed.
            if (m_caret && m_caret != node && TreeItems::Within(m_caret, node))
                SelectCaret(node, TVC_UNKNOWN);
            if (code & TVE_COLLAPSERESET) {
                node = m_items.Find(handle);
                if (!node)
                    return false;
                // A copy, because each DeleteNode takes its node out of the children list. The
                // quiet flag fits since the selection has left the subtree by now.
                std::vector<TreeNode*> kids = node->children;
                for (TreeNode* k : kids)
                    DeleteNode(k, true);
                node = m_items.Find(handle);
                if (!node)
                    return false;
                // Makes the next opening notify again, so that the parent can refill the item.
                node->state &= ~TVIS_EXPANDEDONCE;
            }
        }
        // Comes before TVN_ITEMEXPANDED, so the handler already sees the new rows.
        Relayout();
        if (notify)
            NotifyTree(TVN_ITEMEXPANDED, action, nullptr, node);
        return true;
    }

    // Opens the item's closed ancestors and scrolls its row into view.
    void MakeVisible(TreeNode* node)
    {
        // By handles: opening an ancestor may refill (delete) what lies below it.
        std::vector<HTREEITEM> chain;
        // Collected from the nearest ancestor outwards and opened in reverse, from the outermost
        // in.
        for (TreeNode* p = node->parent; p && p->parent; p = p->parent)
            chain.push_back(p->handle);
        HTREEITEM handle = node->handle;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            TreeNode* ancestor = m_items.Find(*it);
            if (!ancestor)
                return;
            if (!ancestor->Expanded())
                ExpandNode(ancestor, TVE_EXPAND, false);
        }
        node = m_items.Find(handle);
        if (!node)
            return;
        // Still -1 when the parent window refused to open one of the ancestors; the view then
        // stays where it is.
        int row = RowOf(node);
        if (row < 0)
            return;
        // Scrolls no further than needed: a row above the view becomes the first, one below it the
        // last whole row. With m_top 2, 5 whole rows and row 9, the top becomes 5 and rows 5 to 9
        // show.
        if (row < m_top)
            m_top = row;
        else if (row >= m_top + FullRows())
            m_top = row - FullRows() + 1;
        Relayout();
    }

    // Deletes a node with its subtree, or every item when given the root. The selection moves out
    // first, then each doomed item is announced, and the nodes are freed last. quietSelection
    // skips the search for a new selection, and a caret inside is then just forgotten.
    void DeleteNode(TreeNode* node, bool quietSelection)
    {
        if (!node)
            return;
        bool all = node == m_items.Root();
        if (!all && m_caret && TreeItems::Within(m_caret, node) && !quietSelection) {
            HTREEITEM handle = node->handle;
            // The selection goes to the next sibling, else the previous one, else the parent; with
            // none of them it is cleared.
            TreeNode* next = TreeItems::NextSibling(node);
            if (!next)
                next = TreeItems::PreviousSibling(node);
            if (!next && node->parent != m_items.Root())
                next = node->parent;
            bool moved = SelectCaret(next, TVC_UNKNOWN);
            node = m_items.Find(handle); // the handlers may have deleted it already
            if (!node)
                return;
            // The parent window refused the move, or a handler put the selection back inside. The
            // deletion goes on, so the caret is dropped without asking again.
            if (!moved || (m_caret && TreeItems::Within(m_caret, node)))
                m_caret = nullptr;
        }
        std::vector<HTREEITEM> gone;
        for (TreeNode* n : m_items.Subtree(node))
            if (n != m_items.Root())
                gone.push_back(n->handle);
        // Sent while the item is still in the tree, so the parent can read it and release what its
        // lParam refers to. Items that an earlier handler deleted are skipped.
        for (HTREEITEM h : gone)
            if (TreeNode* n = m_items.Find(h))
                NotifyTree(TVN_DELETEITEM, 0, n, nullptr);
        auto forget = [&](TreeNode*& p) {
            if (p && std::find(gone.begin(), gone.end(), p->handle) != gone.end())
                p = nullptr;
        };
        // Done after the last handler has run and before the nodes are freed, as the comparison
        // reads their handles.
        forget(m_caret);
        forget(m_dropTarget);
        forget(m_pressed);
        // Otherwise the first handle collected is the node's own, and it is looked up once more in
        // case a handler has removed it.
        if (all) {
            m_items.Remove(m_items.Root());
        } else if (TreeNode* still = m_items.Find(gone.empty() ? nullptr : gone.front())) {
            TreeNode* parent = still->parent;
            m_items.Remove(still);
            // An item that lost its last child closes, unless its hint still promises children.
            // Left open, it would show a child inserted later at once.
            if (parent && parent != m_items.Root() && parent->children.empty() && parent->childrenHint <= 0)
                parent->state &= ~TVIS_EXPANDED;
        }
        Relayout();
    }

    // The pointer and the TVIS_DROPHILITED bit change together here, so at most one item is
    // highlighted as a target. Null clears it.
    void SetDropTarget(TreeNode* node)
    {
        if (m_dropTarget == node)
            return;
        if (m_dropTarget)
            m_dropTarget->state &= ~TVIS_DROPHILITED;
        m_dropTarget = node;
        if (node)
            node->state |= TVIS_DROPHILITED;
        Invalidate(false);
    }

    // --- hit testing ---

    HTREEITEM Hit(Point pt, UINT* flags)
    {
        Rect view = View();
        UINT f = 0;
        // Outside the view the vertical and horizontal flags can combine, as for a point above and
        // to the left, and no item is returned.
        if (pt.y < view.top)
            f |= TVHT_ABOVE;
        else if (pt.y >= view.bottom)
            f |= TVHT_BELOW;
        if (pt.x < view.left)
            f |= TVHT_TOLEFT;
        else if (pt.x >= view.right)
            f |= TVHT_TORIGHT;
        if (f) {
            *flags = f;
            return nullptr;
        }
        // With m_top 3, row height 18 and a point 40 below the view's top, 40 / 18 = 2 makes it
        // row 5. The point is known to be inside the view, so the division never sees a negative
        // number.
        int row = m_top + (pt.y - view.top) / RowHeight();
        const auto& rows = Rows();
        if (row < 0 || row >= int(rows.size())) {
            *flags = TVHT_NOWHERE;
            return nullptr;
        }
        TreeNode* node = rows[std::size_t(row)];
        RowGeometry g = Geometry(node, row);
        // The same condition as in DrawRow, so that a button can be hit exactly where one is
        // drawn.
        bool hasButton = (GetStyle() & TVS_HASBUTTONS) && node->HasChildren() && Level(node) > 0;
        // Tested from right to left, so each part needs just its left edge. The button answers
        // over its whole indent cell and the full row height, not just in the drawn box: with
        // indent 19, up to 9 pixels to either side of the centre.
        if (pt.x >= g.label.right)
            f = TVHT_ONITEMRIGHT;
        else if (pt.x >= g.label.left)
            f = TVHT_ONITEMLABEL;
        else if (!g.image.IsEmpty() && pt.x >= g.image.left)
            f = TVHT_ONITEMICON;
        else if (hasButton && std::abs(pt.x - g.buttonCentre) <= Indent() / 2)
            f = TVHT_ONITEMBUTTON;
        else
            f = TVHT_ONITEMINDENT;
        *flags = f;
        return node->handle;
    }

    // --- painting ---

    COLORREF Ink() const { return m_textColor == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : m_textColor; }
    // CLR_NONE means no colour was set; the system colour is read at each use and so follows a
    // change of it.
    COLORREF Paper() const { return m_bkColor == CLR_NONE ? GetSysColor(COLOR_WINDOW) : m_bkColor; }

    // Draws the part of the connecting lines that lies in this row. The neighbouring rows draw
    // theirs, and the pieces meet at the row edges.
    void DrawLines(DC& dc, const TreeNode* node, const RowGeometry& g)
    {
        COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
        auto dot = [&](int x, int y) {
            // Every other pixel, chosen by the sum of the client coordinates, so the dot pattern
            // continues from row to row and round corners.
            if (((x + y) & 1) == 0)
                dc.FillRect({ x, y, x + 1, y + 1 }, Brush::CreateSolidBrush(grey));
        };
        int cy = (g.row.top + g.row.bottom) / 2;
        if (Level(node) > 0) {
            for (int x = g.buttonCentre; x < g.buttonCentre + Indent() / 2; ++x)
                dot(x, cy);
            bool last = !TreeItems::NextSibling(node);
            // The vertical line starts in the middle of the first root item and ends in the middle
            // of a last sibling; other rows carry it from top to bottom.
            bool first = TreeItems::Depth(node) == 0 && !TreeItems::PreviousSibling(node);
            for (int y = first ? cy : g.row.top; y < (last ? cy + 1 : g.row.bottom); ++y)
                dot(g.buttonCentre, y);
        }
        // The lines of the ancestors that go on below this row.
        int x = g.buttonCentre;
        for (const TreeNode* a = node->parent; a && a->parent; a = a->parent) {
            // One indent to the left per ancestor; a line passes through there if that ancestor
            // has a later sibling to lead to.
            x -= Indent();
            if (TreeItems::NextSibling(a) && Level(a) > 0)
                for (int y = g.row.top; y < g.row.bottom; ++y)
                    dot(x, y);
        }
    }

    void DrawButton(DC& dc, const TreeNode* node, const RowGeometry& g)
    {
        int cx = g.buttonCentre;
        int cy = (g.row.top + g.row.bottom) / 2;
        // A box of 9 by 9 pixels round the centre, as right and bottom are exclusive.
        Rect box { cx - 4, cy - 4, cx + 5, cy + 5 };
        dc.FillRect(box, Brush::CreateSolidBrush(Paper()));
        dc.FrameRect(box, GetSysColorBrush(COLOR_BTNSHADOW));
        Brush ink = Brush::CreateSolidBrush(Ink());
        dc.FillRect({ cx - 2, cy, cx + 3, cy + 1 }, ink);
        // The upright stroke turns the minus of an open item into the plus of a closed one.
        if (!node->Expanded())
            dc.FillRect({ cx, cy - 2, cx + 1, cy + 3 }, ink);
    }

    void DrawRow(DC& dc, const TreeNode* node, const RowGeometry& g, COLORREF text, COLORREF back, bool lit)
    {
        // The lines go first, because the button's filled box has to cover them.
        if (GetStyle() & TVS_HASLINES)
            DrawLines(dc, node, g);
        if ((GetStyle() & TVS_HASBUTTONS) && node->HasChildren() && Level(node) > 0)
            DrawButton(dc, node, g);
        // The caret shows its selected image even when the row is not highlighted.
        if (!g.image.IsEmpty())
            ImageList_Draw(m_images, node == m_caret ? node->selectedImage : node->image, &dc, g.image.left,
                g.image.top, ILD_TRANSPARENT);
        if (lit)
            dc.FillRect(g.label, Brush::CreateSolidBrush(back));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(text);
        // Measured on a fixed letter, so the vertical position does not depend on the label's
        // text.
        int th = dc.GetTextExtent(u"M").cy;
        dc.TextOut(g.label.left + kLabelPad, g.label.top + (g.label.Height() - th) / 2, node->text);
    }

    // Reports the background as done: OnPaint fills the view itself, and erasing first would
    // flicker.
    bool OnEraseBkgnd(DC*) { return true; }

    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        if (!dc)
            return;
        Rect client;
        GetClientRect(&client);
        NMTVCUSTOMDRAW cd;
        cd.nmcd.dwDrawStage = CDDS_PREPAINT;
        cd.nmcd.hdc = dc.get();
        cd.nmcd.rc = client;
        // The answer to the first stage decides which later stages are sent: after the background,
        // for each item, and at the end.
        LRESULT asked = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
        Rect view = View(); // the owner may have shown a scroll bar
        dc->FillRect(view, Brush::CreateSolidBrush(Paper()));
        if (asked & CDRF_NOTIFYPOSTERASE) {
            cd = {};
            cd.nmcd.dwDrawStage = CDDS_POSTERASE;
            cd.nmcd.hdc = dc.get();
            cd.nmcd.rc = client;
            Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
        }
        if (!(asked & CDRF_SKIPDEFAULT)) {
            bool focused = plat::GetFocus() == m_hWnd;
            // By handles: an owner's drawing may change the tree meanwhile.
            std::vector<HTREEITEM> rows;
            for (const TreeNode* n : Rows())
                rows.push_back(n->handle);
            // One row more than fits whole, for the one cut off at the bottom edge.
            int last = std::min(int(rows.size()), m_top + FullRows() + 1);
            for (int row = m_top; row < last; ++row) {
                TreeNode* node = m_items.Find(rows[std::size_t(row)]);
                if (!node)
                    continue;
                RowGeometry g = Geometry(node, row);
                // While there is a drop target the selection is not highlighted, so that one row
                // at most stands out.
                bool selected = node == m_caret && (focused || (GetStyle() & TVS_SHOWSELALWAYS)) && !m_dropTarget;
                bool lit = selected || node == m_dropTarget;
                // Without the focus a selection that TVS_SHOWSELALWAYS keeps visible is drawn in
                // button colours; a drop target has the highlight colours either way.
                bool active = focused || node == m_dropTarget;
                COLORREF text = lit ? GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT) : Ink();
                COLORREF back = lit ? GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : Paper();
                // Selected again for every row, because the owner may have put another font into
                // the DC for the row before.
                dc->SelectObject(ShownFont());
                LRESULT answer = CDRF_DODEFAULT;
                if (asked & CDRF_NOTIFYITEMDRAW) {
                    cd = {};
                    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
                    cd.nmcd.hdc = dc.get();
                    cd.nmcd.rc = g.row;
                    cd.nmcd.dwItemSpec = reinterpret_cast<UINT_PTR>(node->handle);
                    cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (focused && node == m_caret ? CDIS_FOCUS : 0);
                    cd.nmcd.lItemlParam = node->param;
                    cd.clrText = text;
                    cd.clrTextBk = back;
                    cd.iLevel = TreeItems::Depth(node);
                    answer = Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
                    // The owner changes the colours by writing them into the struct, so they are
                    // read back.
                    text = cd.clrText;
                    back = cd.clrTextBk;
                    node = m_items.Find(rows[std::size_t(row)]);
                    if (!node)
                        continue;
                }
                if (!(answer & CDRF_SKIPDEFAULT))
                    DrawRow(*dc, node, g, text, back, lit);
                if (answer & CDRF_NOTIFYPOSTPAINT) {
                    // The struct still holds this item's data; this stage is asked for in the
                    // answer to the item stage, which filled it.
                    cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
                    Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
                }
            }
        }
        if (asked & CDRF_NOTIFYPOSTPAINT) {
            cd = {};
            cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
            cd.nmcd.hdc = dc.get();
            cd.nmcd.rc = client;
            Notify(cd.nmcd.hdr, NM_CUSTOMDRAW);
        }
        // Last, so the bars cover whatever rows or owner drawing left in their place.
        DrawScrollBars(m_hWnd, *dc);
    }

    // --- input ---

    void OnSize(UINT, int, int) { Relayout(); }

    void OnSetFocus(HWND)
    {
        // The colours of the selected row depend on the focus.
        Invalidate(false);
        NotifySimple(NM_SETFOCUS);
    }

    void OnKillFocus(HWND)
    {
        Invalidate(false);
        NotifySimple(NM_KILLFOCUS);
    }

    void OnLButtonDown(UINT, Point pt)
    {
        m_dragged = false;
        if (plat::GetFocus() != m_hWnd)
            SetFocus();
        // The scroll bars are asked before the items; capture keeps a drag of the thumb coming
        // when the pointer leaves the window.
        if (m_scroll.Press(m_hWnd, pt)) {
            SetCapture();
            return;
        }
        UINT flags = 0;
        TreeNode* node = m_items.Find(Hit(pt, &flags));
        if (!node)
            return;
        // A press on the button opens or closes without moving the selection.
        if (flags & TVHT_ONITEMBUTTON) {
            ExpandNode(node, TVE_TOGGLE, true);
            return;
        }
        if (!(flags & TVHT_ONITEM))
            return;
        HTREEITEM handle = node->handle;
        SelectCaret(node, TVC_BYMOUSE);
        // Looked up again after the selection handlers. It is set even if the selection was
        // refused, so such an item can still be clicked or dragged.
        m_pressed = m_items.Find(handle);
        m_pressPoint = pt;
        if (m_pressed)
            SetCapture();
    }

    void OnMouseMove(UINT flags, Point pt)
    {
        if (m_scroll.Tracking()) {
            m_scroll.Move(pt);
            return;
        }
        if (!m_pressed || !(flags & MK_LBUTTON) || (GetStyle() & TVS_DISABLEDRAGDROP))
            return;
        // Leaving the range on one axis is enough: with a limit of 4, a move of 4 pixels still
        // counts as a click and 5 starts the drag.
        if (std::abs(pt.x - m_pressPoint.x) <= GetSystemMetrics(SM_CXDRAG)
            && std::abs(pt.y - m_pressPoint.y) <= GetSystemMetrics(SM_CYDRAG))
            return;
        // Saved in a local because releasing the capture leads to OnCaptureChanged, which clears
        // m_pressed. The release comes before the notification, so the parent can take the capture
        // for its own drag.
        TreeNode* dragged = m_pressed;
        m_pressed = nullptr;
        m_dragged = true;
        if (plat::GetCapture() == m_hWnd)
            ReleaseCapture();
        // Reports the point of the press, not the current one, so the owner can tell where on the
        // item it was grabbed.
        NotifyTree(TVN_BEGINDRAG, 0, nullptr, dragged, m_pressPoint);
    }

    void OnLButtonUp(UINT, Point pt)
    {
        if (m_scroll.Tracking()) {
            // Finished before the capture goes, since OnCaptureChanged would cancel the tracking.
            m_scroll.Release(pt);
            ReleaseCapture();
            return;
        }
        // Read before ReleaseCapture, for the same reason as in OnMouseMove.
        bool clicked = m_pressed != nullptr;
        m_pressed = nullptr;
        if (plat::GetCapture() == m_hWnd)
            ReleaseCapture();
        if (clicked && !m_dragged)
            NotifySimple(NM_CLICK);
        m_dragged = false;
    }

    void OnLButtonDblClk(UINT, Point pt)
    {
        // The second of two quick presses arrives as a double click; on a scroll bar it has to
        // work like any other press.
        if (m_scroll.Press(m_hWnd, pt)) {
            SetCapture();
            return;
        }
        UINT flags = 0;
        TreeNode* node = m_items.Find(Hit(pt, &flags));
        // The button toggles on each press, so two quick clicks open and close again, and the
        // parent gets no NM_DBLCLK for it.
        if (node && (flags & TVHT_ONITEMBUTTON)) {
            ExpandNode(node, TVE_TOGGLE, true);
            return;
        }
        HTREEITEM handle = node ? node->handle : nullptr;
        // A nonzero answer means the parent handled the double click, and the item is not toggled.
        if (NotifySimple(NM_DBLCLK) != 0)
            return;
        node = m_items.Find(handle);
        if (node && (flags & TVHT_ONITEM))
            ExpandNode(node, TVE_TOGGLE, true);
    }

    // The selection stays where it is; the parent finds the item under the pointer with
    // TVM_HITTEST if it needs it.
    void OnRButtonDown(UINT, Point)
    {
        if (plat::GetFocus() != m_hWnd)
            SetFocus();
        NotifySimple(NM_RCLICK);
    }

    // Ends a press or scroll when another window takes the capture. It also runs on the control's
    // own releases, which is why the handlers above read their state first.
    void OnCaptureChanged(HWND)
    {
        m_scroll.Cancel();
        m_pressed = nullptr;
    }

    void MoveCaretTo(int row)
    {
        const auto& rows = Rows();
        if (rows.empty())
            return;
        // Clamping lets the callers overshoot: a page up from row 2 ends at row 0, a page down
        // near the end on the last row.
        SelectCaret(rows[std::size_t(std::clamp(row, 0, int(rows.size()) - 1))], TVC_BYKEYBOARD);
    }

    void OnKeyDown(UINT key, UINT, UINT)
    {
        NMTVKEYDOWN kd;
        kd.wVKey = WORD(key);
        Notify(kd.hdr, TVN_KEYDOWN);
        // Taken after TVN_KEYDOWN, whose handler may have moved the caret or changed the tree.
        // With no caret the row is -1, so Down goes to -1 + 1 = 0, and Up is sent to 0 as well.
        int row = m_caret ? RowOf(m_caret) : -1;
        switch (key) {
        case VK_UP:
            MoveCaretTo(row < 0 ? 0 : row - 1);
            break;
        case VK_DOWN:
            MoveCaretTo(row + 1);
            break;
        case VK_HOME:
            MoveCaretTo(0);
            break;
        case VK_END:
            MoveCaretTo(int(Rows().size()) - 1);
            break;
        case VK_PRIOR:
            MoveCaretTo(row - FullRows());
            break;
        case VK_NEXT:
            MoveCaretTo(row + FullRows());
            break;
        case VK_LEFT:
            // Left closes an open item first; pressed again, it goes to the parent, and at a
            // closed root item it does nothing.
            if (m_caret && m_caret->Expanded())
                ExpandNode(m_caret, TVE_COLLAPSE, true);
            else if (m_caret && m_caret->parent && m_caret->parent != m_items.Root())
                SelectCaret(m_caret->parent, TVC_BYKEYBOARD);
            break;
        case VK_RIGHT:
            // Right opens a closed item first; pressed again, it goes to the first child.
            if (m_caret && m_caret->HasChildren() && !m_caret->Expanded())
                ExpandNode(m_caret, TVE_EXPAND, true);
            else if (m_caret && m_caret->Expanded() && !m_caret->children.empty())
                SelectCaret(m_caret->children.front(), TVC_BYKEYBOARD);
            break;
        case VK_ADD:
            if (m_caret)
                ExpandNode(m_caret, TVE_EXPAND, true);
            break;
        case VK_SUBTRACT:
            if (m_caret)
                ExpandNode(m_caret, TVE_COLLAPSE, true);
            break;
        default:
            break;
        }
    }

    // Inside a dialog the arrow keys would otherwise move the focus between controls.
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    LRESULT OnSetFont(WPARAM, LPARAM)
    {
        // The base class stores the font first, because Relayout measures with it.
        LRESULT r = Default();
        m_naturalHeight = 0;
        Relayout();
        return r;
    }

    LRESULT OnVScroll(WPARAM wp, LPARAM)
    {
        // The highest top row, the same limit as in Relayout.
        int last = std::max(0, int(Rows().size()) - FullRows());
        if (std::optional<int> top = ScrolledPosition(m_hWnd, SB_VERT, LOWORD(wp), m_top, FullRows(), last)) {
            m_top = *top;
            Relayout();
        }
        return 0;
    }

    LRESULT OnHScroll(WPARAM wp, LPARAM)
    {
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        GetScrollInfo(m_hWnd, SB_HORZ, &info);
        // The horizontal position is kept by the scroll bar alone and read back through ScrollX.
        // No row changes, so a repaint is enough.
        if (std::optional<int> pos
            = ScrolledPosition(m_hWnd, SB_HORZ, LOWORD(wp), info.nPos, int(info.nPage), info.nMax, kLineStep)) {
            SetScrollPos(m_hWnd, SB_HORZ, *pos, true);
            Invalidate(true);
        }
        return 0;
    }

    // --- messages of the tree ---

    void Apply(TreeNode* node, const TVITEM& item)
    {
        if (item.mask & TVIF_TEXT)
            node->text = item.text;
        if (item.mask & TVIF_IMAGE)
            node->image = item.iImage;
        if (item.mask & TVIF_SELECTEDIMAGE)
            node->selectedImage = item.iSelectedImage;
        if (item.mask & TVIF_PARAM)
            node->param = item.lParam;
        if (item.mask & TVIF_CHILDREN)
            node->childrenHint = item.cChildren;
        if (item.mask & TVIF_STATE) {
            // Selection and drop highlighting go through their own calls.
            UINT mask = item.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
            // Replaces the masked bits and keeps the rest: an open item (0x20) given bold (0x10)
            // under mask 0x10 ends as 0x30.
            node->state = (node->state & ~mask) | (item.state & mask);
        }
    }

    LRESULT OnInsertItem(WPARAM, LPARAM lp)
    {
        const TVINSERTSTRUCT* insert = LParamToPtr<const TVINSERTSTRUCT>(lp);
        if (!insert)
            return 0;
        TreeNode* node = m_items.Insert(insert->hParent, insert->hInsertAfter);
        if (!node)
            return 0;
        Apply(node, insert->item);
        // Sorting waits until Apply has stored the text it compares.
        if (insert->hInsertAfter == TVI_SORT)
            TreeItems::PlaceSorted(node);
        Relayout();
        return reinterpret_cast<LRESULT>(node->handle);
    }

    LRESULT OnDeleteItem(WPARAM, LPARAM lp)
    {
        HTREEITEM item = LParamToPtr<TreeItemTag>(lp);
        // Null and TVI_ROOT both mean the root here, which deletes every item.
        TreeNode* node = m_items.FindOrRoot(item);
        if (!node)
            return 0;
        DeleteNode(node, false);
        return 1;
    }

    LRESULT OnExpand(WPARAM code, LPARAM lp)
    {
        // Counts as a call from the program, so the parent is notified until the item has been
        // opened once.
        return ExpandNode(m_items.Find(LParamToPtr<TreeItemTag>(lp)), UINT(code), false) ? 1 : 0;
    }

    LRESULT OnGetItemRect(WPARAM textOnly, LPARAM lp)
    {
        TVITEMRECT* r = LParamToPtr<TVITEMRECT>(lp);
        TreeNode* node = r ? m_items.Find(r->hItem) : nullptr;
        int row = node ? RowOf(node) : -1;
        // Items under a closed ancestor have no rectangle; rows merely scrolled out of view do.
        if (row < 0)
            return 0;
        RowGeometry g = Geometry(node, row);
        r->rc = textOnly ? g.label : g.row;
        return 1;
    }

    LRESULT OnGetCount(WPARAM, LPARAM) { return LRESULT(m_items.Count()); }
    LRESULT OnGetIndent(WPARAM, LPARAM) { return Indent(); }

    LRESULT OnSetIndent(WPARAM indent, LPARAM)
    {
        m_indent = int(indent);
        Relayout();
        return 0;
    }

    LRESULT OnGetImageList(WPARAM which, LPARAM)
    {
        // Other kinds of image list are not kept and read as none.
        return which == WPARAM(TVSIL_NORMAL) ? reinterpret_cast<LRESULT>(m_images) : 0;
    }

    LRESULT OnSetImageList(WPARAM which, LPARAM lp)
    {
        if (which != WPARAM(TVSIL_NORMAL))
            return 0;
        // The control does not own the list; the old one goes back to the caller.
        HIMAGELIST old = m_images;
        m_images = LParamToPtr<ImageListObject>(lp);
        // The images take part in the row height, so it has to be measured again.
        m_naturalHeight = 0;
        Relayout();
        return reinterpret_cast<LRESULT>(old);
    }

    // The visible codes walk the rows, that is items whose ancestors are all open, whether or not
    // they are scrolled into view. TVGN_FIRSTVISIBLE is the exception and gives the top row on the
    // screen.
    LRESULT OnGetNextItem(WPARAM code, LPARAM lp)
    {
        HTREEITEM item = LParamToPtr<TreeItemTag>(lp);
        TreeNode* node = m_items.Find(item);
        TreeNode* out = nullptr;
        const auto& rows = Rows();
        switch (UINT(code)) {
        case TVGN_ROOT:
            out = m_items.Root()->children.empty() ? nullptr : m_items.Root()->children.front();
            break;
        case TVGN_NEXT:
            out = TreeItems::NextSibling(node);
            break;
        case TVGN_PREVIOUS:
            out = TreeItems::PreviousSibling(node);
            break;
        case TVGN_PARENT:
            // The hidden root is never handed out, so a root item has no parent.
            out = node && node->parent != m_items.Root() ? node->parent : nullptr;
            break;
        case TVGN_CHILD: {
            // Null or TVI_ROOT asks for the first root item.
            TreeNode* p = m_items.FindOrRoot(item);
            out = p && !p->children.empty() ? p->children.front() : nullptr;
            break;
        }
        case TVGN_FIRSTVISIBLE:
            out = m_top < int(rows.size()) ? rows[std::size_t(m_top)] : nullptr;
            break;
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            int row = node ? RowOf(node) : -1;
            int next = row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
            // An item that is not a row has no neighbours, even though -1 + 1 would be a valid
            // row.
            out = row >= 0 && next >= 0 && next < int(rows.size()) ? rows[std::size_t(next)] : nullptr;
            break;
        }
        case TVGN_LASTVISIBLE:
            out = rows.empty() ? nullptr : rows.back();
            break;
        case TVGN_DROPHILITE:
            out = m_dropTarget;
            break;
        case TVGN_CARET:
            out = m_caret;
            break;
        default:
            break;
        }
        return reinterpret_cast<LRESULT>(out ? out->handle : nullptr);
    }

    LRESULT OnSelectItem(WPARAM code, LPARAM lp)
    {
        HTREEITEM item = LParamToPtr<TreeItemTag>(lp);
        TreeNode* node = m_items.Find(item);
        // A null item is let through, since it clears the caret or drop target; an unknown handle
        // is refused.
        if (item && !node)
            return 0;
        switch (UINT(code)) {
        case TVGN_CARET:
            return SelectCaret(node, TVC_UNKNOWN) ? 1 : 0;
        case TVGN_DROPHILITE:
            SetDropTarget(node);
            return 1;
        case TVGN_FIRSTVISIBLE:
            if (node) {
                MakeVisible(node);
                node = m_items.Find(item);
                int row = node ? RowOf(node) : -1;
                if (row >= 0) {
                    // MakeVisible scrolls just far enough, so the row is now put on top. Relayout
                    // limits that near the end: with 10 rows of which 4 fit, asking for row 8
                    // gives a top of 6.
                    m_top = row;
                    Relayout();
                }
            }
            return 1;
        default:
            return 0;
        }
    }

    LRESULT OnGetVisibleCount(WPARAM, LPARAM) { return FullRows(); }

    LRESULT OnHitTest(WPARAM, LPARAM lp)
    {
        TVHITTESTINFO* info = LParamToPtr<TVHITTESTINFO>(lp);
        if (!info)
            return 0;
        info->hItem = Hit(info->pt, &info->flags);
        return reinterpret_cast<LRESULT>(info->hItem);
    }

    LRESULT OnCreateDragImage(WPARAM, LPARAM lp)
    {
        TreeNode* node = m_items.Find(LParamToPtr<TreeItemTag>(lp));
        if (!node)
            return 0;
        Size image = ImageSize();
        int imageWidth = image.cx > 0 ? image.cx + kImageGap : 0;
        // The same parts as in a row, moved to the left edge without lines or button.
        int width = imageWidth + LabelWidth(node);
        int height = RowHeight();
        Bitmap picture = CreateBitmap(width, height, 1, 32, nullptr);
        std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(picture);
        dc->FillRect({ 0, 0, width, height }, Brush::CreateSolidBrush(Paper()));
        if (image.cx > 0)
            ImageList_Draw(m_images, node->image, dc.get(), 0, (height - image.cy) / 2, ILD_TRANSPARENT);
        dc->SelectObject(ShownFont());
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(Ink());
        int th = dc->GetTextExtent(u"M").cy;
        dc->TextOut(imageWidth + kLabelPad, (height - th) / 2, node->text);
        // The DC is destroyed first, so the bitmap is no longer selected anywhere when the list
        // takes it in.
        dc.reset();
        HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 0);
        ImageList_Add(list, picture, Bitmap());
        // The list belongs to the caller from here on.
        return reinterpret_cast<LRESULT>(list);
    }

    LRESULT OnEnsureVisible(WPARAM, LPARAM lp)
    {
        TreeNode* node = m_items.Find(LParamToPtr<TreeItemTag>(lp));
        if (!node)
            return 0;
        MakeVisible(node);
        return 1;
    }

    LRESULT OnSetItemHeight(WPARAM height, LPARAM)
    {
        int old = RowHeight();
        // Zero or less returns to the natural height. The value returned is the one in use before,
        // measured if none had been set.
        m_rowHeight = int(std::intptr_t(height)) > 0 ? int(std::intptr_t(height)) : 0;
        Relayout();
        return old;
    }

    LRESULT OnGetItemHeight(WPARAM, LPARAM) { return RowHeight(); }

    // A colour of the tree: CLR_NONE (-1 to the caller) while the system's
    // stands; CLR_DEFAULT puts it back. Returns the one before.
    static LRESULT Reported(COLORREF c) { return c == CLR_NONE ? -1 : LRESULT(c); }

    LRESULT SwapColour(COLORREF& slot, LPARAM color)
    {
        COLORREF old = slot;
        slot = COLORREF(color) == CLR_DEFAULT ? CLR_NONE : COLORREF(color);
        Invalidate(true);
        return Reported(old);
    }

    LRESULT OnSetBkColor(WPARAM, LPARAM color) { return SwapColour(m_bkColor, color); }
    LRESULT OnGetBkColor(WPARAM, LPARAM) { return Reported(m_bkColor); }
    LRESULT OnSetTextColor(WPARAM, LPARAM color) { return SwapColour(m_textColor, color); }
    LRESULT OnGetTextColor(WPARAM, LPARAM) { return Reported(m_textColor); }

    LRESULT OnGetItemState(WPARAM item, LPARAM mask)
    {
        TreeNode* node = m_items.Find(reinterpret_cast<HTREEITEM>(item));
        return node ? LRESULT(node->state & UINT(mask)) : 0;
    }

    LRESULT OnGetItem(WPARAM, LPARAM lp)
    {
        TVITEM* item = LParamToPtr<TVITEM>(lp);
        TreeNode* node = item ? m_items.Find(item->hItem) : nullptr;
        if (!node)
            return 0;
        if (item->mask & TVIF_TEXT) {
            item->text = node->text;
            // cchTextMax counts a terminating null as well, so 5 leaves at most 4 characters; 0
            // sets no limit.
            if (item->cchTextMax > 0 && item->text.size() >= std::size_t(item->cchTextMax))
                item->text.resize(std::size_t(item->cchTextMax - 1));
        }
        if (item->mask & TVIF_IMAGE)
            item->iImage = node->image;
        if (item->mask & TVIF_SELECTEDIMAGE)
            item->iSelectedImage = node->selectedImage;
        if (item->mask & TVIF_PARAM)
            item->lParam = node->param;
        // A zero stateMask asks for all the state bits.
        if (item->mask & TVIF_STATE)
            item->state = node->state & (item->stateMask ? item->stateMask : 0xFFFF);
        // Real children decide first; without any, the hint does.
        if (item->mask & TVIF_CHILDREN)
            item->cChildren = node->children.empty() ? (node->childrenHint > 0 ? 1 : 0) : 1;
        return 1;
    }

    LRESULT OnSetItem(WPARAM, LPARAM lp)
    {
        const TVITEM* item = LParamToPtr<const TVITEM>(lp);
        TreeNode* node = item ? m_items.Find(item->hItem) : nullptr;
        if (!node)
            return 0;
        Apply(node, *item);
        // A new text changes the label's width and new state bits may open the item, so the rows
        // and scroll ranges are worked out again.
        Relayout();
        return 1;
    }

    TreeItems m_items;
    // Items in display order, as of the last rebuild; read it through Rows(), which refreshes it
    // when marked dirty.
    std::vector<TreeNode*> m_rows;
    bool m_rowsDirty = true;
    // Index in m_rows of the first row on the screen.
    int m_top = 0;
    TreeNode* m_caret = nullptr;
    TreeNode* m_dropTarget = nullptr;
    // The item under a left press that is still neither click nor drag; null at other times.
    TreeNode* m_pressed = nullptr;
    Point m_pressPoint;
    // Set once a press has become a drag, so that its release does not count as a click.
    bool m_dragged = false;
    HIMAGELIST m_images = nullptr;
    int m_indent = kDefaultIndent;
    // 0 while no height has been set by the program.
    int m_rowHeight = 0;
    // 0 marks it as not measured yet; mutable because RowHeight is const and fills it on demand.
    mutable int m_naturalHeight = 0;
    COLORREF m_bkColor = CLR_NONE;
    COLORREF m_textColor = CLR_NONE;
    ScrollBarTracker m_scroll;
};

// CS_DBLCLKS is what makes double clicks arrive as such. The factory returns a new control every
// time, so trees share no state.
const BuiltInWindowClass kTreeClass({ CS_DBLCLKS | CS_PARENTDC, nullptr, LoadSystemCursor(IDC_ARROW), Brush(), WC_TREEVIEW },
    [] { return std::make_unique<TreeViewControl>(); });

} // namespace

} // namespace plat
