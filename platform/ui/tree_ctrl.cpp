// CTreeCtrl: the tree view's calls as methods, each one message.
#include "platform/ui/tree_view.h"

#include "platform/ui/message_queue.h"

namespace plat {

namespace {

// Sends synchronously, which is why the methods below may pass addresses of their own locals: the
// control has finished with them when the call returns.
LRESULT Send(HWND tree, UINT message, WPARAM wp, LPARAM lp)
{
    return plat::SendMessage(tree, message, wp, lp);
}

// A zero answer becomes a null handle, which is how a failed insert or an empty lookup reaches the
// caller.
HTREEITEM AsItem(LRESULT r)
{
    return reinterpret_cast<HTREEITEM>(r);
}

LPARAM FromItem(HTREEITEM item)
{
    return reinterpret_cast<LPARAM>(item);
}

} // namespace

bool CTreeCtrl::Create(DWORD style, const Rect& rect, HWND parent, int id)
{
    return CWnd::Create(WC_TREEVIEW, u"", style, rect, parent, id);
}

// Null when the parent handle is unknown to the control.
HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT& insert)
{
    return AsItem(Send(m_hWnd, TVM_INSERTITEM, 0, PtrToLParam(&insert)));
}

// Fills every field whatever the mask says; the control applies those the mask names, so the
// unused arguments may hold anything.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, std::u16string_view text, int image, int selectedImage, UINT state,
    UINT stateMask, LPARAM param, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.text = std::u16string(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = param;
    return InsertItem(insert);
}

HTREEITEM CTreeCtrl::InsertItem(std::u16string_view text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(std::u16string_view text, int image, int selectedImage, HTREEITEM parent,
    HTREEITEM after)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

// The null check matters: the control takes a null handle in TVM_DELETEITEM for the root and would
// empty the whole tree.
bool CTreeCtrl::DeleteItem(HTREEITEM item) { return item && Send(m_hWnd, TVM_DELETEITEM, 0, FromItem(item)) != 0; }
bool CTreeCtrl::DeleteAllItems() { return Send(m_hWnd, TVM_DELETEITEM, 0, FromItem(TVI_ROOT)) != 0; }
// The caller sets hItem and mask first; when the item is unknown the struct comes back unchanged.
bool CTreeCtrl::GetItem(TVITEM* item) const { return Send(m_hWnd, TVM_GETITEM, 0, PtrToLParam(item)) != 0; }
bool CTreeCtrl::SetItem(const TVITEM& item) { return Send(m_hWnd, TVM_SETITEM, 0, PtrToLParam(&item)) != 0; }

// Unknown items give an empty text, the same as an item without text.
std::u16string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    TVITEM t;
    t.mask = TVIF_TEXT;
    t.hItem = item;
    return GetItem(&t) ? t.text : std::u16string();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, std::u16string_view text)
{
    TVITEM t;
    t.mask = TVIF_TEXT;
    t.hItem = item;
    t.text = std::u16string(text);
    return SetItem(t);
}

// Zero stands for an unknown item as well as for stored zero data.
LPARAM CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEM t;
    t.mask = TVIF_PARAM;
    t.hItem = item;
    return GetItem(&t) ? t.lParam : 0;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, LPARAM data)
{
    TVITEM t;
    t.mask = TVIF_PARAM;
    t.hItem = item;
    t.lParam = data;
    return SetItem(t);
}

// On failure both outputs keep the values they had.
bool CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEM t;
    t.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = item;
    if (!GetItem(&t))
        return false;
    image = t.iImage;
    selectedImage = t.iSelectedImage;
    return true;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TVITEM t;
    t.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = item;
    t.iImage = image;
    t.iSelectedImage = selectedImage;
    return SetItem(t);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    return UINT(Send(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), LPARAM(mask)));
}

// The control ignores the selected and drop-highlight bits in TVM_SETITEM, so they are sent on
// separately once the other bits are stored. True means that the item was found, not that the
// parent window let the selection move.
bool CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEM t;
    t.mask = TVIF_STATE;
    t.hItem = item;
    t.state = state;
    t.stateMask = mask;
    if (!SetItem(t))
        return false;
    // The two states with behaviour of their own go through their calls.
    if ((mask & TVIS_SELECTED) && (state & TVIS_SELECTED))
        SelectItem(item);
    if (mask & TVIS_DROPHILITED)
        SelectDropTarget((state & TVIS_DROPHILITED) ? item : nullptr);
    return true;
}

// Also true for an item without children whose children hint is set, since the control reports
// both alike.
bool CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    TVITEM t;
    t.mask = TVIF_CHILDREN;
    t.hItem = item;
    return GetItem(&t) && t.cChildren != 0;
}

// Codes such as TVGN_ROOT and TVGN_CARET do not look at the item, which may then be null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    return AsItem(Send(m_hWnd, TVM_GETNEXTITEM, code, FromItem(item)));
}

// A null item with TVGN_CARET clears the selection, and with TVGN_DROPHILITE the drop highlight.
// An unknown handle gives false.
bool CTreeCtrl::Select(HTREEITEM item, UINT code) { return Send(m_hWnd, TVM_SELECTITEM, code, FromItem(item)) != 0; }
// True also when the item already was as asked; false when it has nothing to open or the parent
// window refused.
bool CTreeCtrl::Expand(HTREEITEM item, UINT code) { return Send(m_hWnd, TVM_EXPAND, code, FromItem(item)) != 0; }
bool CTreeCtrl::EnsureVisible(HTREEITEM item) { return Send(m_hWnd, TVM_ENSUREVISIBLE, 0, FromItem(item)) != 0; }
UINT CTreeCtrl::GetCount() const { return UINT(Send(m_hWnd, TVM_GETCOUNT, 0, 0)); }
// The number of whole rows that fit the view, at least 1, and not the number of items on show.
UINT CTreeCtrl::GetVisibleCount() const { return UINT(Send(m_hWnd, TVM_GETVISIBLECOUNT, 0, 0)); }
UINT CTreeCtrl::GetIndent() const { return UINT(Send(m_hWnd, TVM_GETINDENT, 0, 0)); }
// The control uses at least 4 pixels, so GetIndent may return more than was set.
void CTreeCtrl::SetIndent(UINT indent) { Send(m_hWnd, TVM_SETINDENT, indent, 0); }
int CTreeCtrl::GetItemHeight() const { return int(Send(m_hWnd, TVM_GETITEMHEIGHT, 0, 0)); }
// The cast through intptr_t keeps the sign, so a negative height arrives as one; zero or less
// returns to the height taken from font and images. The result is the height used before.
int CTreeCtrl::SetItemHeight(int height) { return int(Send(m_hWnd, TVM_SETITEMHEIGHT, WPARAM(std::intptr_t(height)), 0)); }
// When no colour had been set the control answers -1, which arrives here as a COLORREF with all
// bits set.
COLORREF CTreeCtrl::SetBkColor(COLORREF color) { return COLORREF(Send(m_hWnd, TVM_SETBKCOLOR, 0, LPARAM(color))); }
COLORREF CTreeCtrl::GetBkColor() const { return COLORREF(Send(m_hWnd, TVM_GETBKCOLOR, 0, 0)); }
COLORREF CTreeCtrl::SetTextColor(COLORREF color) { return COLORREF(Send(m_hWnd, TVM_SETTEXTCOLOR, 0, LPARAM(color))); }
COLORREF CTreeCtrl::GetTextColor() const { return COLORREF(Send(m_hWnd, TVM_GETTEXTCOLOR, 0, 0)); }

// Returns the list used before. The control destroys neither list, so both stay the caller's to
// dispose of.
HIMAGELIST CTreeCtrl::SetImageList(HIMAGELIST list, int which)
{
    return reinterpret_cast<HIMAGELIST>(Send(m_hWnd, TVM_SETIMAGELIST, WPARAM(which), reinterpret_cast<LPARAM>(list)));
}

HIMAGELIST CTreeCtrl::GetImageList(int which) const
{
    return reinterpret_cast<HIMAGELIST>(Send(m_hWnd, TVM_GETIMAGELIST, WPARAM(which), 0));
}

HTREEITEM CTreeCtrl::HitTest(Point pt, UINT* flags) const
{
    TVHITTESTINFO info;
    info.pt = pt;
    HTREEITEM item = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return item;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const
{
    return AsItem(Send(m_hWnd, TVM_HITTEST, 0, PtrToLParam(info)));
}

// False when the item is unknown or lies under a closed ancestor; rect may be null to ask just
// that.
bool CTreeCtrl::GetItemRect(HTREEITEM item, Rect* rect, bool textOnly) const
{
    TVITEMRECT r;
    r.hItem = item;
    if (!Send(m_hWnd, TVM_GETITEMRECT, textOnly ? 1 : 0, PtrToLParam(&r)))
        return false;
    if (rect)
        *rect = r.rc;
    return true;
}

// The control builds a new list for every call and keeps no handle to it, so the returned object
// is its one holder. Null when the item is unknown.
std::unique_ptr<CImageList> CTreeCtrl::CreateDragImage(HTREEITEM item)
{
    HIMAGELIST list = reinterpret_cast<HIMAGELIST>(Send(m_hWnd, TVM_CREATEDRAGIMAGE, 0, FromItem(item)));
    if (!list)
        return nullptr;
    auto image = std::make_unique<CImageList>();
    image->Attach(list);
    return image;
}

} // namespace plat
