/*
 * Ties C++ menu objects to menu handles and forwards menu operations to the handle functions. The
 * link runs both ways: the object holds the handle, and the live menu record points back at the
 * object attached to it. A menu without an attached object gets a wrapper on demand, owned by the
 * menu record itself. Attach, Detach and DestroyMenu keep both ends in step, and the routing
 * functions follow the link back from the menu being tracked to its object.
 */
#include "platform/ui/cmenu.h"

#include "platform/ui/cwnd.h"
#include "platform/ui/menu_internal.h"
#include "platform/ui/popup_menu.h"

namespace plat {

// Makes the wrapper on the first request and returns the same one afterwards. The record owns it,
// so callers must not delete it or keep it past the menu's life; a dead handle gives null.
CMenu* WrapperFor(HMENU menu)
{
    MenuObject* m = LiveMenu(menu);
    if (!m)
        return nullptr;
    if (!m->wrapper) {
        m->wrapper = std::make_unique<CMenu>();
        m->wrapper->m_hMenu = menu;
        // Without this flag the wrapper's destructor would call DestroyMenu on the menu that owns
        // it.
        m->wrapper->m_wrapper = true;
    }
    return m->wrapper.get();
}

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    if (!m_wrapper)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (CMenu* attached = FromHandlePermanent(menu))
        return attached;
    return WrapperFor(menu);
}

CMenu* CMenu::FromHandlePermanent(HMENU menu)
{
    MenuObject* m = LiveMenu(menu);
    return m ? m->attached : nullptr;
}

bool CMenu::Attach(HMENU menu)
{
    MenuObject* m = LiveMenu(menu);
    // The test for a dead menu has to come before the look at its attached pointer.
    if (m_wrapper || m_hMenu || !m || m->attached)
        return false;
    m->attached = this;
    m_hMenu = menu;
    return true;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    // A wrapper stays bound to its menu, so it hands out the handle without letting go.
    if (m_wrapper)
        return menu;
    if (MenuObject* m = LiveMenu(menu); m && m->attached == this)
        m->attached = nullptr;
    m_hMenu = nullptr;
    return menu;
}

bool CMenu::CreateMenu()
{
    // Testing for a held handle first avoids creating a menu that Attach would then refuse,
    // leaving it without an owner.
    return !m_hMenu && Attach(plat::CreateMenu());
}

bool CMenu::CreatePopupMenu()
{
    return !m_hMenu && Attach(plat::CreatePopupMenu());
}

bool CMenu::LoadMenu(const MenuTemplate& menuTemplate)
{
    if (m_hMenu)
        return false;
    HMENU menu = LoadMenuIndirect(menuTemplate);
    if (!menu)
        return false;
    return Attach(menu);
}

bool CMenu::DestroyMenu()
{
    if (m_wrapper)
        return false;
    // Detaching first clears both links, so the menu does not go away while its record still
    // points here; with no menu held the result is false.
    HMENU menu = Detach();
    return menu && plat::DestroyMenu(menu);
}

CMenu* CMenu::GetSubMenu(int position) const
{
    HMENU sub = plat::GetSubMenu(m_hMenu, position);
    return sub ? FromHandle(sub) : nullptr;
}

int CMenu::GetMenuItemCount() const { return plat::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return plat::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return plat::GetMenuState(m_hMenu, item, flags); }
std::u16string CMenu::GetMenuString(UINT item, UINT flags) const { return plat::GetMenuString(m_hMenu, item, flags); }

bool CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, std::u16string_view text)
{
    return plat::AppendMenu(m_hMenu, flags, idOrPopup, text);
}

bool CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData)
{
    return plat::AppendMenu(m_hMenu, flags, idOrPopup, itemData);
}

bool CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, std::u16string_view text)
{
    return plat::InsertMenu(m_hMenu, position, flags, idOrPopup, text);
}

bool CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData)
{
    return plat::InsertMenu(m_hMenu, position, flags, idOrPopup, itemData);
}

bool CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, std::u16string_view text)
{
    return plat::ModifyMenu(m_hMenu, position, flags, idOrPopup, text);
}

bool CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData)
{
    return plat::ModifyMenu(m_hMenu, position, flags, idOrPopup, itemData);
}

bool CMenu::DeleteMenu(UINT position, UINT flags) { return plat::DeleteMenu(m_hMenu, position, flags); }
bool CMenu::RemoveMenu(UINT position, UINT flags) { return plat::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT flags) { return plat::EnableMenuItem(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT flags) { return plat::CheckMenuItem(m_hMenu, item, flags); }

int CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const Rect* rect)
{
    return plat::TrackPopupMenu(m_hMenu, flags, x, y, owner ? owner->m_hWnd : nullptr, rect);
}

void CMenu::DrawItem(DRAWITEMSTRUCT*) { }
void CMenu::MeasureItem(MEASUREITEMSTRUCT*) { }

bool CMenu::RouteDrawItem(DRAWITEMSTRUCT* item)
{
    // Looks for an attached object and not a wrapper, since a wrapper is a plain CMenu whose
    // DrawItem does nothing; a null item also ends here.
    CMenu* object = item && item->CtlType == ODT_MENU ? FromHandlePermanent(TrackedMenu()) : nullptr;
    if (!object)
        return false;
    object->DrawItem(item);
    return true;
}

bool CMenu::RouteMeasureItem(MEASUREITEMSTRUCT* item)
{
    CMenu* object = item && item->CtlType == ODT_MENU ? FromHandlePermanent(TrackedMenu()) : nullptr;
    if (!object)
        return false;
    object->MeasureItem(item);
    return true;
}

} // namespace plat
