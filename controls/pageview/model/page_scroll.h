// Drag scrolling of a view larger than the window: the page moves with the
// pointer while the left button is held, and the position stays between 0
// and a limit on each axis. Every move takes the new position, 0 included,
// so a view dragged back reaches its start.
#pragma once

#include "platform/gdi/gdi_types.h"

class CPageScroll {
public:
    // Position 0, no grab.
    void Reset();
    // The left button is up: the next drag starts a new grab.
    void Release() { m_grabbing = false; }
    // A move with the left button down. The first one records the grab
    // point; each later one moves the view by the distance dragged (to the
    // right and down scrolls left and up), held between 0 and limit. True
    // when the position changed.
    bool Drag(plat::Point point, plat::Size limit);

    plat::Point Position() const { return m_position; }
    bool Grabbing() const { return m_grabbing; }

private:
    plat::Point m_position;
    plat::Point m_grab;
    bool m_grabbing = false;
};
