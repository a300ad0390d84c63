// What the two skinned button classes (CSkinButton, CSkinToggleButton)
// share: an owner-drawn dialog button, attached by subclassing, that draws
// one of its pictures over its client area and follows the pointer.
//
// Drawing: the picture the class chooses, through the window context,
// copied at the origin when the client area has the picture's size and
// stretched over it otherwise; nothing without a picture.
//
// Hover: there is no mouse-leave tracking. Every mouse move over the button
// re-arms a 100 ms timer named by the button's control id, and only when it
// fires is the state decided from where the pointer is then: 2 (hover) on
// the button's client area, 1 elsewhere. So the hover picture shows once the
// pointer rests on the button and the normal one comes back 100 ms after
// the last move the button saw. Each move is also posted to the parent in
// the parent's client coordinates. Timers of other ids change nothing; a
// hidden button drops mouse moves without passing them on.
#pragma once

#include "common/skin_button_images.h"

#include "platform/ui/button.h"

inline constexpr unsigned kSkinHoverDelayMs = 100;

class CSkinButtonBase : public plat::CButton {
public:
    // The pictures from files (skin_path.h names; all but the normal one
    // may be null): normal, hover, pressed (a toggle's checked picture),
    // disabled. See SkinButtonImages::LoadFiles for the result.
    int LoadBitmapFiles(const char* normal, const char* hover = nullptr, const char* pressed = nullptr,
        const char* disabled = nullptr);
    void Draw();
    void DrawItem(plat::DRAWITEMSTRUCT* item) override;

    const plat::MessageMap& GetMessageMap() const override;

protected:
    CSkinButtonBase() = default;

    // The picture for the state the button is in.
    virtual const plat::Bitmap& ChooseImage() const = 0;

    SkinButtonImages m_images;
    int m_state = 1;   // 1 normal, 2 hover, 3 pressed

private:
    void OnMouseMove(plat::UINT flags, plat::Point point);
    void OnTimer(plat::UINT_PTR id);
    void OnPaint();
};
