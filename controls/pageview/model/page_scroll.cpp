/*
 * Turns pointer moves into a clamped view position, measuring each move from the point of the
 * previous one.
 */
#include "controls/pageview/model/page_scroll.h"

#include <algorithm>

void CPageScroll::Reset()
{
    m_position = {};
    m_grab = {};
    m_grabbing = false;
}

bool CPageScroll::Drag(plat::Point point, plat::Size limit)
{
    if (!m_grabbing) {
        m_grab = point;
        m_grabbing = true;
        return false;
    }
    const plat::Point next {
        std::clamp(m_position.x + m_grab.x - point.x, 0, std::max(limit.cx, 0)),
        std::clamp(m_position.y + m_grab.y - point.y, 0, std::max(limit.cy, 0)),
    };
    const bool changed = next != m_position;
    // The grab point follows the pointer even at a limit, so dragging back moves the view at once.
    m_grab = point;
    m_position = next;
    return changed;
}
