/*
 * Draws a skinned button and runs its hover timer. Paint messages, owner-draw requests and state
 * changes all end in Draw, which asks the derived class for the picture. A mouse move only starts
 * the timer; OnTimer then sets m_state from the pointer's position and draws.
 */
#include "common/skin_button_base.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_tree.h"

const plat::MessageMap& CSkinButtonBase::GetMessageMap() const
{
    static const plat::MessageMap map(&plat::CButton::GetMessageMap(), {
        plat::on::MouseMove(&CSkinButtonBase::OnMouseMove),
        plat::on::Timer(&CSkinButtonBase::OnTimer),
        plat::on::Paint(&CSkinButtonBase::OnPaint),
    });
    return map;
}

int CSkinButtonBase::LoadBitmapFiles(const char* normal, const char* hover, const char* pressed,
    const char* disabled)
{
    return m_images.LoadFiles(normal, hover, pressed, disabled);
}

void CSkinButtonBase::Draw()
{
    // Callers need not check anything first: without a window, a picture or a device context, Draw
    // leaves the screen as it is.
    if (!m_hWnd)
        return;
    const plat::Bitmap& image = ChooseImage();
    if (!image)
        return;
    std::unique_ptr<plat::DC> window = GetDC();
    if (!window)
        return;
    std::unique_ptr<plat::DC> memory = plat::DC::CreateCompatibleDC(window.get());
    if (!memory->SelectObject(image))
        return;
    plat::Rect client;
    GetClientRect(&client);
    const plat::Size size = image.GetSize();
    if (client.Width() == size.cx && client.Height() == size.cy)
        window->BitBlt(0, 0, size.cx, size.cy, memory.get(), 0, 0, plat::SRCCOPY);
    else
        window->StretchBlt(0, 0, client.Width(), client.Height(), memory.get(), 0, 0, size.cx, size.cy, plat::SRCCOPY);
}

void CSkinButtonBase::DrawItem(plat::DRAWITEMSTRUCT*)
{
    Draw();
}

void CSkinButtonBase::OnMouseMove(plat::UINT flags, plat::Point point)
{
    if (!IsWindowVisible())
        return;
    // Setting a timer under an id already in use restarts it, so a stream of moves keeps putting
    // off the decision.
    SetTimer(plat::UINT_PTR(GetDlgCtrlID()), kSkinHoverDelayMs);
    if (plat::HWND parent = plat::GetParent(m_hWnd)) {
        plat::MapWindowPoints(m_hWnd, parent, &point, 1);
        plat::PostMessage(parent, plat::WM_MOUSEMOVE, flags, plat::LParamFromPoint(point));
    }
    Default();
}

void CSkinButtonBase::OnTimer(plat::UINT_PTR id)
{
    if (id != plat::UINT_PTR(GetDlgCtrlID()))
        return;
    // A timer repeats until it is killed; this makes it fire once per rest.
    KillTimer(id);
    plat::Rect onScreen;
    GetClientRect(&onScreen);
    ClientToScreen(&onScreen);
    plat::Point cursor;
    plat::GetCursorPos(&cursor);
    m_state = onScreen.Contains(cursor) ? 2 : 1;
    Draw();
}

void CSkinButtonBase::OnPaint()
{
    // Draw paints through GetDC, which does not clear the update region. Without this call the
    // paint message would keep coming back.
    ValidateRect(nullptr);
    Draw();
}
