/*
 * Holds the latched flag and picks the picture to draw; a change only invalidates the window,
 * leaving the drawing to a later paint.
 */
#include "common/skin_toggle_button.h"

void CSkinToggleButton::SetChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    if (m_hWnd)
        Invalidate(false);
}

const plat::Bitmap& CSkinToggleButton::ChooseImage() const
{
    // A missing picture falls through: disabled and checked without a disabled picture gives the
    // checked one.
    if (!IsWindowEnabled() && m_images.disabled)
        return m_images.disabled;
    if (m_checked && m_images.pressed)
        return m_images.pressed;
    if (m_state == 2 && m_images.hover)
        return m_images.hover;
    return m_images.normal;
}
