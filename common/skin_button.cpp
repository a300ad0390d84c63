/*
 * Keeps the state of a push button in step with presses, releases and focus changes, and chooses
 * the picture for it. The handlers set m_state, which the base class's hover timer also sets, and
 * the base class asks ChooseImage for the picture each time it draws. Default() hands the message
 * on to the platform button, which does the clicking.
 */
#include "common/skin_button.h"

const plat::MessageMap& CSkinButton::GetMessageMap() const
{
    static const plat::MessageMap map(&CSkinButtonBase::GetMessageMap(), {
        plat::on::LButtonDown(&CSkinButton::OnLButtonDown),
        plat::on::LButtonUp(&CSkinButton::OnLButtonUp),
        plat::on::LButtonDblClk(&CSkinButton::OnLButtonDblClk),
        plat::on::KillFocus(&CSkinButton::OnKillFocus),
    });
    return map;
}

int CSkinButton::LoadBitmaps(unsigned normal, unsigned hover, unsigned pressed, unsigned disabled)
{
    return m_images.LoadResources(normal, hover, pressed, disabled);
}

void CSkinButton::SetState(int state)
{
    if (state < 1 || state > 3)
        return;
    m_state = state;
    Draw();
}

const plat::Bitmap& CSkinButton::ChooseImage() const
{
    // A picture that is not loaded is passed over: a disabled button in state 3 without a disabled
    // picture shows the pressed one.
    if (!IsWindowEnabled() && m_images.disabled)
        return m_images.disabled;
    if (m_state == 3 && m_images.pressed)
        return m_images.pressed;
    if (m_state == 2 && m_images.hover)
        return m_images.hover;
    return m_images.normal;
}

void CSkinButton::OnLButtonDown(plat::UINT, plat::Point)
{
    if (!IsWindowVisible())
        return;
    m_state = 3;
    Default();
    Draw();
}

void CSkinButton::OnLButtonUp(plat::UINT, plat::Point)
{
    if (!IsWindowVisible())
        return;
    m_state = 2;
    Draw();
    Default();
}

void CSkinButton::OnLButtonDblClk(plat::UINT, plat::Point point)
{
    m_state = 3;
    plat::Rect client;
    GetClientRect(&client);
    if (client.Contains(point)) {
        Default();
        Draw();
    }
}

void CSkinButton::OnKillFocus(plat::HWND)
{
    Default();
    // A button already in state 1 is not repainted.
    if (m_state != 1) {
        m_state = 1;
        Invalidate(false);
    }
}
