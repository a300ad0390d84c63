/*
 * Builds the whole menu from tables and cuts the edit menu out of it. The edit items and the
 * punctuation items are each made by one function and used in two sub-menus, so a change to either
 * list shows in both.
 */
#include "controls/pageview/control/edit_menu.h"

#include "controls/pageview/control/folioc_ids.h"

#include <array>
#include <vector>

namespace {

using plat::MenuTemplateItem;

// A name's position is its command's offset from kCommandFirstPunctuation. Several names repeat,
// so only the command number tells those items apart.
constexpr std::array<std::u16string_view, folioc::kPunctuationCommands> kPunctuationNames = {
    u"逗号", u"句号", u"顿号", u"冒号", u"分号", u"省略号", u"方括号", u"方括号", u"圆括号",
    u"圆括号", u"单引号", u"单引号", u"双引号", u"双引号", u"书名号", u"竖线", u"重点号",
};

std::vector<MenuTemplateItem> EditItems()
{
    return {
        { u"SelAll", folioc::kCommandSelectAll },
        { u"UnSel", folioc::kCommandUnselect },
        { u"Copy", folioc::kCommandCopy },
        { u"打开写字板", folioc::kCommandWordPad },
    };
}

std::vector<MenuTemplateItem> PunctuationItems()
{
    std::vector<MenuTemplateItem> items;
    for (int i = 0; i < folioc::kPunctuationCommands; ++i)
        items.push_back({ kPunctuationNames[size_t(i)], folioc::kCommandFirstPunctuation + plat::UINT(i) });
    return items;
}

plat::MenuTemplate MakeTemplate()
{
    std::vector<MenuTemplateItem> note { { u"书签", folioc::kCommandBookmark } };
    for (MenuTemplateItem& item : PunctuationItems())
        note.push_back(item);
    std::vector<MenuTemplateItem> back = EditItems();
    back.push_back({ u"添加标点", 0, plat::MF_POPUP, PunctuationItems() });
    return { folioc::kMenuResource,
        {
            { u"Page", 0, plat::MF_POPUP, EditItems() },
            { u"Note", 0, plat::MF_POPUP, note },
            { u"back", 0, plat::MF_POPUP, back },
        } };
}

} // namespace

const plat::MenuTemplate& FoliocMenuTemplate()
{
    static const plat::MenuTemplate menu = MakeTemplate();
    return menu;
}

std::u16string_view PunctuationMenuName(int index)
{
    return index >= 0 && index < folioc::kPunctuationCommands ? kPunctuationNames[size_t(index)] : std::u16string_view();
}

plat::HMENU LoadEditMenu()
{
    plat::HMENU menu = plat::LoadMenuIndirect(FoliocMenuTemplate());
    if (!menu)
        return nullptr;
    // RemoveMenu detaches the sub-menu without destroying it. It has to come before DestroyMenu,
    // which destroys a menu together with the sub-menus still attached and would leave the caller
    // a dead handle.
    plat::HMENU page = plat::GetSubMenu(menu, 0);
    if (page)
        plat::RemoveMenu(menu, 0, plat::MF_BYPOSITION);
    plat::DestroyMenu(menu);
    return page;
}
