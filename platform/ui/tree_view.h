// Tree views: the layer's "SysTreeView32" window class and CTreeCtrl, the
// class the system's trees derive from (CDatumTree).
//
// Items (tree_items.h): text, normal and selected image (indices into the
// normal image list), state, a LPARAM of item data, and children in their
// insertion order (TVI_FIRST, TVI_LAST, after a sibling, or TVI_SORT by
// text). Handles of deleted items are refused.
//
// Showing: rows of one height (the font's or the images', whichever is
// taller), each indented by its depth times the indent (19 pixels; one more
// indent with TVS_LINESATROOT), with dotted lines (TVS_HASLINES), a plus or
// minus box for items with children (TVS_HASBUTTONS), the image and the
// label in the window's font (the CJK page font unless set). The selection
// shows in the highlight colours while the tree has the focus, in the
// button face otherwise with TVS_SHOWSELALWAYS; the drop target in the
// highlight colours. Scroll bars (inside the control) appear when the rows
// or labels do not fit; the horizontal offset is the horizontal bar's
// position, so whoever sets that position moves the labels.
//
// Custom draw: each paint sends NM_CUSTOMDRAW (NMTVCUSTOMDRAW) to the parent
// with CDDS_PREPAINT; an answer of CDRF_NOTIFYITEMDRAW brings
// CDDS_ITEMPREPAINT for every shown row (the row's rectangle, the item's
// handle, state and data, its depth, and the text and background colours the
// tree would use, which the owner may change), CDRF_NOTIFYPOSTERASE brings
// CDDS_POSTERASE after the background is filled, CDRF_NOTIFYPOSTPAINT the
// post-paint stages. An item answer of CDRF_SKIPDEFAULT leaves the row to
// the owner.
//
// Expanding: the user (the button, a double click the parent leaves,
// Right, Left, + and -) or TVM_EXPAND opens and closes items.
// TVN_ITEMEXPANDING comes first (a nonzero answer refuses; the handler may
// fill or empty the item's children, which is how items are filled lazily),
// then TVN_ITEMEXPANDED. TVM_EXPAND and EnsureVisible send them only until
// the item was expanded once (TVIS_EXPANDEDONCE); the user's opening sends
// them every time. TVE_COLLAPSERESET also removes the children and clears
// TVIS_EXPANDEDONCE.
//
// Selecting: a click on an item, Up, Down, Home, End, Page Up and Page Down,
// and SelectItem send TVN_SELCHANGING (nonzero refuses) and TVN_SELCHANGED
// with the old and new item and how (TVC_BYMOUSE, TVC_BYKEYBOARD,
// TVC_UNKNOWN); collapsing over the selection or deleting it selects the
// collapsed item, or the deleted item's next sibling, previous sibling or
// parent.
//
// Other notifications (WM_NOTIFY to the parent): NM_CLICK, NM_DBLCLK
// (nonzero keeps the default expand or collapse from happening), NM_RCLICK
// at a right press, NM_SETFOCUS, NM_KILLFOCUS, TVN_KEYDOWN, TVN_DELETEITEM
// for every item that goes, TVN_BEGINDRAG when the pointer moves more than
// the drag distance with the left button down on an item (not with
// TVS_DISABLEDRAGDROP); the tree then lets go of the mouse, for the parent
// to capture it.
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/image_list.h"
#include "platform/ui/tree_items.h"

#include <memory>
#include <string>

namespace plat {

inline constexpr char16_t WC_TREEVIEW[] = u"SysTreeView32";

inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_NOTOOLTIPS = 0x0080;

inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVE_COLLAPSERESET = 0x8000;

inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;

inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;
inline constexpr UINT TVHT_TORIGHT = 0x0400;
inline constexpr UINT TVHT_TOLEFT = 0x0800;

inline constexpr int TVSIL_NORMAL = 0;
inline constexpr int TVSIL_STATE = 2;

inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

inline constexpr UINT TVN_KEYDOWN = UINT(-412);
inline constexpr UINT TVN_SELCHANGING = UINT(-450);
inline constexpr UINT TVN_SELCHANGED = UINT(-451);
inline constexpr UINT TVN_ITEMEXPANDING = UINT(-454);
inline constexpr UINT TVN_ITEMEXPANDED = UINT(-455);
inline constexpr UINT TVN_BEGINDRAG = UINT(-456);
inline constexpr UINT TVN_BEGINRDRAG = UINT(-457);
inline constexpr UINT TVN_DELETEITEM = UINT(-458);

inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
inline constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
inline constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
inline constexpr UINT TVM_CREATEDRAGIMAGE = TV_FIRST + 18;
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
inline constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
inline constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
inline constexpr UINT TVM_SETBKCOLOR = TV_FIRST + 29;
inline constexpr UINT TVM_SETTEXTCOLOR = TV_FIRST + 30;
inline constexpr UINT TVM_GETBKCOLOR = TV_FIRST + 31;
inline constexpr UINT TVM_GETTEXTCOLOR = TV_FIRST + 32;
inline constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;
inline constexpr UINT TVM_INSERTITEM = TV_FIRST + 50;
inline constexpr UINT TVM_GETITEM = TV_FIRST + 62;
inline constexpr UINT TVM_SETITEM = TV_FIRST + 63;

// What the item messages carry. For TVM_GETITEM the text comes back in
// text, cut to cchTextMax - 1 units when cchTextMax is set.
struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    std::u16string text;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};

struct TVINSERTSTRUCT {
    HTREEITEM hParent = TVI_ROOT;
    HTREEITEM hInsertAfter = TVI_LAST;
    TVITEM item;
};

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0; // TVC_* for selections, TVE_* for expansions
    TVITEM itemOld;
    TVITEM itemNew;
    Point ptDrag;    // client coordinates (TVN_BEGINDRAG)
};

struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iLevel = 0;
};

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

struct TVHITTESTINFO {
    Point pt; // client coordinates
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

// TVM_GETITEMRECT's lParam: the item in, its rectangle out.
struct TVITEMRECT {
    HTREEITEM hItem = nullptr;
    Rect rc;
};

class CTreeCtrl : public CWnd {
public:
    bool Create(DWORD style, const Rect& rect, HWND parent, int id);

    HTREEITEM InsertItem(const TVINSERTSTRUCT& insert);
    HTREEITEM InsertItem(UINT mask, std::u16string_view text, int image, int selectedImage, UINT state,
        UINT stateMask, LPARAM param, HTREEITEM parent, HTREEITEM after);
    HTREEITEM InsertItem(std::u16string_view text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(std::u16string_view text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
        HTREEITEM after = TVI_LAST);
    bool DeleteItem(HTREEITEM item);
    bool DeleteAllItems();

    bool GetItem(TVITEM* item) const;
    bool SetItem(const TVITEM& item);
    std::u16string GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, std::u16string_view text);
    LPARAM GetItemData(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, LPARAM data);
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    bool SetItemState(HTREEITEM item, UINT state, UINT mask);
    bool ItemHasChildren(HTREEITEM item) const;

    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }

    bool Select(HTREEITEM item, UINT code);
    bool SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    bool SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    bool SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
    bool Expand(HTREEITEM item, UINT code);
    bool EnsureVisible(HTREEITEM item);

    UINT GetCount() const;
    // The rows that show whole.
    UINT GetVisibleCount() const;
    UINT GetIndent() const;
    void SetIndent(UINT indent);
    int GetItemHeight() const;
    int SetItemHeight(int height);
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;

    // Returns the list set before (not owned by the tree).
    HIMAGELIST SetImageList(HIMAGELIST list, int which);
    HIMAGELIST SetImageList(CImageList* list, int which) { return SetImageList(list ? list->m_hImageList : nullptr, which); }
    HIMAGELIST GetImageList(int which) const;

    HTREEITEM HitTest(Point pt, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    bool GetItemRect(HTREEITEM item, Rect* rect, bool textOnly) const;
    // The item's image and label as a one-image list, owned by the caller.
    std::unique_ptr<CImageList> CreateDragImage(HTREEITEM item);
};

} // namespace plat
