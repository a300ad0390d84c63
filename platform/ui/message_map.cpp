/*
 * Finds the handler for a message by walking tables of entries chained from the most derived class
 * to its bases. Dispatch runs matching handlers until one takes the message, while Handles walks
 * the same chain without calling any. Both leave the decision on a single entry to Matches.
 */
#include "platform/ui/message_map.h"

namespace plat {

MessageMap::MessageMap(const MessageMap* base, std::vector<MessageMapEntry> entries)
    : m_base(base)
    , m_entries(std::move(entries))
{
}

bool MessageMap::Matches(const MessageMapEntry& e, UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (message < e.message || message > e.lastMessage)
        return false;
    if (message == WM_COMMAND) {
        // Menus and accelerators (no control) count as code 0.
        UINT code = lParam ? HIWORD(wParam) : 0;
        UINT id = LOWORD(wParam);
        return code == e.code && id >= e.firstId && id <= e.lastId;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* header = LParamToPtr<const NMHDR>(lParam);
        return header && header->code == e.code && header->idFrom >= e.firstId && header->idFrom <= e.lastId;
    }
    // Reflected entries compare the code but no id, since the message is already about the control
    // that owns the table.
    if (message == WM_REFLECT_BASE + WM_COMMAND)
        return HIWORD(wParam) == e.code;
    if (message == WM_REFLECT_BASE + WM_NOTIFY) {
        const NMHDR* header = LParamToPtr<const NMHDR>(lParam);
        return header && header->code == e.code;
    }
    return true;
}

bool MessageMap::Dispatch(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) const
{
    for (const MessageMap* map = this; map; map = map->m_base)
        for (const MessageMapEntry& e : map->m_entries)
            if (Matches(e, message, wParam, lParam) && e.handler(wnd, message, wParam, lParam, result))
                return true;
    return false;
}

bool MessageMap::Handles(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // True only means that an entry matches; Dispatch can still return false when the handler
    // declines, as CtlColor does for a null brush.
    for (const MessageMap* map = this; map; map = map->m_base)
        for (const MessageMapEntry& e : map->m_entries)
            if (Matches(e, message, wParam, lParam))
                return true;
    return false;
}

} // namespace plat
