/*
 * Keeps menus as trees of item records, where a handle points at its record and LiveMenu decides
 * whether it may still be used. The public editing calls are thin: they set or clear the
 * owner-draw flag to suit their overload and end in Insert, Modify or Take. FindMenuItem resolves
 * positions and command ids for edits and queries alike. It returns a pointer into the holder's
 * item vector, good only until items are added to or erased from that vector. DestroyMenuTree ends
 * a menu together with its popups.
 */
#include "platform/ui/menu.h"

#include "platform/ui/cmenu.h"
#include "platform/ui/handle_husks.h"
#include "platform/ui/menu_internal.h"
#include "platform/ui/system_metrics.h"


namespace plat {

namespace {

HuskTable<MenuObject>& Menus()
{
    static auto* table = new HuskTable<MenuObject>; // menus may outlive static destruction
    return *table;
}

HMENU NewMenu(bool popup)
{
    HMENU menu = Menus().Make();
    menu->popup = popup;
    return menu;
}

// MF_BYPOSITION is left out because it says how to find an item, not what the item is. A stored
// copy would show up in GetMenuState.
constexpr UINT kStoredFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR;

// The item an Append/Insert/Modify call describes; false when the popup
// it names is not a live menu.
bool MakeItem(UINT flags, UINT_PTR idOrPopup, std::u16string_view text, UINT_PTR itemData, MenuItemRecord* out)
{
    // Filled locally, so *out is untouched when the popup is refused. A separator's id is dropped
    // and stays 0, and an owner-drawn item gets no text here.
    MenuItemRecord item;
    item.flags = flags & kStoredFlags;
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        if (!LiveMenu(item.popup))
            return false;
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = UINT(idOrPopup);
    }
    if (flags & MF_OWNERDRAW)
        item.itemData = itemData;
    else
        item.text = std::u16string(text);
    *out = std::move(item);
    return true;
}

// Does nothing for a dead handle, so the walk can pass a popup that was destroyed earlier on its
// own while its parent still named it.
void DestroyMenuTree(HMENU menu)
{
    MenuObject* m = LiveMenu(menu);
    if (!m)
        return;
    // The menu is retired and its items are moved out before the recursion, so a menu met again
    // further down stops at the check above.
    Menus().Retire(m);
    m->alive = false;
    std::vector<MenuItemRecord> items = std::move(m->items);
    m->items.clear();
    for (MenuItemRecord& item : items)
        if (item.popup)
            DestroyMenuTree(item.popup);
    if (m->attached) {
        m->attached->m_hMenu = nullptr;
        m->attached = nullptr;
    }
    if (m->wrapper)
        m->wrapper->m_hMenu = nullptr; // the husk keeps it for pointers handed out
}

// Popups and separators are passed over by kind, since both hold id 0 and a separator would
// otherwise answer a search for 0. *owner is written only on a match.
MenuItemRecord* FindByCommand(MenuObject* m, UINT id, HMENU* owner)
{
    for (MenuItemRecord& item : m->items) {
        if (!item.popup && !(item.flags & MF_SEPARATOR) && item.id == id) {
            if (owner)
                *owner = m;
            return &item;
        }
        if (item.popup)
            if (MenuObject* sub = LiveMenu(item.popup))
                if (MenuItemRecord* found = FindByCommand(sub, id, owner))
                    return found;
    }
    return nullptr;
}

// By command, the new item goes in front of the match, in the menu that holds the match, which may
// be a popup nested below the one passed in.
bool Insert(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::u16string_view text, UINT_PTR itemData)
{
    MenuObject* m = LiveMenu(menu);
    MenuItemRecord item;
    if (!m || !MakeItem(flags, idOrPopup, text, itemData, &item))
        return false;
    HMENU holder = menu;
    // Starts as an append; only a position inside the list replaces it.
    std::size_t index = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (position < m->items.size())
            index = position;
    } else {
        MenuItemRecord* at = FindMenuItem(menu, position, MF_BYCOMMAND, &holder);
        if (!at)
            return false;
        index = std::size_t(at - holder->items.data());
    }
    holder->items.insert(holder->items.begin() + std::ptrdiff_t(index), std::move(item));
    return true;
}

// The same flags find the item and describe its replacement, so nothing of the old state carries
// over: a check mark that isn't passed again is lost.
bool Modify(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::u16string_view text, UINT_PTR itemData)
{
    MenuItemRecord replacement;
    MenuItemRecord* item = FindMenuItem(menu, position, flags);
    if (!item || !MakeItem(flags, idOrPopup, text, itemData, &replacement))
        return false;
    // Read before the record is overwritten, and destroyed only afterwards. The comparison spares
    // a popup that is passed in again as the new item's popup.
    HMENU oldPopup = item->popup;
    *item = std::move(replacement);
    if (oldPopup && oldPopup != item->popup)
        DestroyMenuTree(oldPopup);
    return true;
}

bool Take(HMENU menu, UINT position, UINT flags, bool destroyPopup)
{
    HMENU holder = nullptr;
    MenuItemRecord* item = FindMenuItem(menu, position, flags, &holder);
    if (!item)
        return false;
    // Saved first, because after the erase item no longer points at this record.
    HMENU popup = item->popup;
    holder->items.erase(holder->items.begin() + (item - holder->items.data()));
    if (popup && destroyPopup)
        DestroyMenuTree(popup);
    return true;
}

// Works depth first: a popup's menu is complete before it joins its parent. A failure destroys
// what this level has built and returns null, which makes the levels above do the same.
HMENU BuildFromTable(const std::vector<MenuTemplateItem>& items, bool popup)
{
    HMENU menu = NewMenu(popup);
    for (const MenuTemplateItem& t : items) {
        bool isPopup = !t.popup.empty() || (t.flags & MF_POPUP);
        bool ok = false;
        if (isPopup) {
            if (t.popup.empty()) {
                DestroyMenuTree(menu);
                return nullptr;
            }
            HMENU sub = BuildFromTable(t.popup, true);
            ok = sub && AppendMenu(menu, (t.flags | MF_POPUP) & ~MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub), t.text);
            // Until the append succeeds no menu owns sub, so destroying the half-built parent
            // would not reach it.
            if (!ok && sub)
                DestroyMenuTree(sub);
        } else if (t.flags & MF_OWNERDRAW) {
            // The item-data overload stores no text, so the table's text is written afterwards
            // into the item just added, at the last position.
            ok = AppendMenu(menu, t.flags, t.id, t.itemData);
            if (ok)
                FindMenuItem(menu, GetMenuItemCount(menu) - 1, MF_BYPOSITION)->text = std::u16string(t.text);
        } else {
            ok = AppendMenu(menu, t.flags, t.id, t.text);
        }
        if (!ok) {
            DestroyMenuTree(menu);
            return nullptr;
        }
    }
    return menu;
}

} // namespace

MenuObject* LiveMenu(HMENU menu)
{
    return Menus().Live(menu);
}

MenuItemRecord* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner)
{
    MenuObject* m = LiveMenu(menu);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (owner)
            *owner = m;
        return &m->items[item];
    }
    return FindByCommand(m, item, owner);
}

HMENU CreateMenu()
{
    return NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

HMENU LoadMenuIndirect(const MenuTemplate& menuTemplate)
{
    return BuildFromTable(menuTemplate.items, false);
}

bool DestroyMenu(HMENU menu)
{
    if (!LiveMenu(menu))
        return false;
    DestroyMenuTree(menu);
    return true;
}

bool IsMenu(HMENU menu)
{
    return LiveMenu(menu) != nullptr;
}

bool AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, std::u16string_view text)
{
    // kNoMenuItem lies past the end of the list, so together with MF_BYPOSITION it makes Insert
    // append. MF_OWNERDRAW is cleared because MakeItem would otherwise drop the text.
    return Insert(menu, kNoMenuItem, (flags & ~MF_OWNERDRAW) | MF_BYPOSITION, idOrPopup, text, 0);
}

bool AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData)
{
    return Insert(menu, kNoMenuItem, flags | MF_OWNERDRAW | MF_BYPOSITION, idOrPopup, {}, itemData);
}

bool InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::u16string_view text)
{
    return Insert(menu, position, flags & ~MF_OWNERDRAW, idOrPopup, text, 0);
}

bool InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData)
{
    return Insert(menu, position, flags | MF_OWNERDRAW, idOrPopup, {}, itemData);
}

bool ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::u16string_view text)
{
    return Modify(menu, position, flags & ~MF_OWNERDRAW, idOrPopup, text, 0);
}

bool ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData)
{
    return Modify(menu, position, flags | MF_OWNERDRAW, idOrPopup, {}, itemData);
}

bool DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return Take(menu, position, flags, true);
}

bool RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return Take(menu, position, flags, false);
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItemRecord* r = FindMenuItem(menu, item, flags);
    if (!r)
        return kNoMenuItem;
    UINT old = r->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together: MF_DISABLED on a grayed item leaves it disabled only, and
    // passing neither bit enables it.
    r->flags = (r->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItemRecord* r = FindMenuItem(menu, item, flags);
    if (!r)
        return kNoMenuItem;
    UINT old = r->flags & MF_CHECKED;
    r->flags = (r->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItemRecord* r = FindMenuItem(menu, item, flags);
    if (!r)
        return kNoMenuItem;
    // A plain popup of two items gives 0x0210. A popup destroyed on its own counts as -1, which
    // appears here as 255 items.
    if (r->popup) // the platform's form: the popup's item count in the high byte
        return (r->flags & 0xFF) | (UINT(GetMenuItemCount(r->popup) & 0xFF) << 8);
    return r->flags;
}

int GetMenuItemCount(HMENU menu)
{
    MenuObject* m = LiveMenu(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    MenuItemRecord* r = position < 0 ? nullptr : FindMenuItem(menu, UINT(position), MF_BYPOSITION);
    // A separator passes this test and returns its id, 0, so 0 and kNoMenuItem mean different
    // things to the caller.
    if (!r || r->popup)
        return kNoMenuItem;
    return r->id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    MenuItemRecord* r = position < 0 ? nullptr : FindMenuItem(menu, UINT(position), MF_BYPOSITION);
    return r ? r->popup : nullptr;
}

std::u16string GetMenuString(HMENU menu, UINT item, UINT flags)
{
    MenuItemRecord* r = FindMenuItem(menu, item, flags);
    return r ? r->text : std::u16string();
}

bool GetMenuItemInfo(HMENU menu, UINT item, bool byPosition, MenuItemInfo* info)
{
    MenuItemRecord* r = FindMenuItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!r || !info)
        return false;
    info->flags = r->flags;
    info->id = r->id;
    info->subMenu = r->popup;
    info->text = r->text;
    info->itemData = r->itemData;
    return true;
}

LONG_PTR GetMenuCheckMarkDimensions()
{
    return LONG_PTR(MAKELONG(unsigned(GetSystemMetrics(SM_CXMENUCHECK)), unsigned(GetSystemMetrics(SM_CYMENUCHECK))));
}

} // namespace plat
